#include "reference/empman.h"
#include "data/likepattern.h"
#include "output/gridexport.h"
#include "output/reportlayer.h"
#include "reference/empedit.h"
#include "widgets/datagrid.h"
#include "widgets/dataservices.h"
#include "widgets/dialogbuttons.h"
#include "widgets/helperlib.h"
#include "widgets/listkeys.h"
#include "widgets/prompts.h"
#include <QCheckBox>
#include <QComboBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSqlQueryModel>
#include <QStatusBar>
#include <QStyle>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace {
const QStringList kQueryTypes = {QStringLiteral("编  号"), QStringLiteral("姓  名"), QStringLiteral("性  别"),
                                 QStringLiteral("部  门"), QStringLiteral("职  务"), QStringLiteral("备  注")};
// Column and LIKE pattern of each query type: true when the text may stand anywhere.
const struct {
    const char* column;
    bool anywhere;
} kClauses[] = {{"f_code", false}, {"f_name", true}, {"f_sex", false},
                {"F_dept", false}, {"F_duty", false}, {"F_mem", true}};

QList<GridColumn> builtInColumns()
{
    auto col = [](const char* f, const QString& c, int w) {
        GridColumn g;
        g.field = f;
        g.caption = c;
        g.width = w;
        return g;
    };
    return {col("F_Code", QStringLiteral("编号"), 80),      col("F_Name", QStringLiteral("姓名"), 80),
            col("F_Sex", QStringLiteral("性别"), 50),       col("F_Duty", QStringLiteral("职务"), 90),
            col("F_Dept", QStringLiteral("部门"), 90),      col("F_Phone", QStringLiteral("电话"), 110),
            col("F_Address", QStringLiteral("联系地址"), 160), col("F_birthday", QStringLiteral("出生日期"), 90),
            col("F_Mem", QStringLiteral("备注"), 160),      col("F_Flag", QStringLiteral("停用否"), 60)};
}
}

TfrmEmpMan::TfrmEmpMan(QWidget* parent)
    : QDialog(parent)
{
    setObjectName("frmEmpMan");
    setWindowTitle(QStringLiteral("员工信息档案管理"));
    resize(900, 560);

    QToolBar* bar = ListToolBar(this, "tbexport",
                                {tbNew, tbEdit, tbDel, tbFirst, tbPrior, tbNext, tbLast, tbPrint, tbset, tbexport, tbExit});

    connect(tbNew, &QToolButton::clicked, this, &TfrmEmpMan::newEmployee);
    connect(tbEdit, &QToolButton::clicked, this, &TfrmEmpMan::editEmployee);
    connect(tbDel, &QToolButton::clicked, this, &TfrmEmpMan::deleteEmployee);
    connect(tbPrint, &QToolButton::clicked, this, [this] { PrintReport("frEmpMan", m_model); });
    connect(tbset, &QToolButton::clicked, this, [this] { DesignReport("frEmpMan", m_model); });
    connect(tbexport, &QToolButton::clicked, this, [this] { ExportToExcel(DBGridEh1, QStringLiteral("员工档案资料"), true); });
    connect(tbExit, &QToolButton::clicked, this, &QDialog::reject);

    // query panel
    ComboBox1 = new QComboBox(this);
    ComboBox1->setObjectName("ComboBox1");
    ComboBox1->addItems(kQueryTypes);
    ComboBox1->setCurrentIndex(-1);
    ComboBox1->setMinimumWidth(100);
    Edit1 = new QLineEdit(this);
    Edit1->setObjectName("Edit1");
    ComboBox2 = new QComboBox(this);
    ComboBox2->setObjectName("ComboBox2");
    ComboBox2->setEditable(true);
    ComboBox2->setInsertPolicy(QComboBox::NoInsert);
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

    m_model = new QSqlQueryModel(this);
    DBGridEh1 = new DataGrid(this);
    DBGridEh1->setObjectName("DBGridEh1");
    DBGridEh1->setBuiltInColumns(builtInColumns());
    DBGridEh1->setSourceModel(m_model);
    connect(DBGridEh1, &DataGrid::recordActivated, this, [this] {
        if (tbEdit->isEnabled())
            editEmployee();
    });
    ConnectListNavigation(DBGridEh1, listKeys());

    auto* status = new QStatusBar(this);
    status->setObjectName("StatusBar1");
    status->setSizeGripEnabled(false);
    const int widths[4] = {80, 160, 140, 0};
    for (int i = 0; i < 4; ++i) {
        m_panels[i] = new QLabel(status);
        m_panels[i]->setMinimumWidth(widths[i]);
        status->addWidget(m_panels[i], i == 3 ? 1 : 0);
    }
    m_panels[3]->setText(QStringLiteral("禾梧餐饮娱乐管理软件  "));

    auto* lay = new QVBoxLayout(this);
    lay->setContentsMargins(0, 0, 0, 0);
    lay->setSpacing(4);
    lay->addWidget(bar);
    auto* queryBox = new QWidget(this);
    queryBox->setObjectName("Panel1");
    queryBox->setLayout(query);
    query->setContentsMargins(8, 2, 8, 2);
    lay->addWidget(queryBox);
    lay->addWidget(DBGridEh1, 1);
    lay->addWidget(status);

    WatchScreenKeys(this, this);
    updateNavigation();
}

