/*
 * Builds and runs the catalogue item form, for adding a new item or for editing the current row of
 * a RecordCursor. In add mode the fields start empty and the record navigator is hidden. In edit
 * mode the cursor's current id is loaded through Catalogue::load, and the navigator moves the
 * cursor and reloads the form. OK validates the fields, turns them into a Good with toRecord,
 * stores it with Catalogue::save and reopens the cursor at the saved row. An application-wide
 * event filter sends this dialog's key presses to handleCatalogKey, and a double-click on the
 * discount note shows or hides the explanation panel.
 */
#include "reference/goodedit.h"
#include "reference/services/catalogue.h"
#include "reference/services/codelists.h"
#include "widgets/datagrid.h"
#include "widgets/dataservices.h"
#include "widgets/formgrid.h"
#include "widgets/numberedit.h"
#include "widgets/prompts.h"
#include "widgets/recordcursor.h"
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>

namespace {
// The format shows two to four decimal places, and moneyEdit sets four decimals to match its
// widest case.
const char* const kMoneyFormat = "￥,0.00##;-￥,0.00##";
// Explanation panel text. The charged rate is the member rate but never below the item's minimum.
// With a minimum of 0.8, a 0.7 member pays 0.8 and a 0.9 member pays 0.9. A minimum of 1 turns
// discounting off, and 0 leaves the member rate as it is.
const char* const kRateText =
    "  在菜品服务项目设置中有个属性 “最低折扣”这里给大家详细解释一下，比如啤酒这个商品我们设置 “最低折扣”为8折，"
    "那么不同人消费这个啤酒折扣会有所不同，比如普通会员消费打9折，那么普通会员消费啤酒就打9折。高级会员打折属性是7折，"
    "那么当他消费这啤酒时，7折小于最低折扣8折，那么还按照8折来走。 如果最低折扣是1，那么所有会员消费这个商品都不再打折，"
    "这样设置适合特价商品的情况。如果最低折扣是0，那么此商品的实际折扣按照会员折扣来确定。";

// Money editor shared by the selling price field and the purchase price field.
NumberEdit* moneyEdit(QWidget* parent, const QString& name)
{
    auto* e = new NumberEdit(parent);
    e->setObjectName(name);
    e->setDisplayFormat(QString::fromUtf8(kMoneyFormat));
    e->setDecimals(4);
    return e;
}

// Defaults to a limit of 50 characters; the origin field is created with 200.
QLineEdit* lineEdit(QWidget* parent, const QString& name, int maxLength = 50)
{
    auto* e = new QLineEdit(parent);
    e->setObjectName(name);
    e->setMaxLength(maxLength);
    return e;
}

// Editable drop-down whose typed text is not added to the list (NoInsert). toRecord reads it back
// through currentText, so free text is accepted as well as a listed entry.
QComboBox* pickList(QWidget* parent, const QString& name)
{
    auto* c = new QComboBox(parent);
    c->setObjectName(name);
    c->setEditable(true);
    c->setInsertPolicy(QComboBox::NoInsert);
    c->lineEdit()->setMaxLength(50);
    return c;
}

// Icon-only navigator button; the tip also serves as the accessible name because the button has no
// text.
QToolButton* navButton(QWidget* parent, const QString& name, QStyle::StandardPixmap icon, const QString& tip)
{
    auto* b = new QToolButton(parent);
    b->setObjectName(name);
    b->setIcon(parent->style()->standardIcon(icon));
    b->setToolTip(tip);
    b->setAccessibleName(tip);
    b->setAutoRaise(true);
    return b;
}
}

