/*
 * Books stock received or returned for the item on the current row of a TfrmGoodSet list. The
 * constructor copies that row's id, code, stock and prices into members and shows them in
 * read-only fields. The radio buttons choose the direction and relabel the quantity field. On OK
 * the quantity is checked against the copied stock, and a StockBookingEntry carrying the new stock
 * is written through Catalogue::book. On success the list is queried again before the dialog
 * closes.
 */
#include "reference/goodjth.h"
#include "data/clock.h"
#include "data/codes.h"
#include "data/numberformat.h"
#include "data/session.h"
#include "reference/goodset.h"
#include "reference/services/catalogue.h"
#include "widgets/datagrid.h"
#include "widgets/dataservices.h"
#include "widgets/formgrid.h"
#include "widgets/numberedit.h"
#include "widgets/prompts.h"
#include <QApplication>
#include <QButtonGroup>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace {
const char* const kMoneyFormat = "￥,0.00##;-￥,0.00##";

// Display-only field: it is read-only and takes focus only by click, so Tab stays among the
// editable controls.
QLineEdit* shownField(QWidget* parent, const QString& name, const QString& text)
{
    auto* e = new QLineEdit(text, parent);
    e->setObjectName(name);
    e->setReadOnly(true);
    e->setFocusPolicy(Qt::ClickFocus);
    e->setStyleSheet("background: #eef3f8;");
    return e;
}
}

TDLGgoodJTH::TDLGgoodJTH(TfrmGoodSet* list) : CatalogDialog(list), m_list(list)
{
    setObjectName("DLGgoodJTH");
    setWindowTitle(QStringLiteral("商品进 (退) 货"));

    // The row is read once here, and later checks use these copies rather than the grid.
    DataGrid* g = list->grid();
    m_id = g->value("F_ID").toInt();
    // The code is trimmed for the booking entry, while edtCode shows it as stored.
    m_code = g->value("F_code").toString().trimmed();
    m_stock = g->value("F_amount").toDouble();
    m_price1 = g->value("F_price1").toDouble();
    m_price2 = g->value("F_price2").toDouble();

    auto* root = new QVBoxLayout(this);
    root->setContentsMargins(14, 14, 14, 10);
    auto* info = new QGridLayout;
    info->setHorizontalSpacing(8);
    info->setVerticalSpacing(6);
    edtCode = shownField(this, "edtCode", g->value("F_code").toString());
    edtName = shownField(this, "edtName", g->value("F_name").toString());
    edtSpec = shownField(this, "edtSpec", g->value("F_spec").toString());
    edtAddress = shownField(this, "edtAddress", g->value("F_address").toString());
    edtUnit = shownField(this, "edtUnit", g->value("F_unit").toString());
    edtPrice1 = shownField(this, "edtPrice1", FormatFloat(QString::fromUtf8(kMoneyFormat), m_price1));
    edtPrice2 = shownField(this, "edtPrice2", FormatFloat(QString::fromUtf8(kMoneyFormat), m_price2));
    edtAmount = shownField(this, "edtAmount", PlainNumber(m_stock));
    const QList<QPair<QString, QLineEdit*>> rows = {
        {QStringLiteral("商品编号："), edtCode},  {QStringLiteral("商品名称："), edtName},
        {QStringLiteral("规    格："), edtSpec},  {QStringLiteral("产    地："), edtAddress},
        {QStringLiteral("单    位："), edtUnit},  {QStringLiteral("预售单价："), edtPrice1},
        {QStringLiteral("进货价格："), edtPrice2}, {QStringLiteral("库存数量："), edtAmount},
    };
    // Lays the eight pairs out two per row: entry i goes to row i / 2, column i % 2. So the
    // selling price (i = 5) lands in row 2, right column.
    for (int i = 0; i < rows.size(); ++i)
        AddCaptioned(info, i / 2, i % 2, rows[i].first, rows[i].second, 1, {});
    info->setColumnMinimumWidth(1, 150);
    info->setColumnMinimumWidth(3, 150);
    root->addLayout(info);

    auto* booking = new QGroupBox(this);
    booking->setObjectName("rgType");
    auto* bl = new QGridLayout(booking);
    rbIn = new QRadioButton(QStringLiteral("进货"), booking);
    rbIn->setObjectName("rbIn");
    rbOut = new QRadioButton(QStringLiteral("退货"), booking);
    rbOut->setObjectName("rbOut");
    rbIn->setChecked(true);
    // Groups the two buttons so that checking one unchecks the other and buttonToggled reports the
    // change.
    auto* group = new QButtonGroup(this);
    group->addButton(rbIn);
    group->addButton(rbOut);
    auto* choice = new QHBoxLayout;
    choice->addWidget(rbIn);
    choice->addSpacing(24);
    choice->addWidget(rbOut);
    choice->addStretch(1);
    bl->addLayout(choice, 0, 0, 1, 2);
    lblQty = new QLabel(QStringLiteral("进货数量："), booking);
    lblQty->setObjectName("lblQty");
    ceQty = new NumberEdit(booking);
    ceQty->setObjectName("ceQty");
    ceQty->setDisplayFormat("0.####");
    ceQty->setDecimals(4);
    bl->addWidget(lblQty, 1, 0);
    bl->addWidget(ceQty, 1, 1);
    bl->addWidget(new QLabel(QStringLiteral("备注信息："), booking), 2, 0);
    edtMemo = new QLineEdit(booking);
    edtMemo->setObjectName("edtMemo");
    edtMemo->setMaxLength(255);
    bl->addWidget(edtMemo, 2, 1);
    bl->setColumnStretch(1, 1);
    root->addWidget(booking);

    auto* bottom = new QHBoxLayout;
    bottom->addStretch(1);
    bbOk = new QPushButton(QStringLiteral("确定"), this);
    bbOk->setObjectName("bbOk");
    bbCancel = new QPushButton(QStringLiteral("取消"), this);
    bbCancel->setObjectName("bbCancel");
    bbCancel->setAutoDefault(false);
    bottom->addWidget(bbOk);
    bottom->addWidget(bbCancel);
    root->addLayout(bottom);

    // Only the newly checked button relabels the field; choosing 退货 shows 退货数量.
    connect(group, &QButtonGroup::buttonToggled, this, [this](QAbstractButton* b, bool checked) {
        if (checked)
            lblQty->setText(b->text() + QStringLiteral("数量"));
    });
    connect(bbOk, &QPushButton::clicked, this, &TDLGgoodJTH::bbOkClick);
    connect(bbCancel, &QPushButton::clicked, this, &QDialog::reject);
    qApp->installEventFilter(this);
    ceQty->setFocus();
}

