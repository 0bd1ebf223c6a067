/*
 * Builds the item-transfer dialog, which chooses an open target order for consumption lines
 * leaving the source order. The source order fills the read-only upper group. The target comes
 * either from the order picker (pick) or from a typed order number looked up with Orders::findOpen
 * (lookupTyped); both end in fill, which records in m_filledFor the number the target fields
 * describe. saveClicked rejects an empty number or the source's own number, looks up a typed
 * number fill has not seen, and accepts. choose then returns the target read back from the fields;
 * this dialog writes no data itself.
 */
#include "frontdesk/dlgxmzhuant.h"
#include "widgets/formgrid.h"
#include "widgets/buttonedit.h"
#include "widgets/dataservices.h"
#include "frontdesk/dlgcanzhuokdxz.h"
#include "widgets/prompts.h"
#include "widgets/windowhelpers.h"
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

TDlgXMzhuanT::TDlgXMzhuanT(const Order& source, QWidget* parent) : QDialog(parent)
{
    setObjectName("DlgXMzhuanT");
    setWindowTitle(QStringLiteral("项目转台"));
    // Makes a display-only field holding the given text; the target code is the one editable
    // field.
    auto shown = [this](const char* name, const QString& text) {
        auto* e = new QLineEdit(text, this);
        e->setObjectName(name);
        SetDisplayOnly(e);
        return e;
    };
    edtCZcode = shown("edtCZcode", source.czCode);
    edtKHname = shown("edtKHname", source.khName);
    edtKDcode = shown("edtKDcode", source.kdCode);
    edtKHphone = shown("edtKHphone", source.khPhone);
    cbeKDcode1 = new ButtonEdit(this);
    cbeKDcode1->setObjectName("cbeKDcode1");
    edtCZcode1 = shown("edtCZcode1", QString());
    edtKHname1 = shown("edtKHname1", QString());
    edtKHphone1 = shown("edtKHphone1", QString());
    bbOK = new QPushButton(QStringLiteral("保存"), this);
    bbOK->setObjectName("bbOK");
    bbCancel = new QPushButton(QStringLiteral("取消"), this);
    bbCancel->setObjectName("bbCancel");
    bbOK->setAutoDefault(false);
    bbCancel->setAutoDefault(false);

    auto* from = LabelledGroup(this, QStringLiteral(" 当前餐桌 "), {{QStringLiteral("餐桌编号："), edtCZcode},
                                                     {QStringLiteral("单    号："), edtKDcode},
                                                     {QStringLiteral("客户姓名："), edtKHname},
                                                     {QStringLiteral("客户电话："), edtKHphone}});
    auto* to = LabelledGroup(this, QStringLiteral(" 转入餐桌 "), {{QStringLiteral("转入单号："), cbeKDcode1},
                                                   {QStringLiteral("转入桌号："), edtCZcode1},
                                                   {QStringLiteral("客户姓名："), edtKHname1},
                                                   {QStringLiteral("客户电话："), edtKHphone1}});
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(bbOK);
    buttons->addWidget(bbCancel);
    auto* lay = new QVBoxLayout(this);
    lay->addWidget(from);
    lay->addWidget(to);
    lay->addLayout(buttons);
    setMinimumWidth(520);

    connect(cbeKDcode1, &ButtonEdit::buttonClicked, this, &TDlgXMzhuanT::pick);
    // Enter looks up the typed number; the bool result is not used on this path.
    connect(cbeKDcode1, &QLineEdit::returnPressed, this, &TDlgXMzhuanT::lookupTyped);
    connect(bbOK, &QPushButton::clicked, this, &TDlgXMzhuanT::saveClicked);
    connect(bbCancel, &QPushButton::clicked, this, &QDialog::reject);
    cbeKDcode1->setFocus();
}

bool TDlgXMzhuanT::choose(QWidget* parent, const Order& source, Order* out)
{
    TDlgXMzhuanT dlg(source, parent);
    DispFormPos(&dlg, FormPlacement::OverMainWindow);
    if (dlg.exec() != QDialog::Accepted)
        return false;
    *out = dlg.target();
    return true;
}

QString TDlgXMzhuanT::notOpenText(const QString& code)
{
    return QStringLiteral("转入单号 \"%1\"不是未结帐的开单，请检查输入？").arg(code);
}

// Built from the field texts, not from the looked-up Order, so only these four members are set and
// the rest keep their defaults.
Order TDlgXMzhuanT::target() const
{
    Order t;
    t.kdCode = cbeKDcode1->text().trimmed();
    t.czCode = edtCZcode1->text().trimmed();
    t.khName = edtKHname1->text().trimmed();
    t.khPhone = edtKHphone1->text().trimmed();
    return t;
}

void TDlgXMzhuanT::fill(const Order& t)
{
    cbeKDcode1->setText(t.kdCode);
    edtCZcode1->setText(t.czCode);
    edtKHname1->setText(t.khName);
    edtKHphone1->setText(t.khPhone);
    // saveClicked compares m_filledFor with the typed code, ignoring case, to decide whether a
    // lookup is still needed.
    m_filledFor = t.kdCode;
}

bool TDlgXMzhuanT::lookupTyped()
{
    const QString code = cbeKDcode1->text().trimmed();
    // An empty number or the source's own number (case ignored) returns false with no message;
    // saveClicked gives the messages for those cases before calling here.
    if (code.isEmpty() || code.compare(edtKDcode->text().trimmed(), Qt::CaseInsensitive) == 0)
        return false;
    const SqlValue<Order> found = Orders::findOpen(code);
    // A failed query goes to DmShow::Report and returns false, leaving the fields as they were.
    if (!DmShow::Report(found))
        return false;
    if (!found.found()) {
        for (QLineEdit* e : {edtCZcode1, edtKHname1, edtKHphone1})
            e->clear();
        // Clearing m_filledFor as well stops saveClicked from accepting target fields left over
        // from an earlier lookup.
        m_filledFor.clear();
        ShowMess(notOpenText(code), MessageKind::Information);
        cbeKDcode1->setFocus();
        return false;
    }
    fill(*found.value);
    bbOK->setFocus();
    return true;
}

void TDlgXMzhuanT::pick()
{
    CanZhuoPick chosen;
    // A cancelled pick returns false and leaves the target fields unchanged.
    if (!TDlgCanZhuoKDxz::PickOrder(this, cbeKDcode1->text().trimmed(), TDlgCanZhuoKDxz::ForItemTransfer, &chosen))
        return;
    Order t;
    t.kdCode = chosen.kdCode;
    t.czCode = chosen.czCode;
    t.khName = chosen.khName;
    t.khPhone = chosen.khPhone;
    fill(t);
}

void TDlgXMzhuanT::saveClicked()
{
    const QString code = cbeKDcode1->text().trimmed();
    if (code.isEmpty()) {
        ShowMess(QStringLiteral("输入房号不能为空！"), MessageKind::Information);
        cbeKDcode1->setFocus();
        return;
    }
    if (code.compare(edtKDcode->text().trimmed(), Qt::CaseInsensitive) == 0) {
        ShowMess(QStringLiteral("转入单号不能和原单号一样，请重新指定！"), MessageKind::Information);
        cbeKDcode1->setFocus();
        return;
    }
    // A typed number that was not looked up yet is looked up now.
    if (m_filledFor.compare(code, Qt::CaseInsensitive) != 0 && !lookupTyped())
        return;
    accept();
}
