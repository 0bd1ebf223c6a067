/*
 * Settles the latest order of the table selected on the board. The constructor builds the form,
 * proposes the next settlement code and then calls loadOrder, which fills the order header and the
 * member tab and, through loadLines, copies the open lines into the screen's own model and sums
 * them into the total. recompute keeps the amount due and the points in step whenever the total,
 * the 抹零 amount or the points ratio changes. settle guards against re-entry and hands over to
 * doSettle, which checks the code, the receipt type and the card, takes the payment in a loop,
 * writes through Settlements::settle and, on success, prints the bill, logs and accepts. m_busy,
 * m_settled, m_handedOver and m_change are the state shared by settle, splitBill and
 * billVariables.
 */
#include "frontdesk/canzhuojzedit.h"
#include "output/receiptwidth.h"
#include "widgets/formgrid.h"
#include "widgets/buttonedit.h"
#include "data/clock.h"
#include "data/codes.h"
#include "widgets/datagrid.h"
#include "widgets/dataservices.h"
#include "data/money.h"
#include "widgets/numberedit.h"
#include "data/numberformat.h"
#include "widgets/prompts.h"
#include "widgets/radiogroup.h"
#include "widgets/recordlistmodel.h"
#include "output/reportlayer.h"
#include "data/session.h"
#include "data/session.h"
#include "frontdesk/dlgchaidan.h"
#include "frontdesk/fkman.h"
#include "members/dlgmemxz.h"
#include "members/services/memberrecord.h"
#include "frontdesk/services/orders.h"
#include "frontdesk/services/settlements.h"
#include "reference/services/codelists.h"
#include "reference/services/employees.h"
#include "widgets/windowhelpers.h"
#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpressionValidator>
#include <QSqlQuery>
#include <QTabWidget>
#include <QVBoxLayout>

namespace {
// Display pattern for money fields and grid columns: at least two and at most four decimals,
// matching the four decimals the NumberEdits keep.
const char* const kAmount = ",0.00##";
// Receipt type that memberFlagChanged writes back every time the member box is toggled.
const QString kCash = QStringLiteral("现金");
// The entries of the payment choice "付款方式".
const int kPayNow = 0;   // "现付"
// Counts as a card payment only while the member box is ticked as well (see doSettle).
const int kFromCard = 1; // "卡上余额"

// Shown both by the check before payment and when Settlements::settle answers CardUnusable.
QString cardUnusableText(const QString& card)
{
    return QStringLiteral("会员卡 \"%1\" 不可用（已挂失或不存在），不能用卡上余额付款！").arg(card);
}

// Formats amounts for messages and bill variables, e.g. 5 gives "5.00".
QString money(double v) { return FormatFloat("0.00##", v); }

// settled is the total the screen read; now is the lines total that the settlement found.
QString totalChangedText(const QString& kdCode, double settled, double now)
{
    return QStringLiteral("开单单号 \"%1\"的消费项目已经改变（消费金额合计 %2 变为 %3），请核对后重新结帐！")
        .arg(kdCode.trimmed(), money(settled), money(now));
}

// Less handed over than is due (a refund, due below 0, is never short).
bool shortPayment(double due, double handedOver)
{
    // Compares at 4 decimals, so floating noise is never flagged. Due 100, handed over 99.99:
    // short. Due 0 or -20: never short, because due must be above 0.
    return Money::round4(due) > 0 && Money::round4(handedOver) < Money::round4(due);
}

// The shortfall is rounded to 4 decimals: due 100, handed over 80 gives 少收 20.00.
QString shortPaymentLogText(const QString& jzCode, double due, double handedOver)
{
    return QStringLiteral("结帐单号 %1 顾客支付金额不足：应收 %2，客户付款 %3，少收 %4！")
        .arg(jzCode, money(due), money(handedOver), money(Money::round4(due - handedOver)));
}
}

// buildUi must run first because every later step writes into its widgets. loadOrder comes last,
// after the signals are connected, so setting the amounts already triggers recompute. The
// settlement code is empty when the next-code query fails, and doSettle then refuses.
TfrmCanZhuoJZedit::TfrmCanZhuoJZedit(QWidget* parent) : QDialog(parent)
{
    setObjectName("frmCanZhuoJZedit");
    setWindowTitle(QStringLiteral("客房收银结帐"));
    m_lines = new RecordListModel(this);
    buildUi();
    edtJZtime->setText(FormatDateTime("yyyy-mm-dd hh:nn:ss", Clock::now()));
    lblJZcode->setText(DmShow::ValueOr(Settlements::nextCode(), QString()));
    // Uses the same name the grid is given in buildUi, so the saved column layout is restored.
    LoadGridLayout(DBGridEh1, "canZhuoJZedit");
    edtOperEmp->setText(Login().OperName);
    loadOrder();
}