bool TDLGgoodJTH::refuse(const QString& text, int kind)
{
    ShowMess(text, kind);
    ceQty->setFocus();
    return false;
}

// Refuses a quantity of zero or less, and a return larger than the stock read at opening. With a
// stock of 10, returning 12 is refused, returning 10 leaves 0, and receiving 3 gives 13.
void TDLGgoodJTH::bbOkClick()
{
    const bool received = rbIn->isChecked();
    const double qty = ceQty->value();
    if (!(qty > 0)) {
        refuse(received ? QStringLiteral("进货数量必须大于0，请检查！") : QStringLiteral("退货数量必须大于0，请检查！"),
               MessageKind::Confirmation);
        return;
    }
    if (!received && qty > m_stock) {
        refuse(QStringLiteral("库存货品已经不足，请检查！"), MessageKind::Information);
        return;
    }
    const double newStock = received ? m_stock + qty : m_stock - qty;

    // The stock and its booking row are written together or not at all.
    StockBookingEntry booking;
    booking.goodId = m_id;
    booking.goodCode = m_code;
    // Books the day, not the moment: the time part is always 00:00:00.
    booking.day = Clock::today().startOfDay().toString("yyyy-MM-dd HH:mm:ss");
    booking.quantity = qty;
    booking.memo = edtMemo->text();
    booking.price1 = m_price1;
    booking.price2 = m_price2;
    booking.operName = Login().OperName;
    booking.kind = received ? StockBooking::Received : StockBooking::Returned;
    booking.newStock = newStock;
    const SqlStatus booked = Catalogue::book(booking);
    // On failure the error and its database text are shown under the dialog's title, and the
    // dialog stays open.
    if (!booked) {
        Prompts::instance().errorBox(DmShow::FailureText(QString::fromUtf8(DmShow::kSaveFailed), booked.error), windowTitle());
        return;
    }
    // Requeries the list first, so it shows the new stock once the dialog closes.
    m_list->runQuery();
    accept();
}

// The filter is application-wide; only key presses aimed at widgets in this dialog's window go to
// handleCatalogKey.
bool TDLGgoodJTH::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() != QEvent::KeyPress || !watched->isWidgetType()
        || static_cast<QWidget*>(watched)->window() != this)
        return QDialog::eventFilter(watched, event);
    if (handleCatalogKey(static_cast<QKeyEvent*>(event)))
        return true;
    return QDialog::eventFilter(watched, event);
}