TfrmGoodEdit::TfrmGoodEdit(RecordCursor* cursor, Mode mode, QWidget* parent)
    : CatalogDialog(parent), m_cursor(cursor), m_mode(mode)
{
    setObjectName("frmGoodEdit");
    setWindowTitle(mode == AddMode ? QStringLiteral("菜品服务资料 - 新增") : QStringLiteral("菜品服务资料 - 修改"));

    auto* root = new QVBoxLayout(this);
    root->setContentsMargins(14, 14, 14, 10);
    auto* form = new QGridLayout;
    form->setHorizontalSpacing(8);
    form->setVerticalSpacing(8);

    edtCode = lineEdit(this, "edtCode");
    edtName = lineEdit(this, "edtName");
    cbbType = pickList(this, "cbbType");
    edtSpec = lineEdit(this, "edtSpec");
    edtAddress = lineEdit(this, "edtAddress", 200);
    cbbUnit = pickList(this, "cbbUnit");
    cePrice1 = moneyEdit(this, "cePrice1");
    cePrice2 = moneyEdit(this, "cePrice2");
    ceAmount = new NumberEdit(this);
    ceAmount->setObjectName("ceAmount");
    ceAmount->setDisplayFormat("0.####");
    ceAmount->setDecimals(4);
    ceRate = new QDoubleSpinBox(this);
    ceRate->setObjectName("ceRate");
    // The range 0 to 1 follows the note beside the field, where 0.8 means paying eight tenths of
    // the price.
    ceRate->setRange(0, 1);
    ceRate->setDecimals(2);
    ceRate->setSingleStep(0.05);
    ceRate->setAlignment(Qt::AlignRight);
    mmMem = new QPlainTextEdit(this);
    mmMem->setObjectName("mmMem");
    mmMem->setFixedHeight(64);
    mmMem->setTabChangesFocus(true);

    const Qt::Alignment left = Qt::AlignLeft | Qt::AlignVCenter;
    AddCaptioned(form, 0, 0, QStringLiteral("编    号："), edtCode, 1, left);
    AddCaptioned(form, 0, 1, QStringLiteral("名    称："), edtName, 1, left);
    AddCaptioned(form, 1, 0, QStringLiteral("类    型："), cbbType, 1, left);
    AddCaptioned(form, 1, 1, QStringLiteral("规    格："), edtSpec, 1, left);
    AddCaptioned(form, 2, 0, QStringLiteral("产    地："), edtAddress, 1, left);
    AddCaptioned(form, 2, 1, QStringLiteral("单    位："), cbbUnit, 1, left);
    AddCaptioned(form, 3, 0, QStringLiteral("预售单价："), cePrice1, 1, left);
    AddCaptioned(form, 3, 1, QStringLiteral("进货价格："), cePrice2, 1, left);
    AddCaptioned(form, 4, 0, QStringLiteral("库存数量："), ceAmount, 1, left);
    auto* rateBox = new QHBoxLayout;
    rateBox->addWidget(ceRate, 1);
    lblRateNote = new QLabel(QStringLiteral("注：0.8为八折"), this);
    lblRateNote->setObjectName("lblRateNote");
    lblRateNote->setStyleSheet("color: #a03030;");
    rateBox->addWidget(lblRateNote);
    btnDetail = new QPushButton(QStringLiteral("详细"), this);
    btnDetail->setObjectName("btnDetail");
    btnDetail->setAutoDefault(false);
    // Click focus keeps the button out of the Tab chain between the discount field and the memo.
    btnDetail->setFocusPolicy(Qt::ClickFocus);
    btnDetail->setFixedWidth(48);
    rateBox->addWidget(btnDetail);
    AddCaptioned(form, 4, 1, QStringLiteral("最低折扣："), rateBox, 1, left);
    AddCaptioned(form, 5, 0, QStringLiteral("备注信息："), mmMem, 3, Qt::AlignLeft | Qt::AlignTop);
    StretchFields(form, 2);
    form->setColumnMinimumWidth(1, 170);
    form->setColumnMinimumWidth(3, 170);
    root->addLayout(form);

    pnlDetail = new QLabel(QString::fromUtf8(kRateText), this);
    pnlDetail->setObjectName("pnlDetail");
    pnlDetail->setWordWrap(true);
    pnlDetail->setFrameShape(QFrame::StyledPanel);
    pnlDetail->setMargin(6);
    pnlDetail->setStyleSheet("background: #fffbe6;");
    // Starts hidden; toggleDetail shows it and resizes the dialog.
    pnlDetail->setVisible(false);
    root->addWidget(pnlDetail);

    auto* bottom = new QHBoxLayout;
    cbContinue = new QCheckBox(QStringLiteral("连续新增"), this);
    cbContinue->setObjectName("cbContinue");
    // Only used in add mode; edit mode hides the box.
    cbContinue->setFocusPolicy(Qt::ClickFocus);
    bottom->addWidget(cbContinue);
    DBNavigator1 = new QWidget(this);
    DBNavigator1->setObjectName("DBNavigator1");
    auto* nav = new QHBoxLayout(DBNavigator1);
    nav->setContentsMargins(0, 0, 0, 0);
    nbFirst = navButton(DBNavigator1, "nbFirst", QStyle::SP_MediaSkipBackward, QStringLiteral("第一条"));
    nbPrior = navButton(DBNavigator1, "nbPrior", QStyle::SP_MediaSeekBackward, QStringLiteral("上一条"));
    nbNext = navButton(DBNavigator1, "nbNext", QStyle::SP_MediaSeekForward, QStringLiteral("下一条"));
    nbLast = navButton(DBNavigator1, "nbLast", QStyle::SP_MediaSkipForward, QStringLiteral("最后一条"));
    for (QToolButton* b : {nbFirst, nbPrior, nbNext, nbLast})
        nav->addWidget(b);
    bottom->addWidget(DBNavigator1);
    bottom->addStretch(1);
    bbOk = new QPushButton(QStringLiteral("确定"), this);
    bbOk->setObjectName("bbOk");
    bbCancel = new QPushButton(QStringLiteral("取消"), this);
    bbCancel->setObjectName("bbCancel");
    bottom->addWidget(bbOk);
    bottom->addWidget(bbCancel);
    root->addLayout(bottom);

    // Tab runs through the data fields in screen order and ends at OK and Cancel.
    setTabOrder(edtCode, edtName);
    setTabOrder(edtName, cbbType);
    setTabOrder(cbbType, edtSpec);
    setTabOrder(edtSpec, edtAddress);
    setTabOrder(edtAddress, cbbUnit);
    setTabOrder(cbbUnit, cePrice1);
    setTabOrder(cePrice1, cePrice2);
    setTabOrder(cePrice2, ceAmount);
    setTabOrder(ceAmount, ceRate);
    setTabOrder(ceRate, mmMem);
    setTabOrder(mmMem, bbOk);
    setTabOrder(bbOk, bbCancel);

    connect(bbOk, &QPushButton::clicked, this, &TfrmGoodEdit::bbOkClick);
    connect(bbCancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(btnDetail, &QPushButton::clicked, this, &TfrmGoodEdit::toggleDetail);
    connect(nbFirst, &QToolButton::clicked, this, [this] { navigate(RecordStep::First); });
    connect(nbPrior, &QToolButton::clicked, this, [this] { navigate(RecordStep::Prior); });
    connect(nbNext, &QToolButton::clicked, this, [this] { navigate(RecordStep::Next); });
    connect(nbLast, &QToolButton::clicked, this, [this] { navigate(RecordStep::Last); });
    // The pick lists are re-read each time their field is entered.
    DmShow::RefillComboOnFocus(cbbType, [] { return CodeLists::distinctNames("goodtype"); }, DmShow::kDbFailed);
    DmShow::RefillComboOnFocus(cbbUnit, [] { return CodeLists::distinctNames("unit"); }, DmShow::kDbFailed);
    // The dialog sees its keys and the clicks on the discount note before its controls do.
    qApp->installEventFilter(this);

    // Add mode hides the navigator because there is no record to move from. Edit mode hides the
    // continuous-add box and makes the stock field read-only, so the amount saved is the one that
    // was loaded.
    if (mode == AddMode) {
        DBNavigator1->setVisible(false);
        clearFields();
    } else {
        cbContinue->setVisible(false);
        ceAmount->setReadOnly(true);
        ceAmount->setFocusPolicy(Qt::ClickFocus);
        ceAmount->setStyleSheet("background: cyan;");
        loadCurrent();
    }
    edtCode->setFocus();
}

// isHidden reads the panel's own flag, so the answer is right even before the dialog is shown,
// when isVisible would be false.
bool TfrmGoodEdit::detailShown() const { return !pnlDetail->isHidden(); }

void TfrmGoodEdit::toggleDetail()
{
    // Flips the panel's visibility and lets adjustSize grow or shrink the dialog around it.
    pnlDetail->setVisible(pnlDetail->isHidden());
    adjustSize();
}

// Resets every field for a fresh entry; m_id, the mode and the continuous-add box are left alone.
void TfrmGoodEdit::clearFields()
{
    for (QLineEdit* e : {edtCode, edtName, edtSpec, edtAddress})
        e->clear();
    cbbType->setEditText(QString());
    cbbUnit->setEditText(QString());
    cePrice1->setValue(0);
    cePrice2->setValue(0);
    ceAmount->setValue(0);
    ceRate->setValue(0);
    mmMem->clear();
}

// Reads the cursor's current id (0 without a cursor) and updates the navigator buttons from the
// cursor before loading anything. With an id of 0 or less, or when the load fails or finds no row,
// the fields keep what they showed before; a failed load is reported through DmShow::Report.
void TfrmGoodEdit::loadCurrent()
{
    m_id = m_cursor ? m_cursor->currentId() : 0;
    UpdateNavigator({nbFirst, nbPrior, nbNext, nbLast}, m_cursor);
    if (m_id <= 0)
        return;
    const SqlValue<Good> loaded = Catalogue::load(m_id);
    if (DmShow::Report(loaded, DmShow::kOpenFailed) && loaded.found())
        fromRecord(*loaded.value);
}

void TfrmGoodEdit::fromRecord(const Good& g)
{
    edtCode->setText(g.code);
    edtName->setText(g.name);
    cbbType->setEditText(g.type);
    edtSpec->setText(g.spec);
    edtAddress->setText(g.address);
    cbbUnit->setEditText(g.unit);
    cePrice1->setValue(g.price1);
    cePrice2->setValue(g.price2);
    ceAmount->setValue(g.amount);
    ceRate->setValue(g.rate);
    mmMem->setPlainText(g.mem);
}

// Text fields are trimmed and the memo is taken as typed. The id keeps Good's default, and
// bbOkClick sets it in edit mode.
Good TfrmGoodEdit::toRecord() const
{
    Good g;
    g.type = cbbType->currentText().trimmed();
    g.code = edtCode->text().trimmed();
    g.name = edtName->text().trimmed();
    g.spec = edtSpec->text().trimmed();
    g.address = edtAddress->text().trimmed();
    g.unit = cbbUnit->currentText().trimmed();
    g.price1 = cePrice1->value();
    g.price2 = cePrice2->value();
    g.amount = ceAmount->value();
    g.rate = ceRate->value();
    g.mem = mmMem->toPlainText();
    return g;
}

// Does nothing without a cursor. Otherwise it moves the cursor by the RecordStep value and
// reloads, so the form follows the cursor's row.
void TfrmGoodEdit::navigate(int step)
{
    if (!m_cursor)
        return;
    m_cursor->moveRecord(step);
    loadCurrent();
}

// Shows the message, puts the focus on the field at fault and returns false; bbOkClick ignores the
// result and returns on its own.
bool TfrmGoodEdit::refuse(const QString& text, QWidget* field)
{
    ShowMess(text, MessageKind::Information);
    field->setFocus();
    return false;
}

// Checks run in a fixed order and stop at the first failure: code, name, selling price, purchase
// price, then type. For example, a named item with a selling price of 0 gets the price message and
// the focus goes to cePrice1, even if the type is also empty. The !(x > 0) form also refuses NaN.
void TfrmGoodEdit::bbOkClick()
{
    const QString code = edtCode->text().trimmed();
    const QString name = edtName->text().trimmed();
    const QString type = cbbType->currentText().trimmed();
    if (code.isEmpty()) {
        refuse(QStringLiteral("编号不能为空！"), edtCode);
        return;
    }
    if (name.isEmpty()) {
        refuse(QStringLiteral("名称不能为空！"), edtName);
        return;
    }
    if (!(cePrice1->value() > 0)) {
        refuse(QStringLiteral("预售单价必须大于0！"), cePrice1);
        return;
    }
    if (!(cePrice2->value() > 0)) {
        refuse(QStringLiteral("进货价格必须大于0！"), cePrice2);
        return;
    }
    if (type.isEmpty()) {
        refuse(QStringLiteral("货品类型不能为空！"), cbbType);
        return;
    }
    // The row "确定" updates is the list's current row at this moment.
    Good good = toRecord();
    // In edit mode the id is taken from the cursor's current row at save time, falling back to the
    // id loaded last when there is no cursor. In add mode the id is left unset.
    if (m_mode == EditMode)
        good.id = m_cursor ? m_cursor->currentId() : m_id;
    const SqlValue<int> saved = Catalogue::save(good);
    // A duplicate code gets its own message with the focus on the code field. Other failures are
    // reported by DmShow::Report and leave the dialog open.
    if (saved.duplicate) {
        refuse(QStringLiteral("商品编号重复，请重新输入！"), edtCode);
        return;
    }
    if (!DmShow::Report(saved, DmShow::kSaveFailed))
        return;

    // Reopens the list at the id save returned, or at 0 when it has no value.
    if (m_cursor)
        m_cursor->reopenAt(saved.valueOr(0));
    // With continuous add checked, the dialog stays open with empty fields for the next item;
    // otherwise it closes as accepted.
    if (m_mode == AddMode && cbContinue->isChecked()) {
        clearFields();
        edtCode->setFocus();
        return;
    }
    accept();
}

// The filter is installed on the whole application, so it also sees events for other windows.
// Double-clicks on the note or the panel toggle the explanation and are consumed. Key presses go
// to handleCatalogKey only when their widget is in this dialog's window; everything else goes on
// to the default handling.
bool TfrmGoodEdit::eventFilter(QObject* watched, QEvent* event)
{
    if ((watched == lblRateNote || watched == pnlDetail) && event->type() == QEvent::MouseButtonDblClick) {
        toggleDetail();
        return true;
    }
    if (event->type() != QEvent::KeyPress || !watched->isWidgetType()
        || static_cast<QWidget*>(watched)->window() != this)
        return QDialog::eventFilter(watched, event);
    if (handleCatalogKey(static_cast<QKeyEvent*>(event)))
        return true;
    return QDialog::eventFilter(watched, event);
}
