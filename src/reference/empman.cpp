/*
 * Sets up the staff register as a generic list screen described by a ListScreenSpec, and adds a
 * query panel above it. The search type chosen in ComboBox1 (which comes from ListScreen, like
 * Edit1 and the grid) decides whether the query text is typed into Edit1 or picked from ComboBox2.
 * fillList reads whichever one is in use, together with the include-stopped check box, into an
 * Employees::ListFilter. The other overrides are the hooks ListScreen calls for editing and
 * deleting, and OpenEmpMan runs the whole screen modally.
 */
#include "reference/empman.h"
#include "output/listreports.h"
#include "reference/empedit.h"
#include "reference/services/employees.h"
#include "widgets/dataservices.h"
#include "widgets/prompts.h"
#include "widgets/windowhelpers.h"
#include <QCheckBox>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace {
// Describes the screen for ListScreen: grid columns as field name, caption and width, the stored
// layout and report names, the export sheet and the search captions.
ListScreenSpec screenSpec()
{
    auto col = [](const char* f, const QString& c, int w) { return GridColumn::make(f, c, w); };
    ListScreenSpec s;
    s.objectName = "frmEmpMan";
    s.caption = QStringLiteral("员工信息档案管理");
    s.size = QSize(900, 560);
    s.tools = StandardListTools("tbexport");
    s.columns = {col("F_Code", QStringLiteral("编号"), 80),      col("F_Name", QStringLiteral("姓名"), 80),
                 col("F_Sex", QStringLiteral("性别"), 50),       col("F_Duty", QStringLiteral("职务"), 90),
                 col("F_Dept", QStringLiteral("部门"), 90),      col("F_Phone", QStringLiteral("电话"), 110),
                 col("F_Address", QStringLiteral("联系地址"), 160), col("F_birthday", QStringLiteral("出生日期"), 90),
                 col("F_Mem", QStringLiteral("备注"), 160),      col("F_Flag", QStringLiteral("停用否"), 60)};
    s.layoutName = "empman";
    s.reports = {{QString(), "frEmpMan"}};
    s.exportSheet = QStringLiteral("员工档案资料");
    // In the order of Employees::Search.
    for (const QString& caption : {QStringLiteral("编  号"), QStringLiteral("姓  名"), QStringLiteral("性  别"),
                                   QStringLiteral("部  门"), QStringLiteral("职  务"), QStringLiteral("备  注")})
        s.searches << qMakePair(caption, QString());
    s.panels = {{80}, {160}, {140}, {0, 1, ProgramPanelText()}};
    s.reopen = ListReopen::First;
    s.enter = ListEnter::NextField;
    return s;
}
}

// The spec is built before the base constructor runs; the query panel below then uses ComboBox1,
// Edit1 and the grid that ListScreen provides.
TfrmEmpMan::TfrmEmpMan(QWidget* parent) : ListScreen(screenSpec(), parent)
{
    ConnectListReports(this);

    // query panel
    ComboBox2 = new QComboBox(this);
    ComboBox2->setObjectName("ComboBox2");
    ComboBox2->setEditable(true);
    ComboBox2->setInsertPolicy(QComboBox::NoInsert);
    // queryTypeChanged runs only when the search type changes, so the screen starts with the
    // free-text edit shown and the drop-down hidden.
    ComboBox2->hide();
    for (QWidget* w : {static_cast<QWidget*>(Edit1), static_cast<QWidget*>(ComboBox2)})
        w->setMinimumWidth(180);
    CheckBox2 = new QCheckBox(QStringLiteral("包含已停用"), this);
    CheckBox2->setObjectName("CheckBox2");
    bbQuery = new QPushButton(QStringLiteral("查询"), this);
    bbQuery->setObjectName("bbQuery");
    bbQuery->setAutoDefault(false);
    connect(ComboBox1, &QComboBox::currentIndexChanged, this, &TfrmEmpMan::queryTypeChanged);
    connect(bbQuery, &QPushButton::clicked, this, &TfrmEmpMan::openList);
    connect(CheckBox2, &QCheckBox::clicked, this, &TfrmEmpMan::openList);

    auto* query = new QHBoxLayout;
    query->setContentsMargins(8, 2, 8, 2);
    query->addWidget(new QLabel(QStringLiteral("查询类型："), this));
    query->addWidget(ComboBox1);
    query->addSpacing(12);
    query->addWidget(new QLabel(QStringLiteral("查询内容："), this));
    query->addWidget(Edit1);
    query->addWidget(ComboBox2);
    query->addSpacing(12);
    query->addWidget(CheckBox2);
    query->addWidget(bbQuery);
    query->addStretch();
    addFilterPanel(query);
}

void TfrmEmpMan::queryTypeChanged()
{
    Edit1->clear();
    ComboBox2->clear();
    // The combo index is cast straight to Employees::Search, so the search captions in screenSpec
    // must keep that enum's order.
    const auto type = Employees::Search(ComboBox1->currentIndex());
    const bool dropDown = type == Employees::Search::Sex || type == Employees::Search::Dept || type == Employees::Search::Duty;
    if (type == Employees::Search::Sex)
        ComboBox2->addItems({QStringLiteral("男"), QStringLiteral("女")});
    else if (type == Employees::Search::Dept)
        DmShow::FillCombo(ComboBox2, DmShow::ValueOr(Employees::depts(), QStringList()));
    else if (type == Employees::Search::Duty)
        DmShow::FillCombo(ComboBox2, DmShow::ValueOr(Employees::duties(), QStringList()));
    // No item is preselected and the edit text is blank, so after a switch to a drop-down type the
    // query text stays empty until the user picks a value.
    ComboBox2->setCurrentIndex(-1);
    ComboBox2->setEditText(QString());
    Edit1->setVisible(!dropDown);
    ComboBox2->setVisible(dropDown);
}

SqlStatus TfrmEmpMan::fillList(QSqlQueryModel* model)
{
    Employees::ListFilter f;
    f.search = Employees::Search(ComboBox1->currentIndex());
    // isVisibleTo(this) is used rather than isVisible, so the choice follows the query type even
    // while the screen itself is not shown yet.
    f.text = ComboBox2->isVisibleTo(this) ? ComboBox2->currentText() : Edit1->text();
    f.includeLeft = CheckBox2->isChecked();
    return Employees::openList(model, f);
}

void TfrmEmpMan::runEditor(int mode)
{
    // The screen itself serves as the editor's record cursor, so the editor's navigator moves
    // through this list; the dialog lives on the stack and is destroyed when exec returns.
    TfrmEmpEdit editor(this, TfrmEmpEdit::Mode(mode), this);
    DispFormPos(&editor, FormPlacement::ScreenCentre);
    editor.exec();
}

bool TfrmEmpMan::confirmDelete()
{
    const QString name = DBGridEh1->value("F_Name").toString();
    // the platform's OK/Cancel question
    return Prompts::instance().okCancelQuestion(QStringLiteral("真的要删除员工 \"") + name + QStringLiteral("\" 的资料吗？"),
                                                QStringLiteral("系统提示"))
        != Answer::No;
}

bool TfrmEmpMan::deleteCurrent(int id) { return DmShow::Report(Employees::remove(id), DmShow::kDeleteFailed); }

// Created on the heap and deleted right after exec, so the screen lasts exactly as long as its
// modal run.
void OpenEmpMan(QWidget* parent)
{
    auto* screen = new TfrmEmpMan(parent);
    DispFormPos(screen, FormPlacement::Large);
    screen->exec();
    delete screen;
}