// Returns true only when the dialog was accepted, which happens only at the end of a successful
// doSettle. 退出, Esc and closing the window all reject.
bool TfrmCanZhuoJZedit::run(QWidget* parent)
{
    TfrmCanZhuoJZedit screen(parent);
    DispFormPos(&screen, FormPlacement::OverMainWindow);
    return screen.exec() == QDialog::Accepted;
}

// Creates the widgets, lays out the header, order, settlement, tabs and buttons, sets the
// non-member state and only then connects the signals. Because of that order, the initial values
// set here fire no slot.
void TfrmCanZhuoJZedit::buildUi()
{
    // Read-only display fields.
    auto shown = [this](const char* name) {
        auto* e = new QLineEdit(this);
        e->setObjectName(name);
        SetDisplayOnly(e);
        return e;
    };
    // Money fields holding four decimals and shown with kAmount.
    auto amount = [this](const char* name) {
        auto* e = new NumberEdit(this);
        e->setObjectName(name);
        e->setDisplayFormat(kAmount);
        e->setDecimals(4);
        return e;
    };
    lblJZcode = new QLabel(this);
    lblJZcode->setObjectName("lblJZcode");
    lblJZcode->setStyleSheet("QLabel { color: #c00000; font-weight: bold; font-size: 12pt; }");
    edtCZcode = shown("edtCZcode");
    edtKDcode = shown("edtKDcode");
    edtKHname = shown("edtKHname");
    edtKHphone = shown("edtKHphone");
    edtKDtime = shown("edtKDtime");
    edtJZtime = shown("edtJZtime");
    Memo1 = new QPlainTextEdit(this);
    Memo1->setObjectName("Memo1");
    Memo1->setReadOnly(true);
    Memo1->setStyleSheet("QPlainTextEdit { background: palette(window); }");
    Memo1->setFixedHeight(40);
    Memo1->setFocusPolicy(Qt::ClickFocus);
    ceXFprice = amount("ceXFprice");
    // The total, and the amount due below, may be negative when lines are refunds. Both are
    // display-only and are filled by code.
    ceXFprice->setAllowNegative(true);
    SetDisplayOnly(ceXFprice);
    ceMLprice = amount("ceMLprice");
    // The only editable amount. Each change reruns recompute through valueChanged.
    ceMLprice->setLimit(NumberLimit::Amount);
    ceYSprice = amount("ceYSprice");
    ceYSprice->setAllowNegative(true);
    SetDisplayOnly(ceYSprice);
    ceYSprice->setStyleSheet("QLineEdit { background: palette(window); color: #c00000; }");
    QFont big = ceYSprice->font();
    big.setPointSize(big.pointSize() + 3);
    big.setBold(true);
    for (NumberEdit* e : {ceXFprice, ceMLprice, ceYSprice})
        e->setFont(big);
    cbIFhuiY = new QCheckBox(QStringLiteral("是否会员"), this);
    cbIFhuiY->setObjectName("cbIFhuiY");
    cbeHYcode = new ButtonEdit(this);
    cbeHYcode->setObjectName("cbeHYcode");
    cbbXFtype = new QComboBox(this);
    cbbXFtype->setObjectName("cbbXFtype");
    cbbXFtype->setEditable(true);
    cbbXFtype->setInsertPolicy(QComboBox::NoInsert);
    cbbXFtype->setMinimumWidth(70);
    // Accepts empty, "0", or one to six digits without a leading zero: "25" passes, "025" and
    // "1234567" do not.
    cbbXFtype->lineEdit()->setValidator(
        new QRegularExpressionValidator(QRegularExpression("(0|[1-9][0-9]{0,5})?"), cbbXFtype));
    // Key presses are filtered in eventFilter before the validator sees them.
    cbbXFtype->lineEdit()->installEventFilter(this);
    // The list is reloaded from the "xftype" code list each time the field gets focus.
    DmShow::RefillComboOnFocus(cbbXFtype, [] { return CodeLists::names("xftype"); });
    rceAddJF = new NumberEdit(this);
    rceAddJF->setObjectName("rceAddJF");
    rceAddJF->setDisplayFormat("0.##");
    rceAddJF->setDecimals(4);
    rgJZstatus = new RadioGroup(QString(), {QStringLiteral("现付"), QStringLiteral("卡上余额")}, 2, this);
    rgJZstatus->setName("rgJZstatus");
    // Starts on 现付. memberFlagChanged forces it back whenever the member box is unticked.
    rgJZstatus->setItemIndex(kPayNow);
    auto combo = [this](const char* name) {
        auto* c = new QComboBox(this);
        c->setObjectName(name);
        c->setEditable(true);
        c->setInsertPolicy(QComboBox::NoInsert);
        return c;
    };
    cbbSKtype = combo("cbbSKtype");
    cbbSKemp = combo("cbbSKemp");
    // Both lists are refilled on focus, so new receipt types or working employees appear without
    // reopening the screen.
    DmShow::RefillComboOnFocus(cbbSKtype, [] { return CodeLists::names("sktype"); });
    DmShow::RefillComboOnFocus(cbbSKemp, [] { return Employees::workingNames(); });
    Memo2 = new QPlainTextEdit(this);
    Memo2->setObjectName("Memo2");
    Memo2->setTabChangesFocus(true);
    Memo2->setFixedHeight(44);
    edtOperEmp = shown("edtOperEmp");

    // Order.
    auto* order = new QGroupBox(QStringLiteral(" 开单信息 "), this);
    auto* og = new QGridLayout(order);
    AddCaptioned(og, 0, 0, QStringLiteral("餐桌编号："), edtCZcode);
    AddCaptioned(og, 0, 1, QStringLiteral("开单单号："), edtKDcode);
    AddCaptioned(og, 0, 2, QStringLiteral("开单时间："), edtKDtime);
    AddCaptioned(og, 1, 0, QStringLiteral("顾客姓名："), edtKHname);
    AddCaptioned(og, 1, 1, QStringLiteral("联系电话："), edtKHphone);
    AddCaptioned(og, 1, 2, QStringLiteral("结帐时间："), edtJZtime);
    AddCaptioned(og, 2, 0, QStringLiteral("备    注："), Memo1, 5);
    StretchFields(og, 3);

    // Settlement.
    auto* pay = new QGroupBox(QStringLiteral(" 结帐信息 "), this);
    auto* pg = new QGridLayout(pay);
    AddCaptioned(pg, 0, 0, QStringLiteral("消费金额合计："), ceXFprice);
    AddCaptioned(pg, 0, 1, QStringLiteral("抹零金额："), ceMLprice);
    AddCaptioned(pg, 0, 2, QStringLiteral("应收金额："), ceYSprice);
    auto* memberLabel = new QWidget(this);
    auto* ml = new QHBoxLayout(memberLabel);
    ml->setContentsMargins(0, 0, 0, 0);
    ml->addWidget(cbIFhuiY);
    ml->addSpacing(6);
    ml->addWidget(new QLabel(QStringLiteral("会员编号："), this));
    pg->addWidget(memberLabel, 1, 0, Qt::AlignRight);
    pg->addWidget(cbeHYcode, 1, 1);
    auto* ratio = new QWidget(this);
    auto* rl = new QHBoxLayout(ratio);
    rl->setContentsMargins(0, 0, 0, 0);
    rl->addWidget(cbbXFtype, 1);
    rl->addWidget(new QLabel(QStringLiteral("元积1分"), this));
    AddCaptioned(pg, 1, 1, QStringLiteral("消    费："), ratio);
    AddCaptioned(pg, 1, 2, QStringLiteral("增加积分："), rceAddJF);
    AddCaptioned(pg, 2, 0, QStringLiteral("付款方式："), rgJZstatus);
    AddCaptioned(pg, 2, 1, QStringLiteral("收款方式："), cbbSKtype);
    AddCaptioned(pg, 2, 2, QStringLiteral("收 款 人："), cbbSKemp);
    AddCaptioned(pg, 3, 0, QStringLiteral("备    注："), Memo2, 3);
    AddCaptioned(pg, 3, 2, QStringLiteral("操 作 员："), edtOperEmp);
    StretchFields(pg, 3);

    // Lines and member.
    PageControl1 = new QTabWidget(this);
    PageControl1->setObjectName("PageControl1");
    DBGridEh1 = new DataGrid(this);
    DBGridEh1->setObjectName("DBGridEh1");
    DBGridEh1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    DBGridEh1->setBuiltInColumns({
        {"F_goodName", QStringLiteral("名称"), 140, true, true, {}, QStringLiteral("合  计"), 1, 0},
        {"F_unit", QStringLiteral("单位"), 60, true, true, {}, {}, 0, 1},
        {"F_price", QStringLiteral("单价"), 80, true, true, kAmount, {}, 0, 2},
        {"F_amount", QStringLiteral("数量"), 70, true, true, "0.##", {}, 2, 2},
        {"F_rate", QStringLiteral("折扣"), 60, true, true, "0.##", {}, 0, 2},
        {"F_totalprice", QStringLiteral("金额"), 90, true, true, kAmount, {}, 2, 2},
        {"F_date", QStringLiteral("消费时间"), 130, true, true, "yyyy-MM-dd hh:nn", {}, 0, 1},
        {"F_memo1", QStringLiteral("备注"), 150, true, true, {}, {}, 0, 0},
    });
    // The same model feeds printing, report design and the total summed in loadLines.
    DBGridEh1->setSourceModel(m_lines);
    DBGridEh1->setLayoutName("canZhuoJZedit");
    PageControl1->addTab(DBGridEh1, QStringLiteral(" 消费清单 "));
    auto* memberPage = new QWidget(this);
    auto* mg = new QGridLayout(memberPage);
    edtHYcode = shown("edtHYcode");
    edtName = shown("edtName");
    edtJibie = shown("edtJibie");
    rceRate = amount("rceRate");
    rceRate->setDisplayFormat("0.##");
    ceBeginJE = amount("ceBeginJE");
    rceHyJf = amount("rceHyJf");
    rceHyJf->setDisplayFormat("0.##");
    ceHyXf = amount("ceHyXf");
    for (NumberEdit* e : {rceRate, ceBeginJE, rceHyJf, ceHyXf}) {
        e->setAllowNegative(true);
        SetDisplayOnly(e);
    }
    auto* rate = new QWidget(this);
    auto* ratel = new QHBoxLayout(rate);
    ratel->setContentsMargins(0, 0, 0, 0);
    ratel->addWidget(rceRate, 1);
    ratel->addWidget(new QLabel(QStringLiteral("折"), this));
    ratel->addSpacing(16);
    AddCaptioned(mg, 0, 0, QStringLiteral("会员卡号："), edtHYcode);
    AddCaptioned(mg, 0, 1, QStringLiteral("会员姓名："), edtName);
    AddCaptioned(mg, 0, 2, QStringLiteral("会员级别："), edtJibie);
    AddCaptioned(mg, 1, 0, QStringLiteral("折 扣 率："), rate);
    AddCaptioned(mg, 1, 1, QStringLiteral("卡内余额："), ceBeginJE);
    AddCaptioned(mg, 1, 2, QStringLiteral("会员积分："), rceHyJf);
    AddCaptioned(mg, 2, 0, QStringLiteral("累计消费："), ceHyXf);
    mg->setRowStretch(3, 1);
    StretchFields(mg, 3);
    PageControl1->addTab(memberPage, QStringLiteral(" 会员信息 "));

    auto button = [this](const char* name, const QString& text) {
        auto* b = new QPushButton(text, this);
        b->setObjectName(name);
        b->setAutoDefault(false);
        b->setMinimumWidth(84);
        return b;
    };
    bbJieZ = button("bbJieZ", QStringLiteral("结帐"));
    bbChaiDan = button("bbChaiDan", QStringLiteral("拆单"));
    bbPrint = button("bbPrint", QStringLiteral("打印"));
    bbSet = button("bbSet", QStringLiteral("设置"));
    bbExit = button("bbExit", QStringLiteral("退出"));
    cbbReceiptWidth = new ReceiptWidthBox(this);
    cbbReceiptWidth->setObjectName("cbbReceiptWidth");
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    auto* lblReceiptWidth = new QLabel(QStringLiteral("小票纸宽："), this);
    lblReceiptWidth->setObjectName("lblReceiptWidth");
    lblReceiptWidth->setBuddy(cbbReceiptWidth);
    buttons->addWidget(lblReceiptWidth);
    buttons->addWidget(cbbReceiptWidth);
    for (QPushButton* b : {bbChaiDan, bbJieZ, bbPrint, bbSet, bbExit})
        buttons->addWidget(b);

    auto* head = new QHBoxLayout;
    auto* title = new QLabel(QStringLiteral("餐桌结帐"), this);
    title->setObjectName("lblTitle");
    title->setStyleSheet("QLabel { font-size: 15pt; font-weight: bold; color: #1d3f72; }");
    head->addWidget(title);
    head->addStretch();
    head->addWidget(new QLabel(QStringLiteral("No:"), this));
    head->addWidget(lblJZcode);
    auto* lay = new QVBoxLayout(this);
    lay->addLayout(head);
    lay->addWidget(order);
    lay->addWidget(pay);
    lay->addWidget(PageControl1, 1);
    lay->addLayout(buttons);
    resize(900, 680);

    // Built unticked: card box read-only, ratio and payment choice off.
    cbeHYcode->setLocked(true);
    // Set before the connections exist, so this "0" does not run recompute. The state built here
    // matches the unticked case of memberFlagChanged, except that the receipt fields are left
    // untouched.
    cbbXFtype->setEditText("0");
    SetFieldLocked(cbbXFtype, true);
    rgJZstatus->setEnabled(false);

    connect(cbIFhuiY, &QCheckBox::toggled, this, &TfrmCanZhuoJZedit::memberFlagChanged);
    connect(rgJZstatus, &RadioGroup::clicked, this, &TfrmCanZhuoJZedit::paymentChanged);
    // These three connections make recompute follow the total, the 抹零 amount and the points ratio
    // text.
    connect(ceXFprice, &NumberEdit::valueChanged, this, &TfrmCanZhuoJZedit::recompute);
    connect(ceMLprice, &NumberEdit::valueChanged, this, &TfrmCanZhuoJZedit::recompute);
    connect(cbbXFtype, &QComboBox::editTextChanged, this, &TfrmCanZhuoJZedit::recompute);
    connect(cbeHYcode, &ButtonEdit::buttonClicked, this, &TfrmCanZhuoJZedit::pickMember);
    connect(cbeHYcode, &QLineEdit::returnPressed, this, &TfrmCanZhuoJZedit::memberEnter);
    connect(bbJieZ, &QPushButton::clicked, this, &TfrmCanZhuoJZedit::settle);
    connect(bbChaiDan, &QPushButton::clicked, this, &TfrmCanZhuoJZedit::splitBill);
    // Before a payment is taken, handed-over and change print blank (see billVariables).
    connect(bbPrint, &QPushButton::clicked, this, [this] { PrintReport("frJieZhangBill", m_lines, billVariables()); });
    connect(bbSet, &QPushButton::clicked, this, [this] {
        DesignReport("frJieZhangBill", m_lines,
                     {"sCurKHname", "sCZcode", "sKDcode", "sKHname", "sKHphone", "sSKtype", "sSKemp", "sMemo2",
                      "sXFprice", "sMLprice", "sYSprice"});
    });
    // Leaves without settling, so run returns false.
    connect(bbExit, &QPushButton::clicked, this, &QDialog::reject);
}

