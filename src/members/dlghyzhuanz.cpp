/*
 * Transfers money from one stored-value card to another. The source member is fixed when the
 * dialog opens. The target is found by card number through searchCards, and a list dialog appears
 * when several cards match. m_target holds the chosen target and is cleared whenever the query
 * text is typed over, so the target shown is always one that a search returned. The amount is
 * either the whole source balance, locked, or an amount the user enters. confirm sends the source
 * id, the target card and the amount to MemberCards::transfer and maps each error to a message.
 * Enter in the query box and F2 both run the search.
 */
#include "members/dlghyzhuanz.h"
#include "data/numberformat.h"
#include "members/cardinfogroup.h"
#include "members/dlghyzhuanzxz.h"
#include "widgets/dataservices.h"
#include "widgets/dialogbuttons.h"
#include "widgets/entertab.h"
#include "widgets/numberedit.h"
#include "widgets/prompts.h"
#include "widgets/radiogroup.h"
#include "widgets/windowhelpers.h"
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
// Format patterns with a positive section and a negative section after the semicolon; the second
// one adds a currency sign.
const char* const kMoney = ",0.00##;-,0.00##";
const char* const kAmountFormat = "￥,0.00##;-￥,0.00##";
}

TDLGhyZhuanZ::TDLGhyZhuanZ(const MemberRecord& source, QWidget* parent) : QDialog(parent), m_source(source)
{
    setObjectName("DLGhyZhuanZ");
    setWindowTitle(QStringLiteral("会员转帐"));

    GroupBox1 = new CardInfoGroup(QStringLiteral(" 转出会员卡信息 "), this);
    GroupBox1->setObjectName("GroupBox1");
    GroupBox1->addRow(QStringLiteral("会员卡号："), "lblHYcode", source.card);
    GroupBox1->addRow(QStringLiteral("姓        名："), "lblName", source.name);
    GroupBox1->addRow(QStringLiteral("卡内余额："), "lblBeginJE", FormatFloat(kMoney, source.balance));
    GroupBox1->addRow(QStringLiteral("累计消费金额："), "lblHyXF", FormatFloat(kMoney, source.consumption));

    edtQryHYcode = new QLineEdit(this);
    edtQryHYcode->setObjectName("edtQryHYcode");
    btnQuery = NamedButton(this, "btnQuery", QStringLiteral("查询(F2)"));
    connect(btnQuery, &QPushButton::clicked, this, &TDLGhyZhuanZ::search);
    // A target belongs to the number it was found by: typing again drops it.
    connect(edtQryHYcode, &QLineEdit::textEdited, this, [this] { setTarget({}); });

    GroupBox2 = new CardInfoGroup(QStringLiteral(" 转入会员卡信息 "), this);
    GroupBox2->setObjectName("GroupBox2");
    // The target rows start empty until a search fills them.
    lblHYcode2 = GroupBox2->addRow(QStringLiteral("会员卡号："), "lblHYcode2");
    lblName2 = GroupBox2->addRow(QStringLiteral("姓        名："), "lblName2");
    lblBeginJE2 = GroupBox2->addRow(QStringLiteral("卡内余额："), "lblBeginJE2");
    lblHyXF2 = GroupBox2->addRow(QStringLiteral("累计消费金额："), "lblHyXF2");

    rgJE = new RadioGroup(QString(), {QStringLiteral("全部金额"), QStringLiteral("指定金额")}, 2, this);
    rgJE->setName("rgJE");
    // clicked is connected only after this line, and the constructor calls amountKindChanged
    // itself at its end so the amount box matches this first choice.
    rgJE->setItemIndex(WholeBalance);
    connect(rgJE, &RadioGroup::clicked, this, &TDLGhyZhuanZ::amountKindChanged);
    cePrice = new NumberEdit(this);
    cePrice->setObjectName("cePrice");
    cePrice->setDisplayFormat(kAmountFormat);
    cePrice->setMinimumWidth(160);

    auto* query = new QHBoxLayout;
    query->addWidget(new QLabel(QStringLiteral("转入会员卡号："), this));
    query->addWidget(edtQryHYcode, 1);
    query->addWidget(btnQuery);
    auto* amount = new QHBoxLayout;
    amount->addWidget(rgJE);
    amount->addSpacing(8);
    amount->addWidget(new QLabel(QStringLiteral("转入金额："), this));
    amount->addWidget(cePrice, 1);

    bbOk = NamedButton(this, "bbOk", QStringLiteral("确定"));
    bbCancel = NamedButton(this, "bbCancel", QStringLiteral("取消"));
    connect(bbOk, &QPushButton::clicked, this, &TDLGhyZhuanZ::confirm);
    connect(bbCancel, &QPushButton::clicked, this, &QDialog::reject);

    auto* lay = new QVBoxLayout(this);
    lay->addWidget(GroupBox1);
    lay->addLayout(query);
    lay->addWidget(GroupBox2);
    lay->addLayout(amount);
    lay->addLayout(ButtonRow({}, {bbOk, bbCancel}));
    // Read-only line edits are painted in the window colour, so a locked amount looks uneditable.
    setStyleSheet("QLineEdit:read-only { background: palette(window); }");
    InstallEnterAsTab(this);
    // Qt calls the filters installed on an object in reverse order, most recent first.
    edtQryHYcode->installEventFilter(this); // after Enter-as-Tab: Enter here searches
    setFixedWidth(420);
    amountKindChanged(WholeBalance);
    edtQryHYcode->setFocus();
}

