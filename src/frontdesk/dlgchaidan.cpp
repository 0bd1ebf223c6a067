/*
 * Runs the bill split dialog: it lists every line of an order in a grid where a line can be ticked
 * to move all of it or given a partial quantity, and shows the moved and remaining totals as they
 * change. m_lines holds the lines as read, and grid row r always shows m_lines[r]. The m_filling
 * flag stops the dialog's own cell writes from re-entering itemChanged. save collects the parts
 * and calls TableMoves::split, whose new order code run hands back to the caller.
 */
#include "frontdesk/dlgchaidan.h"
#include "data/money.h"
#include "data/numberformat.h"
#include "data/session.h"
#include "frontdesk/services/tablemoves.h"
#include "widgets/buttonedit.h"
#include "widgets/dataservices.h"
#include "widgets/prompts.h"
#include "widgets/windowhelpers.h"
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>
#include <optional>

namespace {
QString amountText(double v) { return FormatFloat("0.00##", v); }
QString quantityText(double v) { return FormatFloat("0.####", v); }

// A typed quantity: a number from 0 to the line's quantity; no value otherwise.
std::optional<double> quantityOf(const QString& text, double most)
{
    // With a line quantity of 2, "" gives 0, "1.5" gives 1.5, and "abc", "-1" or "3" give no
    // value.
    const QString t = text.trimmed();
    // Blank means nothing is moved from this line, which is valid, not an error.
    if (t.isEmpty())
        return 0.0;
    bool ok = false;
    const double q = Money::round4(t.toDouble(&ok));
    // Both sides pass through Money::round4, so entering exactly the line's quantity is not
    // refused because of floating-point noise.
    if (!ok || !Money::isValid(q) || q < 0 || q > Money::round4(most))
        return std::nullopt;
    return q;
}
}

TDlgChaiDan::TDlgChaiDan(const QString& kdCode, const QString& czCode, QWidget* parent) : QDialog(parent)
{
    setObjectName("DlgChaiDan");
    setWindowTitle(QStringLiteral("拆单"));
    auto shown = [this](const char* name, const QString& text) {
        auto* e = new QLineEdit(text.trimmed(), this);
        e->setObjectName(name);
        SetDisplayOnly(e);
        return e;
    };
    edtKDcode = shown("edtKDcode", kdCode);
    edtCZcode = shown("edtCZcode", czCode);
    sgLines = new QTableWidget(0, ColCount, this);
    sgLines->setObjectName("sgLines");
    sgLines->setHorizontalHeaderLabels({QStringLiteral("名称"), QStringLiteral("单位"), QStringLiteral("单价"),
                                        QStringLiteral("数量"), QStringLiteral("金额"), QStringLiteral("拆出数量"),
                                        QStringLiteral("拆出金额")});
    sgLines->verticalHeader()->hide();
    sgLines->setSelectionBehavior(QAbstractItemView::SelectRows);
    sgLines->setSelectionMode(QAbstractItemView::SingleSelection);
    // Editing can start on any key, but loadLines makes only the split-quantity column editable.
    sgLines->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed
                             | QAbstractItemView::AnyKeyPressed);
    sgLines->horizontalHeader()->setSectionResizeMode(ColName, QHeaderView::Stretch);
    // Every column after the stretched name gets a fixed width, the unit column narrower than the
    // rest.
    for (int c = ColUnit; c < ColCount; ++c)
        sgLines->setColumnWidth(c, c == ColUnit ? 50 : 80);
    lblSplitTotal = new QLabel(this);
    lblSplitTotal->setObjectName("lblSplitTotal");
    lblSplitTotal->setStyleSheet("QLabel { color: #c00000; font-weight: bold; }");
    lblSplitTotal->setMinimumWidth(180); // the bold figure is not cut off as it grows
    lblRestTotal = new QLabel(this);
    lblRestTotal->setObjectName("lblRestTotal");
    btnOK = new QPushButton(QStringLiteral("确定"), this);
    btnOK->setObjectName("btnOK");
    btnCancel = new QPushButton(QStringLiteral("取消"), this);
    btnCancel->setObjectName("btnCancel");
    btnOK->setAutoDefault(false);
    btnCancel->setAutoDefault(false);

    auto* head = new QHBoxLayout;
    head->addWidget(new QLabel(QStringLiteral("开单单号："), this));
    head->addWidget(edtKDcode, 1);
    head->addWidget(new QLabel(QStringLiteral("餐桌编号："), this));
    head->addWidget(edtCZcode, 1);
    auto* hint = new QLabel(QStringLiteral("勾选拆出到新单的项目，或在“拆出数量”中输入部分数量；新单另行结帐，其余项目留在原单。"),
                            this);
    hint->setObjectName("lblHint");
    hint->setWordWrap(true);
    hint->setStyleSheet("QLabel { color: #666666; }");
    auto* foot = new QHBoxLayout;
    foot->addWidget(lblSplitTotal);
    foot->addSpacing(16);
    foot->addWidget(lblRestTotal);
    foot->addStretch();
    foot->addWidget(btnOK);
    foot->addWidget(btnCancel);
    auto* lay = new QVBoxLayout(this);
    lay->addLayout(head);
    lay->addWidget(hint);
    lay->addWidget(sgLines, 1);
    lay->addLayout(foot);
    resize(680, 420);

    connect(sgLines, &QTableWidget::itemChanged, this, &TDlgChaiDan::itemChanged);
    connect(btnOK, &QPushButton::clicked, this, &TDlgChaiDan::save);
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
    // Loaded last, after itemChanged is connected; m_filling keeps the fill from triggering it.
    loadLines();
}