// Reads the latest order of the table in CurTable(). When nothing is found, the header keeps its
// current texts and loadLines still runs with them. The stored total is shown first, but loadLines
// replaces it with the sum of the lines.
void TfrmCanZhuoJZedit::loadOrder()
{
    const SqlValue<Order> found = Orders::latest(CurTable().sCurCZcode);
    DmShow::Report(found, DmShow::kOpenFailed);
    if (found.found()) {
        const Order& o = *found.value;
        edtCZcode->setText(o.czCode);
        edtKDcode->setText(o.kdCode);
        edtKHname->setText(o.khName);
        edtKHphone->setText(o.khPhone);
        edtKDtime->setText(FormatDateTime("yyyy-mm-dd hh:nn:ss", o.kdTime));
        ceXFprice->setValue(o.xfPrice);
        ceMLprice->setValue(o.mlPrice);
        ceYSprice->setValue(o.ysPrice);
        Memo1->setPlainText(o.memo1);
        // Must precede setting the card text: ticking fires memberFlagChanged, which clears the
        // card box.
        cbIFhuiY->setChecked(o.ifHuiY);
        cbeHYcode->setText(o.hyCode);
        // The result is ignored. When the card cannot be read, the member tab keeps its previous
        // values.
        loadMember(o.hyCode);
    }
    loadLines();
}

