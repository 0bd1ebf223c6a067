#pragma once
#include "widgets/listscreen.h"

class QPushButton;

// "商品服务档案管理": the catalogue of dishes, drinks, goods and services (t_Goods) with
// adding, editing, deleting and stock bookings.
class TfrmGoodSet : public ListScreen {
    Q_OBJECT
public:
    explicit TfrmGoodSet(QWidget* parent = nullptr);

    DataGrid* grid() const { return DBGridEh1; }
    QSqlQueryModel* query() const { return model(); }
    // Runs the list's query with the current filter; keeps the current item when it is
    // still listed.
    bool runQuery() { return openList(); }
    // Moves the current row to the item with this code (first row when absent).
    void locateCode(const QString& code);
    void showRecordCount();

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
    SqlStatus fillList(QSqlQueryModel* model) override;
    void runEditor(int mode) override;
    bool confirmDelete() override;
    bool deleteCurrent(int id) override;
    bool handleKey(QKeyEvent* e) override;

private:
    void gridMenu(const QPoint& pos);
};

// Opens "商品服务档案管理" filling most of the screen and frees it when closed.
void OpenGoodSet(QWidget* parent);