bool TDlgChaiDan::run(QWidget* parent, const QString& kdCode, const QString& czCode, QString* newCode)
{
    TDlgChaiDan dlg(kdCode, czCode, parent);
    DispFormPos(&dlg, FormPlacement::OverMainWindow);
    if (dlg.exec() != QDialog::Accepted)
        return false;
    if (newCode)
        *newCode = dlg.m_newCode;
    return true;
}

void TDlgChaiDan::loadLines()
{
    // The order code comes from edtKDcode, already trimmed at construction.
    const SqlValue<QList<OrderLine>> lines = Orders::allLines(edtKDcode->text());
    DmShow::Report(lines, DmShow::kOpenFailed);
    // A failed read leaves an empty list and an empty grid, so save can only refuse with the
    // "nothing ticked" message.
    m_lines = lines.valueOr({});
    m_filling = true;
    // Clearing to zero rows first drops the old items when lines are reloaded after a LinesChanged
    // result.
    sgLines->setRowCount(0);
    sgLines->setRowCount(int(m_lines.size()));
    for (int r = 0; r < m_lines.size(); ++r) {
        const OrderLine& l = m_lines.at(r);
        // Both split columns start empty, which counts as moving nothing.
        const QStringList texts = {l.goodName, l.unit, amountText(l.price), quantityText(l.amount),
                                   amountText(l.totalPrice), QString(), QString()};
        for (int c = 0; c < ColCount; ++c) {
            auto* item = new QTableWidgetItem(texts.at(c));
            // Only the name cell gets a check box and only the split-quantity cell is editable.
            Qt::ItemFlags flags = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
            if (c == ColName)
                flags |= Qt::ItemIsUserCheckable;
            if (c == ColSplit)
                flags |= Qt::ItemIsEditable;
            item->setFlags(flags);
            if (c == ColName)
                item->setCheckState(Qt::Unchecked);
            if (c >= ColPrice)
                item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
            sgLines->setItem(r, c, item);
        }
    }
    m_filling = false;
    showTotals();
}

void TDlgChaiDan::itemChanged(QTableWidgetItem* item)
{
    // Ignores changes made while the dialog itself is writing cells.
    if (m_filling || !item)
        return;
    const int r = item->row();
    // Rows outside m_lines have no line to check against and are ignored.
    if (r < 0 || r >= m_lines.size())
        return;
    const OrderLine& l = m_lines.at(r);
    // The writes below fire itemChanged again, so the flag is raised around them.
    m_filling = true;
    if (item->column() == ColName) {
        // Ticking takes the whole line; clearing takes nothing.
        const bool on = item->checkState() == Qt::Checked;
        // For a line of quantity 2, ticking writes "2" into the split cell and unticking clears
        // it.
        sgLines->item(r, ColSplit)->setText(on ? quantityText(l.amount) : QString());
    } else if (item->column() == ColSplit) {
        const std::optional<double> q = quantityOf(item->text(), l.amount);
        // A valid quantity above 0 ticks the line; blank, 0 or an invalid entry unticks it.
        sgLines->item(r, ColName)->setCheckState(q && *q > 0 ? Qt::Checked : Qt::Unchecked);
    }
    m_filling = false;
    showTotals();
}