// Reloads only when the query succeeds. Otherwise the sum is taken over the rows the model already
// holds. Lines of 12.5 and 7.333 give a total of 19.833.
void TfrmCanZhuoJZedit::loadLines()
{
    // The bill prints the lines after they were archived: the screen keeps its own copy.
    QSqlQuery lines;
    if (DmShow::Report(Orders::openLines(lines, edtCZcode->text(), edtKDcode->text()), DmShow::kOpenFailed))
        m_lines->load(lines);
    DBGridEh1->refresh();
    double sum = 0;
    for (int r = 0; r < m_lines->rowCount(); ++r)
        sum += m_lines->value(r, "F_totalprice").toDouble();
    // Setting the total reruns recompute through valueChanged. The explicit call below also covers
    // a total that did not change.
    ceXFprice->setValue(Money::round4(sum));
    recompute();
}

// These rounded values, not the raw edits, go into the settlement and onto the bill.
double TfrmCanZhuoJZedit::total() const { return Money::round4(ceXFprice->value()); }
double TfrmCanZhuoJZedit::amountDue() const { return Money::round4(ceYSprice->value()); }
double TfrmCanZhuoJZedit::points() const { return Money::round4(rceAddJF->value()); }

// The amount due comes from the total and the 抹零 amount. The points come from the total, the ratio
// text and the current points value, all through Settlements.
void TfrmCanZhuoJZedit::recompute()
{
    ceYSprice->setValue(Settlements::amountDue(ceXFprice->value(), ceMLprice->value()));
    rceAddJF->setValue(Settlements::pointsFor(ceXFprice->value(), cbbXFtype->currentText(), rceAddJF->value()));
}

