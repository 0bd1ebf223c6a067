/*
 * Keeps the member levels: the grid lists them through MemberLevels::openList, the current row is
 * copied into the edit fields, and Save and Delete send the fields or the id to MemberLevels and
 * reload the list. m_id ties the fields to a level and is 0 while they describe a new one. All
 * checks live in MemberLevels::save; each error it reports maps here to a message and the field
 * that gets focus. OpenJiBieSet shows the editor modally.
 */
#include "members/frmjibieset.h"
#include "members/services/memberlevels.h"
#include "widgets/datagrid.h"
#include "widgets/dataservices.h"
#include "widgets/dialogbuttons.h"
#include "widgets/entertab.h"
#include "widgets/formgrid.h"
#include "widgets/numberedit.h"
#include "widgets/prompts.h"
#include "widgets/windowhelpers.h"
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QSqlQueryModel>
#include <QVBoxLayout>

TfrmJiBieSet::TfrmJiBieSet(QWidget* parent) : QDialog(parent), m_model(new QSqlQueryModel(this))
{
    setObjectName("frmJiBieSet");
    setWindowTitle(QStringLiteral("会员级别设置"));

    DBGridEh1 = new DataGrid(this);
    DBGridEh1->setObjectName("DBGridEh1");
    DBGridEh1->setContextMenuEnabled(false);
    DBGridEh1->setBuiltInColumns({GridColumn::make("F_code", QStringLiteral("级别编号"), 80),
                                  GridColumn::make("F_name", QStringLiteral("级别名称"), 120),
                                  GridColumn::make("F_rate", QStringLiteral("折扣率"), 70, QStringLiteral("0.00##")),
                                  GridColumn::make("F_begin", QStringLiteral("积分区间(上)"), 100, QStringLiteral("0.##")),
                                  GridColumn::make("F_end", QStringLiteral("积分区间(下)"), 100, QStringLiteral("0.##"))});
    DBGridEh1->setSourceModel(m_model);
    // Each change of the current record reloads the fields from the grid, so unsaved edits are
    // replaced when the user moves to another row.
    connect(DBGridEh1, &DataGrid::recordChanged, this, &TfrmJiBieSet::loadRow);

    edtCode = new QLineEdit(this);
    edtCode->setObjectName("edtCode");
    edtName = new QLineEdit(this);
    edtName->setObjectName("edtName");
    rceRate = new NumberEdit(this);
    rceRate->setObjectName("rceRate");
    rceRate->setDisplayFormat("0.00##");
    ceBegin = new NumberEdit(this);
    ceBegin->setObjectName("ceBegin");
    ceEnd = new NumberEdit(this);
    ceEnd->setObjectName("ceEnd");
    for (NumberEdit* e : {ceBegin, ceEnd}) {
        e->setDisplayFormat("0.##");
        e->setDecimals(2);
    }
    auto* fields = new QGridLayout;
    AddCaptioned(fields, 0, 0, QStringLiteral("级别编号："), edtCode);
    AddCaptioned(fields, 0, 1, QStringLiteral("级别名称："), edtName);
    AddCaptioned(fields, 1, 0, QStringLiteral("折扣率："), rceRate);
    AddCaptioned(fields, 2, 0, QStringLiteral("积分区间(上)："), ceBegin);
    AddCaptioned(fields, 2, 1, QStringLiteral("积分区间(下)："), ceEnd);
    StretchFields(fields, 2);
    auto* box = new QGroupBox(QStringLiteral(" 级别信息 "), this);
    box->setLayout(fields);

    bbNew = NamedButton(this, "bbNew", QStringLiteral("新增"));
    bbSave = NamedButton(this, "bbSave", QStringLiteral("保存"));
    bbDelete = NamedButton(this, "bbDelete", QStringLiteral("删除"));
    bbClose = NamedButton(this, "bbClose", QStringLiteral("关闭"));
    connect(bbNew, &QPushButton::clicked, this, &TfrmJiBieSet::newLevel);
    connect(bbSave, &QPushButton::clicked, this, &TfrmJiBieSet::saveLevel);
    connect(bbDelete, &QPushButton::clicked, this, &TfrmJiBieSet::deleteLevel);
    connect(bbClose, &QPushButton::clicked, this, &QDialog::reject);
    auto* lay = new QVBoxLayout(this);
    lay->addWidget(DBGridEh1, 1);
    lay->addWidget(box);
    lay->addLayout(ButtonRow({bbNew, bbSave, bbDelete}, {bbClose}));
    InstallEnterAsTab(this);
    resize(560, 440);
    // The list is opened in the constructor, so the fields already hold the first level, or a
    // blank new one, when the dialog shows.
    openList();
}

