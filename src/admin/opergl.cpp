/*
 * Lists the operators in a grid backed by a QSqlQueryModel, which is filled by running
 * Operators::kListSql. A read-only memo shows the F_Mem of the current record. New and edit open
 * TFrmLimitGl modally, and that dialog calls reload(name) after saving so the saved operator is
 * selected. Edit and delete refuse the administrator account. Delete asks for confirmation,
 * removes the operator by F_ID, reloads and keeps the selection near the deleted row.
 */
#include "admin/opergl.h"
#include "admin/limitgl.h"
#include "admin/services/operators.h"
#include "widgets/datagrid.h"
#include "widgets/dataservices.h"
#include "widgets/dialogbuttons.h"
#include "widgets/prompts.h"
#include "widgets/windowhelpers.h"
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSqlQueryModel>
#include <QVBoxLayout>

TfrmOperGl::TfrmOperGl(QWidget* parent) : QDialog(parent)
{
    setObjectName("frmOperGl");
    setWindowTitle(QStringLiteral("操作员权限管理"));
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);

    m_model = new QSqlQueryModel(this);
    DBGridEh1 = new DataGrid(this);
    DBGridEh1->setObjectName("DBGridEh1");
    GridColumn name;
    name.field = "F_Name";
    name.caption = QStringLiteral("操作员");
    name.width = 200;
    // Only F_Name is shown. F_Mem and F_ID are still read from the model through value().
    DBGridEh1->setBuiltInColumns({name});
    DBGridEh1->setSourceModel(m_model);
    DBGridEh1->setContextMenuEnabled(false);
    DBGridEh1->setSelectionBehavior(QAbstractItemView::SelectRows);
    DBGridEh1->setMinimumWidth(220);
    DBGridEh1->horizontalHeader()->setStretchLastSection(true);

    DBMemo1 = new QPlainTextEdit(this);
    DBMemo1->setObjectName("DBMemo1");
    DBMemo1->setReadOnly(true);

    Button1 = NamedButton(this, "Button1", QStringLiteral("新增"));
    Button2 = NamedButton(this, "Button2", QStringLiteral("修改"));
    Button3 = NamedButton(this, "Button3", QStringLiteral("删除"));
    Button4 = NamedButton(this, "Button4", QStringLiteral("关闭"));
    for (QPushButton* b : {Button1, Button2, Button3, Button4}) {
        b->setMinimumWidth(80);
    }
    connect(Button1, &QPushButton::clicked, this, &TfrmOperGl::addOperator);
    connect(Button2, &QPushButton::clicked, this, &TfrmOperGl::editOperator);
    connect(Button3, &QPushButton::clicked, this, &TfrmOperGl::deleteOperator);
    connect(Button4, &QPushButton::clicked, this, &QDialog::reject);
    // Activating a record opens the editor, just as 修改 does.
    connect(DBGridEh1, &DataGrid::recordActivated, this, &TfrmOperGl::editOperator);
    connect(DBGridEh1, &DataGrid::recordChanged, this, &TfrmOperGl::showDescription);

    auto* right = new QVBoxLayout;
    right->addWidget(new QLabel(QStringLiteral("其他描述"), this));
    right->addWidget(DBMemo1, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    for (QPushButton* b : {Button1, Button2, Button3, Button4})
        buttons->addWidget(b);
    right->addLayout(buttons);
    auto* main = new QHBoxLayout(this);
    main->addWidget(DBGridEh1);
    main->addLayout(right, 1);
    resize(620, 360);

    // The list is filled once at construction, and later refreshes come only from reload().
    reload();
}

void TfrmOperGl::reload(const QString& selectName)
{
    DmShow::OpenQuery(m_model, Operators::kListSql);
    DBGridEh1->refresh();
    // The first row is the default. The loop keeps the last row whose name matches the trimmed
    // selectName regardless of case, so reload(" li ") selects "LI". An empty selectName skips the
    // loop.
    int row = DBGridEh1->recordCount() > 0 ? 0 : -1;
    for (int r = 0; r < DBGridEh1->recordCount() && !selectName.isEmpty(); ++r)
        if (DBGridEh1->value(r, "F_Name").toString().compare(selectName.trimmed(), Qt::CaseInsensitive) == 0)
            row = r;
    if (row >= 0)
        DBGridEh1->setCurrentRecord(row);
    // Called directly so that the memo is also cleared when the list is empty and no record gets
    // selected.
    showDescription();
}

void TfrmOperGl::showDescription()
{
    DBMemo1->setPlainText(DBGridEh1->currentRecord() >= 0 ? DBGridEh1->value("F_Mem").toString() : QString());
}

void TfrmOperGl::addOperator()
{
    // Runs modally on the stack. The grid is refreshed from inside the editor's save, not here.
    TFrmLimitGl editor(this, 0);
    DispFormPos(&editor, FormPlacement::OverMainWindow);
    editor.exec();
}

void TfrmOperGl::editOperator()
{
    // Shows an error when there is nothing to edit. deleteOperator silently does nothing in the
    // same case.
    if (DBGridEh1->recordCount() == 0 || DBGridEh1->currentRecord() < 0) {
        ShowMess(QStringLiteral("此表为空，没有记录需要修改！"), MessageKind::Error);
        return;
    }
    // The administrator is recognised by the name of the current row.
    if (Operators::isAdministrator(DBGridEh1->value("F_Name").toString())) {
        ShowMess(QStringLiteral("此用户为系统默认用户，不能修改和编辑！"), MessageKind::Error);
        return;
    }
    TFrmLimitGl editor(this, DBGridEh1->value("F_ID").toInt());
    DispFormPos(&editor, FormPlacement::OverMainWindow);
    editor.exec();
}

void TfrmOperGl::deleteOperator()
{
    if (DBGridEh1->recordCount() == 0 || DBGridEh1->currentRecord() < 0)
        return;
    const QString name = DBGridEh1->value("F_Name").toString();
    if (Operators::isAdministrator(name)) {
        ShowMess(QStringLiteral("此用户为系统默认用户，不能删除！"), MessageKind::Error);
        return;
    }
    if (ShowMess(QStringLiteral("真的要删除当前操作员 \"") + name + QStringLiteral("\" 吗？"), MessageKind::Confirmation)
        != Answer::Yes)
        return;
    // The row is taken before reload(), which moves the selection to the first row. Deleting row 4
    // of 5 then selects row 3 of the 4 that remain.
    const int row = DBGridEh1->currentRecord();
    // On a failed delete the grid and its selection are left unchanged.
    if (!DmShow::Report(Operators::remove(DBGridEh1->value("F_ID").toInt()), DmShow::kDeleteFailed))
        return;
    reload();
    if (DBGridEh1->recordCount() > 0)
        DBGridEh1->setCurrentRecord(qMin(row, DBGridEh1->recordCount() - 1));
    showDescription();
}