// Returns false both when the lookup fails (reported) and when no card matches. The member tab is
// then left unchanged.
bool TfrmCanZhuoJZedit::loadMember(const QString& hyCode)
{
    const SqlValue<MemberRecord> found = Settlements::findCard(hyCode);
    if (!DmShow::Report(found) || !found.found())
        return false;
    const MemberRecord& m = *found.value;
    edtHYcode->setText(m.card);
    edtName->setText(m.name);
    edtJibie->setText(m.level);
    rceRate->setValue(m.rate);
    ceBeginJE->setValue(m.balance);
    rceHyJf->setValue(m.points);
    ceHyXf->setValue(m.consumption);
    return true;
}

// Each toggle clears the card box and the ratio. Unticking forces 现付 and calls paymentChanged
// directly, because that slot is connected only to the user's clicks. That call clears the receipt
// type, and the last line then sets it to 现金 again.
void TfrmCanZhuoJZedit::memberFlagChanged()
{
    const bool member = cbIFhuiY->isChecked();
    cbeHYcode->clear();
    cbeHYcode->setLocked(!member);
    cbbXFtype->setEditText(QString());
    SetFieldLocked(cbbXFtype, !member);
    rgJZstatus->setEnabled(member);
    if (!member) {
        rgJZstatus->setItemIndex(kPayNow);
        paymentChanged();
    }
    cbbSKtype->setEditText(kCash);
}