void TfrmJiBieSet::openList(int selectId)
{
    DmShow::Report(MemberLevels::openList(m_model), DmShow::kOpenFailed);
    DBGridEh1->refresh();
    // The first row is the default, -1 on an empty list; the loop moves to the row whose F_ID
    // equals selectId, e.g. a saved level with id 7 on row 3 selects row 3.
    int row = DBGridEh1->recordCount() > 0 ? 0 : -1;
    for (int r = 0; r < DBGridEh1->recordCount(); ++r)
        if (DBGridEh1->value(r, "F_ID").toInt() == selectId)
            row = r;
    DBGridEh1->setCurrentRecord(row);
    // loadRow is also called directly, so on an empty list the -1 row still resets the fields to a
    // new level.
    loadRow(row);
}

void TfrmJiBieSet::loadRow(int row)
{
    // No current row, as on an empty list, means the fields are set up for a new level.
    if (row < 0) {
        newLevel();
        return;
    }
    m_id = DBGridEh1->value(row, "F_ID").toInt();
    edtCode->setText(DBGridEh1->value(row, "F_code").toString());
    edtName->setText(DBGridEh1->value(row, "F_name").toString());
    rceRate->setValue(DBGridEh1->value(row, "F_rate").toDouble());
    ceBegin->setValue(DBGridEh1->value(row, "F_begin").toDouble());
    ceEnd->setValue(DBGridEh1->value(row, "F_end").toDouble());
}

void TfrmJiBieSet::newLevel()
{
    // m_id 0 marks the fields as a new level for the next save, and clearing the selection keeps
    // the grid from pointing at an old row.
    m_id = 0;
    DBGridEh1->clearSelection();
    edtCode->clear();
    edtName->clear();
    // A rate of 1 lies inside the range save accepts (above 0 and not above 1), so a new level
    // saves without a BadRate refusal.
    rceRate->setValue(1);
    ceBegin->setValue(0);
    ceEnd->setValue(0);
    edtCode->setFocus();
}

bool TfrmJiBieSet::saveLevel()
{
    MemberLevel level;
    level.id = m_id;
    level.code = edtCode->text();
    level.name = edtName->text();
    level.rate = rceRate->value();
    level.begin = ceBegin->value();
    level.end = ceEnd->value();
    // r.id is the id of the stored level, used below to select it again after the list reloads.
    const MemberLevels::LevelResult r = MemberLevels::save(level);
    using E = MemberLevels::LevelError;
    auto refuse = [](const QString& text, QWidget* focus) {
        ShowMess(text, MessageKind::Information);
        focus->setFocus();
        return false;
    };
    switch (r.error) {
    case E::None:
        openList(r.id);
        return true;
    case E::EmptyCode:
        return refuse(QStringLiteral("级别编号不能为空！"), edtCode);
    case E::EmptyName:
        return refuse(QStringLiteral("级别名称不能为空！"), edtName);
    case E::DuplicateCode:
        return refuse(QStringLiteral("级别编号重复，请重新输入！"), edtCode);
    case E::DuplicateName:
        return refuse(QStringLiteral("级别名称重复，请重新输入！"), edtName);
    case E::BadRate:
        return refuse(QStringLiteral("折扣率必须大于0且不大于1！"), rceRate);
    case E::BadRange:
        return refuse(QStringLiteral("积分区间不正确，请重新输入！"), ceBegin);
    // Any error not handled above, such as a database failure, shows the generic save message
    // without moving focus.
    default:
        ShowMess(QString::fromUtf8(DmShow::kSaveFailed), MessageKind::Error);
        return false;
    }
}

void TfrmJiBieSet::deleteLevel()
{
    // Nothing is deleted while the fields hold a new, unsaved level.
    if (m_id <= 0)
        return;
    if (ShowMess(QStringLiteral("真的要删除会员级别 \"%1\" 吗？").arg(edtName->text().trimmed()),
                 MessageKind::Confirmation)
        != Answer::Yes)
        return;
    const MemberLevels::LevelResult r = MemberLevels::remove(m_id);
    // A level that members still use gets its own message; every other failure shows the generic
    // delete message.
    if (r.error == MemberLevels::LevelError::InUse) {
        ShowMess(QStringLiteral("该级别已有会员使用，不能删除！"), MessageKind::Information);
        return;
    }
    if (!r.ok()) {
        ShowMess(QString::fromUtf8(DmShow::kDeleteFailed), MessageKind::Error);
        return;
    }
    // No id is passed after a delete, so the list comes back on its first row.
    openList();
}

void OpenJiBieSet(QWidget* parent)
{
    TfrmJiBieSet screen(parent);
    DispFormPos(&screen, FormPlacement::OverMainWindow);
    screen.exec();
}