void TfrmEmpMan::showEvent(QShowEvent* e)
{
    QDialog::showEvent(e);
    if (m_opened)
        return;
    m_opened = true;
    openList();
    LoadGridLayout(DBGridEh1, "empman");
    if (DBGridEh1->recordCount() > 0)
        DBGridEh1->setCurrentRecord(0);
    updateNavigation();
}

void TfrmEmpMan::queryTypeChanged()
{
    Edit1->clear();
    ComboBox2->clear();
    const int type = ComboBox1->currentIndex();
    const bool dropDown = type >= 2 && type <= 4;
    if (type == 2) {
        ComboBox2->addItems({QStringLiteral("男"), QStringLiteral("女")});
    } else if (type == 3) {
        Dm::FillCombo("select F_dept from t_employee where F_dept <> '' group by F_dept order by min(F_ID)", ComboBox2);
    } else if (type == 4) {
        Dm::FillCombo("select f_duty from t_employee where f_duty <> '' group by f_duty order by min(F_ID)", ComboBox2);
    }
    ComboBox2->setCurrentIndex(-1);
    ComboBox2->setEditText(QString());
    Edit1->setVisible(!dropDown);
    ComboBox2->setVisible(dropDown);
}

bool TfrmEmpMan::openList()
{
    QString sql = "select * from t_employee where (1=1) ";
    QVariantList params;
    const int type = ComboBox1->currentIndex();
    if (type >= 0 && type < int(std::size(kClauses))) {
        const QString text = (ComboBox2->isVisibleTo(this) ? ComboBox2->currentText() : Edit1->text()).trimmed();
        sql += QStringLiteral("and %1 like ?").arg(kClauses[type].column) + Like::kEscape;
        params << (kClauses[type].anywhere ? Like::contains(text) : Like::prefix(text));
    }
    if (!CheckBox2->isChecked())
        sql += "and F_flag = 0 ";
    sql += "order by f_code";
    const bool ok = Dm::OpenQuery(m_model, sql, params);
    DBGridEh1->refresh();
    m_panels[2]->setText(QStringLiteral("记录数：") + QString::number(m_model->rowCount()));
    if (ok && DBGridEh1->currentRecord() < 0 && DBGridEh1->recordCount() > 0)
        DBGridEh1->setCurrentRecord(0);
    updateNavigation();
    return ok;
}