// A card payment locks and empties the receipt type and the receiver. doSettle skips the
// receipt-type check for card payments.
void TfrmCanZhuoJZedit::paymentChanged()
{
    const bool fromCard = rgJZstatus->itemIndex() == kFromCard;
    for (QComboBox* c : {cbbSKtype, cbbSKemp}) {
        c->setEditText(QString());
        SetFieldLocked(c, fromCard);
    }
}

// Passes the widgets themselves, so the chooser fills the card box and the member tab directly.
void TfrmCanZhuoJZedit::pickMember()
{
    TdlgMemXz::Boxes boxes;
    boxes.card = cbeHYcode;
    boxes.memberCard = edtHYcode;
    boxes.guestName = edtName;
    boxes.level = edtJibie;
    boxes.rate = rceRate;
    boxes.balance = ceBeginJE;
    boxes.points = rceHyJf;
    boxes.consumption = ceHyXf;
    TdlgMemXz::choose(this, cbeHYcode->text(), TdlgMemXz::CheckoutMode, boxes);
}

// With an empty box the chooser opens first, and the box is read again afterwards. A known card
// moves focus to the ratio; otherwise a message appears and focus returns to the card box, even
// when the code is empty.
void TfrmCanZhuoJZedit::memberEnter()
{
    if (cbeHYcode->text().trimmed().isEmpty())
        pickMember();
    const QString code = cbeHYcode->text().trimmed();
    if (loadMember(code)) {
        cbbXFtype->setFocus();
        return;
    }
    ShowMess(QStringLiteral("会员编号 \"%1\"不可用，请检查输入？").arg(code), MessageKind::Information);
    cbeHYcode->setFocus();
}

