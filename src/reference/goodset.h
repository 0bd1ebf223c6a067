#pragma once
#include <QDialog>

class DataGrid;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QSqlQueryModel;
class QToolButton;

// "商品服务档案管理": the catalogue of dishes, drinks, goods and services (t_Goods) with
// adding, editing, deleting and stock bookings.
class TfrmGoodSet : public QDialog {
    Q_OBJECT
public:
    explicit TfrmGoodSet(QWidget* parent = nullptr);

    DataGrid* grid() const { return DBGridEh1; }
    QSqlQueryModel* query() const { return m_query; }
    // Runs the list's query with the current filter; keeps the current item when it is
    // still listed.
    bool runQuery();
    // Moves the current row to the item with this code (first row when absent).
    void locateCode(const QString& code);
    void showRecordCount();
    QString panelText(int panel) const;

    QComboBox* cbbType;
    QLineEdit* edtQryCode;
    QPushButton* sbFind;
    QToolButton* sbDepotGood;
    QToolButton* sbAddGood;
    QToolButton* sbEditGood;
    QToolButton* sbDelGood;
    QToolButton* sbPrint;
    QToolButton* sbDesign;
    QToolButton* sbExport;
    DataGrid* DBGridEh1;

public slots:
    void sbFindClick();
    void sbAddGoodClick();
    void sbEditGoodClick();
    void sbDelGoodClick();
    void sbDepotGoodClick();
    void sbPrintClick();
    void sbDesignClick();
    void sbExportClick();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void showEvent(QShowEvent* e) override;

private:
    void gridMenu(const QPoint& pos);

    QSqlQueryModel* m_query;
    QLabel* m_panels[3];
    bool m_layoutLoaded = false;
};

// Opens "商品服务档案管理" filling most of the screen and frees it when closed.
void OpenGoodSet(QWidget* parent);
