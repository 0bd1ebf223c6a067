/*
 * Builds and runs the cash window of a settlement. The amount due is shown read-only, the cashier
 * types what the guest hands over, and the change box is recomputed from those two on each edit of
 * the handed-over box. The static pay() creates the dialog, seeds the handed-over box from the
 * caller, places it over the main window and runs it. Only on acceptance does it copy both rounded
 * amounts back through its pointers.
 */
#include "frontdesk/fkman.h"
#include "widgets/formgrid.h"
#include "widgets/buttonedit.h"
#include "data/money.h"
#include "widgets/numberedit.h"
#include "widgets/windowhelpers.h"
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

TFrmFKman::TFrmFKman(double amountDue, QWidget* parent) : QDialog(parent)
{
    setObjectName("FrmFKman");
    setWindowTitle(QStringLiteral("收费窗口"));
    lblHeading = new QLabel(QStringLiteral("现金支付窗口"), this);
    lblHeading->setObjectName("lblHeading");
    lblHeading->setAlignment(Qt::AlignCenter);
    lblHeading->setStyleSheet("QLabel { font-size: 15pt; font-weight: bold; color: #1d3f72; padding: 6px; }");
    // Thousands separators with two to four decimals; negative values keep the same shape with a
    // leading minus.
    const QString format = ",0.00##;-,0.00##";
    // Every amount box shares font, width, format and four decimals, which matches the four-place
    // rounding of Money::round4.
    auto amount = [this, &format](const char* name) {
        auto* e = new NumberEdit(this);
        e->setObjectName(name);
        e->setDisplayFormat(format);
        e->setDecimals(4);
        e->setMinimumWidth(160);
        QFont f = e->font();
        f.setPointSize(f.pointSize() + 4);
        e->setFont(f);
        return e;
    };
    ceXFtotal = amount("ceXFtotal");
    ceXFtotal->setAllowNegative(true);
    ceXFtotal->setValue(Money::round4(amountDue));
    SetDisplayOnly(ceXFtotal);
    ceKHZFprice = amount("ceKHZFprice");
    ceKHZFprice->setLimit(NumberLimit::Amount);
    ceZLprice = amount("ceZLprice");
    ceZLprice->setAllowNegative(true);
    SetDisplayOnly(ceZLprice);
    bbOK = new QPushButton(QStringLiteral("确定"), this);
    bbOK->setObjectName("bbOK");
    bbClose = new QPushButton(QStringLiteral("关闭"), this);
    bbClose->setObjectName("bbClose");
    bbOK->setDefault(true);
    bbClose->setAutoDefault(false);

    auto* grid = new QGridLayout;
    AddCaptioned(grid, 0, 0, QStringLiteral("消费金额："), ceXFtotal);
    // The caption follows the sign of the due amount, so a refund with amount due -20 reads
    // "退客户款：" instead of "客户付款：".
    lblKHZFprice = AddCaptioned(grid, 1, 0, amountDue < 0 ? QStringLiteral("退客户款：") : QStringLiteral("客户付款："),
                                ceKHZFprice);
    lblKHZFprice->setObjectName("lblKHZFprice");
    AddCaptioned(grid, 2, 0, QStringLiteral("找零金额："), ceZLprice);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(bbOK);
    buttons->addWidget(bbClose);
    auto* lay = new QVBoxLayout(this);
    lay->addWidget(lblHeading);
    lay->addLayout(grid);
    lay->addLayout(buttons);

    // Change = handed over - due, rounded to four places: with 86.5 due and 100 handed over the
    // change box shows 13.5.
    auto recompute = [this] { ceZLprice->setValue(Money::round4(ceKHZFprice->value() - ceXFtotal->value())); };
    // The change follows the amount handed over; untouched, both stay 0.
    connect(ceKHZFprice, &NumberEdit::valueChanged, this, recompute);
    connect(bbOK, &QPushButton::clicked, this, &QDialog::accept);
    connect(bbClose, &QPushButton::clicked, this, &QDialog::reject);
    ceKHZFprice->setFocus();
}

double TFrmFKman::handedOver() const { return Money::round4(ceKHZFprice->value()); }
double TFrmFKman::change() const { return Money::round4(ceZLprice->value()); }

bool TFrmFKman::pay(QWidget* parent, double amountDue, double* handedOver, double* change)
{
    TFrmFKman dlg(amountDue, parent);
    // Only a non-zero earlier amount is restored; a zero leaves the box at its start. *handedOver
    // is read here, so both pointers must be valid even for a new payment.
    if (*handedOver != 0)
        dlg.ceKHZFprice->setValue(Money::round4(*handedOver));
    DispFormPos(&dlg, FormPlacement::OverMainWindow);
    // Closing with "关闭" or Esc leaves *handedOver and *change exactly as the caller passed them.
    if (dlg.exec() != QDialog::Accepted)
        return false;
    *handedOver = dlg.handedOver();
    *change = dlg.change();
    return true;
}