// Backspace, keys without text, Ctrl combinations (copy, paste) and non-printable keys pass
// untouched.
bool TfrmCanZhuoJZedit::eventFilter(QObject* watched, QEvent* e)
{
    if (watched == cbbXFtype->lineEdit() && e->type() == QEvent::KeyPress) {
        // Digits and backspace only, and never a text that begins with 0.
        auto* k = static_cast<QKeyEvent*>(e);
        if (k->key() == Qt::Key_Backspace || k->text().isEmpty() || k->modifiers() & Qt::ControlModifier)
            return QDialog::eventFilter(watched, e);
        const QChar c = k->text().at(0);
        if (!c.isPrint())
            return QDialog::eventFilter(watched, e);
        // Appends the key at the end whatever the cursor position. With an empty box, '0' is
        // refused; after "5", '0' gives "50" and passes. The validator still checks the real
        // result, so typing '0' before "5" is refused there.
        if (c < '0' || c > '9' || (cbbXFtype->lineEdit()->text() + c).startsWith('0'))
            return true;
    }
    return QDialog::eventFilter(watched, e);
}

// Texts are trimmed. Handed-over and change print blank while they are 0, which is the case before
// any payment and for the change of an exact payment.
QMap<QString, QString> TfrmCanZhuoJZedit::billVariables() const
{
    return {{"sCurKHname", Login().CompanyName},
            {"sCZcode", edtCZcode->text().trimmed()},
            {"sKDcode", edtKDcode->text().trimmed()},
            {"sKHname", edtKHname->text().trimmed()},
            {"sKHphone", edtKHphone->text().trimmed()},
            {"sSKtype", cbbSKtype->currentText().trimmed()},
            {"sSKemp", cbbSKemp->currentText().trimmed()},
            {"sMemo2", Memo2->toPlainText().trimmed()},
            {"sXFprice", money(total())},
            {"sMLprice", money(ceMLprice->value())},
            {"sYSprice", money(amountDue())},
            {"sKHZFprice", m_handedOver != 0 ? money(m_handedOver) : QString()},
            {"sZLprice", m_change != 0 ? money(m_change) : QString()}};
}

// Both outputs are zeroed first, so a cancelled payment leaves 0. Cancelling returns false. A card
// payment, or a payment that is not short, returns true. A short payment needs the cashier's yes;
// a no reopens the payment window with the amounts held in handedOver and change.
bool TfrmCanZhuoJZedit::takePayment(bool fromCard, double* handedOver, double* change)
{
    // A guest who pays less than is due is no silent settlement: the cashier confirms it or
    // goes back to the payment window with the amount typed so far.
    *handedOver = *change = 0;
    for (;;) {
        if (!TFrmFKman::pay(this, amountDue(), handedOver, change))
            return false;
        if (fromCard || !shortPayment(amountDue(), *handedOver))
            return true;
        if (ShowMess(QStringLiteral("顾客支付金额不足，确定结帐吗？"), MessageKind::Confirmation) == Answer::Yes)
            return true;
    }
}

// Refused during a settlement, after one, or without an order code. The previous payment is
// cleared so the bill of the reloaded order does not show it.
bool TfrmCanZhuoJZedit::splitBill()
{
    if (m_busy || m_settled || edtKDcode->text().trimmed().isEmpty())
        return false;
    if (!TDlgChaiDan::run(this, edtKDcode->text(), edtCZcode->text()))
        return false;
    // The new bill is the table's latest order now: the screen settles it first.
    m_handedOver = m_change = 0;
    loadOrder();
    return true;
}

// The payment window and the message boxes run their own event loops. m_busy and the disabled
// button keep a second click from settling twice meanwhile. After success the button stays
// disabled.
bool TfrmCanZhuoJZedit::settle()
{
    if (m_busy || m_settled)
        return false;
    m_busy = true;
    bbJieZ->setEnabled(false);
    const bool settled = doSettle();
    m_busy = false;
    bbJieZ->setEnabled(!m_settled);
    return settled;
}

