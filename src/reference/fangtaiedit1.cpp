/*
 * Dialog that adds dining tables or edits the owner's current table. In edit mode it works
 * directly on the owner's table grid DBGridEh2: the navigator moves that grid's current row, and
 * loadCurrentTable refills the form from it. save checks the code and the hall, replaces the typed
 * hall by its stored spelling, keeps an unchosen state as loaded and calls DiningTables::save. It
 * then has the owner reload its lists and select the saved table. In add mode with continuous
 * adding checked, the form is cleared for the next table instead of closing.
 */
#include "reference/fangtaiedit1.h"
#include "data/numberformat.h"
#include "reference/fangtaiset.h"
#include "reference/services/halls.h"
#include "widgets/datagrid.h"
#include "widgets/dataservices.h"
#include "widgets/entertab.h"
#include "widgets/prompts.h"
#include "widgets/radiogroup.h"
#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QEvent>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QToolButton>
#include <QVBoxLayout>

namespace {
constexpr int kCodeLength = 4;  // t_czInfo.F_CZcode
constexpr int kHallLength = 12; // t_czInfo.F_CTname

// Minimum consumption: up to four decimals, shown ",0.00##;-,0.00##".
class MoneySpinBox : public QDoubleSpinBox {
public:
    // Four decimals and a symmetric range of eight integer digits, with no step buttons.
    explicit MoneySpinBox(QWidget* parent) : QDoubleSpinBox(parent)
    {
        setDecimals(4);
        setRange(-99999999.0, 99999999.0);
        setButtonSymbols(QAbstractSpinBox::NoButtons);
        setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    }
    // Display uses the pattern named above, with grouping commas; valueFromText removes those
    // commas again so that a displayed value parses back.
    QString textFromValue(double v) const override { return FormatFloat(",0.00##;-,0.00##", v); }
    double valueFromText(const QString& text) const override
    {
        QString t = text;
        t.remove(QLatin1Char(','));
        return t.trimmed().toDouble();
    }
    // Judges the text without commas. Empty text, a lone minus or a lone dot count as still being
    // typed, while text that is not a number or has more than four decimals is refused. For
    // example, 1,234.56789 becomes 1234.56789, with the dot at index 4 and 10 - 4 - 1 = 5
    // decimals, so it is Invalid; 1,234.5 is Acceptable.
    QValidator::State validate(QString& text, int&) const override
    {
        QString t = text;
        t.remove(QLatin1Char(','));
        t = t.trimmed();
        if (t.isEmpty() || t == QLatin1String("-") || t == QLatin1String("."))
            return QValidator::Intermediate;
        bool ok = false;
        t.toDouble(&ok);
        const int dot = t.indexOf(QLatin1Char('.'));
        if (!ok || (dot >= 0 && t.size() - dot - 1 > 4))
            return QValidator::Invalid;
        return QValidator::Acceptable;
    }
};

// Navigator buttons take no focus, so clicking one leaves the cursor in the form field.
QToolButton* navButton(const QString& name, const QString& text, const QString& tip, QWidget* parent)
{
    auto* b = new QToolButton(parent);
    b->setObjectName(name);
    b->setText(text);
    b->setToolTip(tip);
    b->setFocusPolicy(Qt::NoFocus);
    return b;
}
}