// Whole balance puts the source balance, as loaded when the dialog opened, into a locked box. A
// set amount unlocks the box and resets it to 0, so switching back and forth loses a typed figure.
void TDLGhyZhuanZ::amountKindChanged(int index)
{
    if (index == WholeBalance) {
        cePrice->setValue(m_source.balance);
        cePrice->setReadOnly(true);
    } else {
        cePrice->setReadOnly(false);
        cePrice->setValue(0);
    }
}

void TDLGhyZhuanZ::setTarget(const MemberCards::CardInfo& target)
{
    m_target = target;
    // An empty card number means no target, and the money labels are then blanked rather than
    // showing a formatted zero.
    const bool any = !target.card.isEmpty();
    lblHYcode2->setText(target.card);
    lblName2->setText(target.name);
    lblBeginJE2->setText(any ? FormatFloat(kMoney, target.balance) : QString());
    lblHyXF2->setText(any ? FormatFloat(kMoney, target.consumption) : QString());
}

void TDLGhyZhuanZ::search()
{
    const QString text = edtQryHYcode->text().trimmed();
    const SqlValue<QList<MemberCards::CardInfo>> cards = MemberCards::searchCards(text);
    if (!DmShow::Report(cards, DmShow::kOpenFailed))
        return;
    const QList<MemberCards::CardInfo>& found = *cards.value;
    // Once the search itself has succeeded, the previous target is dropped before any result is
    // applied, so a search with no match leaves no target.
    setTarget({});
    if (found.isEmpty()) {
        ShowMess(QStringLiteral("卡号： %1 不属于储值卡或不存在，请重新输入！").arg(text), MessageKind::Information);
        edtQryHYcode->setFocus();
        return;
    }
    // The box shows the first match's number. setText does not emit textEdited, so this does not
    // clear anything.
    edtQryHYcode->setText(found.first().card);
    // A single match is taken directly; several matches open the picker.
    if (found.size() == 1) {
        setTarget(found.first());
        return;
    }
    TDLGhyZhuanZXz list(found, this);
    DispFormPos(&list, FormPlacement::OverMainWindow);
    // If the picker is cancelled, the target stays empty even though the box shows the first
    // match's number.
    if (list.exec() == QDialog::Accepted) {
        setTarget(list.chosen());
        edtQryHYcode->setText(m_target.card);
    }
}

void TDLGhyZhuanZ::confirm()
{
    if (m_busy || result() == QDialog::Accepted)
        return;
    m_busy = true;
    bbOk->setEnabled(false);
    MemberCards::Transfer request;
    request.sourceId = m_source.id;
    // The card is empty when no target has been chosen.
    request.targetCard = m_target.card;
    // With whole balance selected, this is the balance read when the dialog opened.
    request.amount = cePrice->value();
    const MemberCards::CardResult r = MemberCards::transfer(request);
    m_busy = false;
    bbOk->setEnabled(true);
    using E = MemberCards::CardError;
    switch (r.error) {
    case E::None:
        accept();
        return;
    case E::NoTarget:
        ShowMess(QStringLiteral("请选择转入会员卡号！"), MessageKind::Information);
        edtQryHYcode->setFocus();
        return;
    case E::SameCard:
        ShowMess(QStringLiteral("转入会员卡不能是转出会员卡本身，请重新选择！"), MessageKind::Information);
        edtQryHYcode->setFocus();
        return;
    case E::NotFound:
        // The message names the card stored in m_target, which may differ from the text now in the
        // query box.
        ShowMess(QStringLiteral("卡号： %1 不属于储值卡或不存在，请重新输入！").arg(m_target.card), MessageKind::Information);
        edtQryHYcode->setFocus();
        return;
    case E::ZeroAmount:
    case E::InvalidAmount:
        ShowMess(QStringLiteral("转帐金额不能为零！"), MessageKind::Information);
        cePrice->setFocus();
        return;
    case E::NegativeAmount:
        ShowMess(QStringLiteral("转帐金额不能为负数！"), MessageKind::Information);
        cePrice->setFocus();
        return;
    case E::Unusable:
        ShowMess(QStringLiteral("会员卡不可用，不能转帐！"), MessageKind::Warning);
        return;
    case E::NoCard:
        ShowMess(QStringLiteral("当前会员没有会员卡号，不能转帐！"), MessageKind::Information);
        return;
    default:
        ShowMess(DmShow::FailureText(QString::fromUtf8(DmShow::kSaveFailed), r.failure.error), MessageKind::Error);
        return;
    }
}

bool TDLGhyZhuanZ::eventFilter(QObject* watched, QEvent* e)
{
    // Only key presses in the query box are caught; the main Return key and the keypad Enter key
    // both count.
    if (watched == edtQryHYcode && e->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(e);
        if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
            search();
            // Returning true consumes the key, so it neither moves focus nor presses a default
            // button.
            return true;
        }
    }
    return QDialog::eventFilter(watched, e);
}

void TDLGhyZhuanZ::keyPressEvent(QKeyEvent* e)
{
    // F2 with no modifier searches whenever the key reaches the dialog itself.
    if (e->key() == Qt::Key_F2 && e->modifiers() == Qt::NoModifier) {
        search();
        return;
    }
    QDialog::keyPressEvent(e);
}