double TDlgChaiDan::splitTotal() const
{
    // Sums the moved part of each line as TableMoves::splitLine computes it; rows with invalid or
    // zero quantities add nothing.
    double sum = 0;
    for (int r = 0; r < m_lines.size(); ++r) {
        const OrderLine& l = m_lines.at(r);
        const std::optional<double> q = quantityOf(sgLines->item(r, ColSplit)->text(), l.amount);
        if (q && *q > 0)
            sum += TableMoves::splitLine(l.amount, l.totalPrice, *q).movedTotal;
    }
    return Money::round4(sum);
}

void TDlgChaiDan::showTotals()
{
    // all collects the full total of every line, whatever is being moved.
    double all = 0;
    // setText on the split-total cells fires itemChanged, so the flag is raised for the loop.
    m_filling = true;
    for (int r = 0; r < m_lines.size(); ++r) {
        const OrderLine& l = m_lines.at(r);
        all += l.totalPrice;
        const std::optional<double> q = quantityOf(sgLines->item(r, ColSplit)->text(), l.amount);
        QString shown;
        // A valid positive quantity shows its moved amount, an invalid one a "数量有误" marker, and
        // blank or 0 leaves the cell empty.
        if (q && *q > 0)
            shown = amountText(TableMoves::splitLine(l.amount, l.totalPrice, *q).movedTotal);
        else if (!q)
            shown = QStringLiteral("数量有误");
        sgLines->item(r, ColSplitTotal)->setText(shown);
    }
    m_filling = false;
    const double moved = splitTotal();
    lblSplitTotal->setText(QStringLiteral("拆出金额：%1").arg(amountText(moved)));
    // The remaining amount is the order's full total minus the moved total, rounded by
    // Money::round4.
    lblRestTotal->setText(QStringLiteral("剩余金额：%1").arg(amountText(Money::round4(all - moved))));
}

bool TDlgChaiDan::save()
{
    QList<TableMoves::SplitPart> parts;
    for (int r = 0; r < m_lines.size(); ++r) {
        const OrderLine& l = m_lines.at(r);
        QTableWidgetItem* cell = sgLines->item(r, ColSplit);
        const std::optional<double> q = quantityOf(cell->text(), l.amount);
        // The first invalid quantity stops the save and selects its cell; nothing is sent.
        if (!q) {
            ShowMess(QStringLiteral("项目 \"%1\"的拆出数量必须在 0 和 %2 之间！").arg(l.goodName, quantityText(l.amount)),
                     MessageKind::Information);
            sgLines->setCurrentItem(cell);
            return false;
        }
        if (*q > 0)
            parts << TableMoves::SplitPart{l.id, *q};
    }
    // Refused when every quantity is blank or 0.
    if (parts.isEmpty()) {
        ShowMess(QStringLiteral("请勾选要拆出的消费项目！"), MessageKind::Information);
        sgLines->setFocus();
        return false;
    }
    // The split is recorded under the logged-in operator's name.
    const TableMoves::Result r = TableMoves::split(edtKDcode->text(), parts, Login().OperName);
    switch (r.status) {
    case TableMoves::Status::Done:
        // r.kdCode is the new order's code, returned to the caller by run.
        m_newCode = r.kdCode;
        accept();
        return true;
    case TableMoves::Status::LinesChanged:
        // Another terminal changed the lines since they were read.
        ShowMess(QStringLiteral("开单单号 \"%1\"的消费项目已经改变，请核对后重新拆单！").arg(edtKDcode->text()),
                 MessageKind::Warning);
        // Reloading rebuilds the grid from the current lines and clears every entered quantity.
        loadLines();
        return false;
    case TableMoves::Status::Failed:
        DmShow::Report(r.failure, DmShow::kSaveFailed);
        return false;
    default:
        // Every other status is reported as the order already settled, and the dialog closes
        // rejected.
        ShowMess(QStringLiteral("开单单号 \"%1\"已经结帐，不能拆单！").arg(edtKDcode->text()), MessageKind::Warning);
        reject();
        return false;
    }
}
