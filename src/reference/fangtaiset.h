#pragma once
#include <QDialog>

class DataGrid;
class ListStatusBar;
class QPushButton;
class QSqlQueryModel;

// Dining halls (upper list) and the tables of the selected hall (lower list).
class TfrmFangTaiSet : public QDialog {
    Q_OBJECT
public:
    explicit TfrmFangTaiSet(QWidget* parent = nullptr);

    DataGrid* DBGridEh1; // halls
    DataGrid* DBGridEh2; // tables of the current hall
    QSqlQueryModel* qryHalls;
    QSqlQueryModel* qryTables;
    QPushButton* bbAddCT;
    QPushButton* bbEditCT;
    QPushButton* bbDelCT;
    QPushButton* bbAddCZ;
    QPushButton* bbEditCZ;
    QPushButton* bbDelCZ;
    ListStatusBar* StatusBar1;

    QString currentHallName() const;
    // Reopens the hall list (and with it the table list) and moves to the hall of that name;
    // with no such hall to the row at fallbackRow (clamped).
    void openHalls(const QString& hallName, int fallbackRow = 0);
    // Reopens the table list of the current hall and moves to the table with that code.
    void openTables(const QString& code = {});
    bool locateHall(const QString& name);
    bool locateTable(const QString& code);

public slots:
    void addHall();
    void editHall();
    void deleteHall();
    void addTable();
    void editTable();
    void deleteTable();

protected:
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    void showCounts();
    DataGrid* m_active; // list the keys Ctrl+A, Ctrl+E and Delete act on
};

// Main window command "房台信息设置".
void OpenFangTaiSet(QWidget* parent);