void TfrmEmpMan::reopenAt(int id)
{
    const int row = DBGridEh1->currentRecord();
    openList();
    for (int r = 0; r < DBGridEh1->recordCount(); ++r) {
        if (DBGridEh1->value(r, "F_ID").toInt() == id) {
            DBGridEh1->setCurrentRecord(r);
            updateNavigation();
            return;
        }
    }
    if (DBGridEh1->recordCount() > 0)
        DBGridEh1->setCurrentRecord(qBound(0, row, DBGridEh1->recordCount() - 1));
    updateNavigation();
}

void TfrmEmpMan::reopenAtCode(const QString& code)
{
    openList();
    for (int r = 0; r < DBGridEh1->recordCount(); ++r) {
        if (DBGridEh1->value(r, "F_Code").toString().compare(code, Qt::CaseInsensitive) == 0) {
            DBGridEh1->setCurrentRecord(r);
            break;
        }
    }
    updateNavigation();
}

int TfrmEmpMan::currentId() const
{
    return DBGridEh1->currentRecord() < 0 ? 0 : DBGridEh1->value("F_ID").toInt();
}

QString TfrmEmpMan::panelText(int panel) const
{
    return panel >= 0 && panel < 4 ? m_panels[panel]->text() : QString();
}

void TfrmEmpMan::runEditor(int mode)
{
    TfrmEmpEdit editor(this, TfrmEmpEdit::Mode(mode), this);
    DispFormPos(&editor, FormPlacement::ScreenCentre);
    editor.exec();
}

void TfrmEmpMan::newEmployee() { runEditor(TfrmEmpEdit::AddMode); }

void TfrmEmpMan::editEmployee()
{
    if (DBGridEh1->recordCount() == 0 || DBGridEh1->currentRecord() < 0) {
        ShowMess(QStringLiteral("此表为空，没有记录需要修改！"), MessageKind::Error);
        return;
    }
    runEditor(TfrmEmpEdit::EditMode);
}

void TfrmEmpMan::deleteEmployee()
{
    if (DBGridEh1->recordCount() == 0 || DBGridEh1->currentRecord() < 0)
        return;
    const QString name = DBGridEh1->value("F_Name").toString();
    // the platform's OK/Cancel question
    if (Prompts::instance().okCancelQuestion(QStringLiteral("真的要删除员工 \"") + name + QStringLiteral("\" 的资料吗？"),
                                             QStringLiteral("系统提示"))
        == Answer::No)
        return;
    const int row = DBGridEh1->currentRecord();
    if (!Dm::DeleteById("t_employee", currentId()))
        return;
    openList();
    if (DBGridEh1->recordCount() > 0)
        DBGridEh1->setCurrentRecord(qBound(0, row, DBGridEh1->recordCount() - 1));
    updateNavigation();
}

ListKeyButtons TfrmEmpMan::listKeys() const { return {tbNew, tbEdit, tbDel, tbFirst, tbPrior, tbNext, tbLast, tbExit}; }

void TfrmEmpMan::updateNavigation() { UpdateListNavigation(DBGridEh1, listKeys()); }

bool TfrmEmpMan::handleKey(QKeyEvent* e) { return HandleListKey(e, listKeys()); }

bool TfrmEmpMan::eventFilter(QObject* watched, QEvent* e)
{
    if (e->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(e);
        if (!IsScreenKey(this, watched, key))
            return QDialog::eventFilter(watched, e);
        if (handleKey(key))
            return true;
        if ((key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) && watched != DBGridEh1
            && !qobject_cast<QAbstractButton*>(watched) && watched != DBGridEh1->viewport()) {
            focusNextChild();
            return true;
        }
    }
    return QDialog::eventFilter(watched, e);
}

void TfrmEmpMan::keyPressEvent(QKeyEvent* e)
{
    if (!handleKey(e))
        QDialog::keyPressEvent(e);
}

void OpenEmpMan(QWidget* parent)
{
    auto* screen = new TfrmEmpMan(parent);
    DispFormPos(screen, FormPlacement::Large);
    screen->exec();
    delete screen;
}