TfrmFangTaiEdit1::TfrmFangTaiEdit1(TfrmFangTaiSet* owner, int mode) : QDialog(owner), m_owner(owner), m_mode(mode)
{
    setObjectName("frmFangTaiEdit1");
    setWindowTitle(mode == AddMode ? QStringLiteral("餐桌设置 - 新增") : QStringLiteral("餐桌设置 - 修改"));

    edtCZcode = new QLineEdit(this);
    edtCZcode->setObjectName("edtCZcode");
    edtCZcode->setMaxLength(kCodeLength);
    cbbCTname = new QComboBox(this);
    cbbCTname->setObjectName("cbbCTname");
    cbbCTname->setEditable(true);
    cbbCTname->setInsertPolicy(QComboBox::NoInsert);
    cbbCTname->lineEdit()->setMaxLength(kHallLength);
    DmShow::RefillComboOnFocus(cbbCTname, [] { return Halls::names(); }, DmShow::kDbFailed);
    rceNum = new QSpinBox(this);
    rceNum->setObjectName("rceNum");
    rceNum->setRange(0, 9999);
    rceNum->setButtonSymbols(QAbstractSpinBox::NoButtons);
    rceNum->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    cePrice = new MoneySpinBox(this);
    cePrice->setObjectName("cePrice");
    Mem = new QPlainTextEdit(this);
    Mem->setObjectName("Mem");
    Mem->setTabChangesFocus(true);
    Mem->setFixedHeight(70);
    rgStatus = new RadioGroup(QString(), {QStringLiteral("空桌"), QStringLiteral("预订"), QStringLiteral("占用"),
                                          QStringLiteral("停用")},
                              4, this);
    rgStatus->setName("rgStatus");
    CheckBox1 = new QCheckBox(QStringLiteral("连续新增"), this);
    CheckBox1->setObjectName("CheckBox1");
    // Continuous adding is on by default, so saving in add mode keeps the dialog open for the next
    // table.
    CheckBox1->setChecked(true);

    DBNavigator1 = new QWidget(this);
    DBNavigator1->setObjectName("DBNavigator1");
    nbFirst = navButton("nbFirst", QStringLiteral("|◀"), QStringLiteral("第一条"), DBNavigator1);
    nbPrior = navButton("nbPrior", QStringLiteral("◀"), QStringLiteral("上一条"), DBNavigator1);
    nbNext = navButton("nbNext", QStringLiteral("▶"), QStringLiteral("下一条"), DBNavigator1);
    nbLast = navButton("nbLast", QStringLiteral("▶|"), QStringLiteral("最后一条"), DBNavigator1);
    auto* nav = new QHBoxLayout(DBNavigator1);
    nav->setContentsMargins(0, 0, 0, 0);
    nav->setSpacing(2);
    for (QToolButton* b : {nbFirst, nbPrior, nbNext, nbLast})
        nav->addWidget(b);

    bbOK = new QPushButton(QStringLiteral("确定"), this);
    bbOK->setObjectName("bbOK");
    bbCancel = new QPushButton(QStringLiteral("取消"), this);
    bbCancel->setObjectName("bbCancel");
    for (QPushButton* b : {bbOK, bbCancel}) {
        b->setAutoDefault(false);
        b->setMinimumWidth(80);
    }

    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("餐桌编号："), edtCZcode);
    form->addRow(QStringLiteral("餐    厅："), cbbCTname);
    form->addRow(QStringLiteral("容纳人数："), rceNum);
    form->addRow(QStringLiteral("最低消费："), cePrice);
    form->addRow(QStringLiteral("备    注："), Mem);
    form->addRow(QStringLiteral("状    态："), rgStatus);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(CheckBox1);
    buttons->addWidget(DBNavigator1);
    buttons->addStretch(1);
    buttons->addWidget(bbOK);
    buttons->addWidget(bbCancel);
    auto* main = new QVBoxLayout(this);
    main->addLayout(form);
    main->addLayout(buttons);
    resize(420, 330);

    // The check box only matters when adding, and the navigator only when editing.
    CheckBox1->setVisible(mode == AddMode);
    DBNavigator1->setVisible(mode == EditMode);

    connect(bbOK, &QPushButton::clicked, this, &TfrmFangTaiEdit1::save);
    connect(bbCancel, &QPushButton::clicked, this, &QDialog::reject);
    DataGrid* tables = m_owner->DBGridEh2;
    // Each button works out its target row from the grid at click time; moveTo ignores targets
    // outside the list, such as Prior on the first row.
    connect(nbFirst, &QToolButton::clicked, this, [this] { moveTo(0); });
    connect(nbPrior, &QToolButton::clicked, this, [this, tables] { moveTo(tables->currentRecord() - 1); });
    connect(nbNext, &QToolButton::clicked, this, [this, tables] { moveTo(tables->currentRecord() + 1); });
    connect(nbLast, &QToolButton::clicked, this, [this, tables] { moveTo(tables->recordCount() - 1); });
    InstallEnterAsTab(this);

    // Filled once at construction; afterwards the edit text is set to the owner's current hall, or
    // in edit mode to the table's own hall.
    DmShow::FillCombo(cbbCTname, Halls::names());
    if (mode == AddMode) {
        clearForAdding();
    } else {
        cbbCTname->setEditText(m_owner->currentHallName());
        loadCurrentTable();
    }
    edtCZcode->setFocus();
}

// Resets the form for a new table and defaults the hall to the owner's current hall. After a
// continuous-add save, the owner has just selected the saved table's hall, so the next table
// defaults to that same hall.
void TfrmFangTaiEdit1::clearForAdding()
{
    edtCZcode->clear();
    rceNum->setValue(0);
    cePrice->setValue(0);
    Mem->clear();
    rgStatus->setItemIndex(0);
    m_loadedStatus = 0;
    cbbCTname->setEditText(m_owner->currentHallName());
}