// Validates, takes the payment, writes the settlement, then prints, logs and accepts.
bool TfrmCanZhuoJZedit::doSettle()
{
    const QString code = lblJZcode->text().trimmed();
    // Empty when no next code could be read in the constructor.
    if (code.isEmpty()) {
        ShowMess(QStringLiteral("当前结帐单号不能为空！"), MessageKind::Information);
        return false;
    }
    // "A123" passes, "A12B" is refused.
    if (!Dm::IsAllDigits(code.right(3))) {
        ShowMess(QStringLiteral("采用自动编号，入住单号最后三位必须全为数字！"), MessageKind::Information);
        return false;
    }
    // Both the member tick and the 卡上余额 choice are needed.
    const bool fromCard = cbIFhuiY->isChecked() && rgJZstatus->itemIndex() == kFromCard;
    if (!fromCard && cbbSKtype->currentText().trimmed().isEmpty()) {
        ShowMess(QStringLiteral("收款方式不能为空！"), MessageKind::Information);
        cbbSKtype->setFocus();
        return false;
    }
    // A card reported lost (or no card at all) cannot pay from its balance.
    const QString card = cbeHYcode->text().trimmed();
    // Only a card payment queries the card. A pay-now settlement goes on without it.
    const SqlValue<bool> canPay = fromCard ? Settlements::cardCanPay(card) : SqlValue<bool>(true);
    if (!DmShow::Report(canPay))
        return false;
    // A lookup that yields no value counts as unusable.
    if (!canPay.valueOr(false)) {
        ShowMess(cardUnusableText(card), MessageKind::Warning);
        cbeHYcode->setFocus();
        return false;
    }
    double handedOver = 0, change = 0;
    if (!takePayment(fromCard, &handedOver, &change))
        return false;
    // Kept on the screen so billVariables prints them.
    m_handedOver = handedOver;
    m_change = change;

    // Built from the screen. The total and the amount due use the rounded getters.
    Settlement s;
    s.jzCode = code;
    s.jzDate = Clock::now();
    s.czCode = edtCZcode->text();
    s.kdCode = edtKDcode->text();
    s.khName = edtKHname->text();
    s.khPhone = edtKHphone->text();
    s.xfPrice = total();
    s.mlPrice = ceMLprice->value();
    s.ysPrice = amountDue();
    s.xfType = cbbXFtype->currentText();
    s.addJF = points();
    s.memo1 = Memo2->toPlainText();
    s.operEmp = edtOperEmp->text();
    // A guest who is no member settles without a card number.
    s.hyCode = cbIFhuiY->isChecked() ? card : QString();
    s.jzFlag = fromCard ? SettlementPayment::FromCard : SettlementPayment::PaidNow;
    s.skType = cbbSKtype->currentText();
    s.skEmp = cbbSKemp->currentText();
    s.khzfPrice = handedOver;
    s.zlPrice = change;
    // Only Settled goes on. Every other status returns false with the screen still open.
    const Settlements::Result result = Settlements::settle(s);
    switch (result.status) {
    case Settlements::Status::Settled:
        break;
    case Settlements::Status::CardUnusable:
        ShowMess(cardUnusableText(card), MessageKind::Warning);
        return false;
    case Settlements::Status::OrderNotOpen:
        ShowMess(QStringLiteral("开单单号 \"%1\"已经结帐，不能重复结帐！").arg(s.kdCode.trimmed()),
                 MessageKind::Information);
        return false;
    case Settlements::Status::TotalChanged:
        // Lines were added, changed or moved since the screen read them: the cashier settles
        // again on the new total.
        ShowMess(totalChangedText(s.kdCode, s.xfPrice, result.linesTotal), MessageKind::Warning);
        // The payment taken is cleared. The reload recomputes the total, the amount due and the
        // points for the next attempt.
        m_handedOver = m_change = 0;
        loadLines();
        return false;
    case Settlements::Status::Failed:
        DmShow::Report(result.failure, DmShow::kSaveFailed);
        return false;
    }
    // Set before printing, so settle leaves the button disabled. The label takes the code the
    // settlement returned.
    m_settled = true;
    lblJZcode->setText(result.jzCode);
    // The bill shows what was settled; printing never fails the settlement.
    PrintReportDirect("frJieZhangBill", m_lines, billVariables());
    Dm::WriteLog(QStringLiteral("增加餐桌结帐记录！"));
    // Logged only after the settlement succeeded, and only for a short pay-now payment.
    if (!fromCard && shortPayment(s.ysPrice, handedOver))
        Dm::WriteLog(shortPaymentLogText(result.jzCode, s.ysPrice, handedOver));
    // Closes as accepted, so run returns true.
    accept();
    return true;
}