void TfrmFangTaiEdit1::loadCurrentTable()
{
    DataGrid* tables = m_owner->DBGridEh2;
    edtCZcode->setText(tables->value("F_CZcode").toString());
    cbbCTname->setEditText(tables->value("F_CTname").toString());
    // Seats are read through text and double, so a stored value such as " 6.0" loads as 6 and text
    // that is no number loads as 0; the spin box range then caps the value at 9999.
    rceNum->setValue(int(tables->value("F_num").toString().trimmed().toDouble()));
    cePrice->setValue(tables->value("F_price").toDouble());
    Mem->setPlainText(tables->value("F_mem").toString());
    // The raw state is kept for save. A state outside the four buttons leaves none selected rather
    // than showing a wrong one.
    m_loadedStatus = tables->value("F_status").toInt();
    rgStatus->setItemIndex(m_loadedStatus >= 0 && m_loadedStatus < 4 ? m_loadedStatus : -1);
    // The navigator buttons follow the row. With 5 records, row 0 disables First and Prior, and
    // row 4 disables Next and Last. With no current row (-1), all four are off.
    const int row = tables->currentRecord();
    nbFirst->setEnabled(row > 0);
    nbPrior->setEnabled(row > 0);
    nbNext->setEnabled(row >= 0 && row < tables->recordCount() - 1);
    nbLast->setEnabled(row >= 0 && row < tables->recordCount() - 1);
}

void TfrmFangTaiEdit1::moveTo(int row)
{
    DataGrid* tables = m_owner->DBGridEh2;
    // An out-of-range row leaves both the grid and the form as they are.
    if (row < 0 || row >= tables->recordCount())
        return;
    tables->setCurrentRecord(row);
    loadCurrentTable();
}

void TfrmFangTaiEdit1::save()
{
    const QString code = edtCZcode->text().trimmed();
    QString hall = cbbCTname->currentText().trimmed();
    if (code.isEmpty()) {
        ShowMess(QStringLiteral("餐桌编号不能为空！"), MessageKind::Information);
        edtCZcode->setFocus();
        return;
    }
    if (hall.isEmpty()) {
        ShowMess(QStringLiteral("餐厅名称不能为空！"), MessageKind::Information);
        cbbCTname->setFocus();
        return;
    }
    // A table belongs to a hall that exists; it takes the hall's own spelling of the name.
    const SqlValue<QString> hallName = Halls::storedName(hall);
    // A failed lookup is reported and stops the save.
    if (!DmShow::Report(hallName))
        return;
    // An unknown hall stops the save, and the message shows the name as typed.
    if (!hallName.found()) {
        ShowMess(QStringLiteral("餐厅 \"%1\" 不存在，请选择已有的餐厅！").arg(hall), MessageKind::Information);
        cbbCTname->setFocus();
        return;
    }
    // The stored spelling goes into the record and is later used to find the hall in the owner's
    // list.
    hall = *hallName.value;
    DiningTable table;
    table.id = m_mode == EditMode ? m_owner->DBGridEh2->value("F_ID").toInt() : 0;
    table.code = code;
    table.hall = hall;
    // Seats are stored as text.
    table.seats = QString::number(rceNum->value());
    table.minCharge = cePrice->value();
    table.note = Mem->toPlainText().trimmed();
    // A state the editor does not offer stays as stored unless one is chosen.
    table.status = rgStatus->itemIndex() >= 0 ? rgStatus->itemIndex() : m_loadedStatus;
    const SqlStatus saved = DiningTables::save(table);
    // A duplicate code gets its own message before the generic failure report, and focus returns
    // to the code.
    if (saved.duplicate) {
        ShowMess(QStringLiteral("餐桌编号重复，请重新输入！"), MessageKind::Information);
        edtCZcode->setFocus();
        return;
    }
    if (!DmShow::Report(saved, DmShow::kSaveFailed))
        return;
    // Reloads the halls, selecting the saved table's hall or, failing that, the row the hall grid
    // was on. This also reloads that hall's tables, among which the saved code is then selected.
    m_owner->openHalls(hall, m_owner->DBGridEh1->currentRecord());
    m_owner->locateTable(code);
    // Continuous adding clears the form and keeps the dialog open; edit mode, or an unchecked box,
    // closes it.
    if (m_mode == AddMode && CheckBox1->isChecked()) {
        clearForAdding();
        edtCZcode->setFocus();
        return;
    }
    accept();
}
