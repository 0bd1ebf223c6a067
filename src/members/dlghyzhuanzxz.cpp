/*
 * Shows the cards a transfer search returned in a read-only grid and lets the user take one of
 * them. The constructor copies the cards into m_cards and builds an in-memory model whose column
 * names are the field names the grid's built-in columns are bound to. Activating a record or
 * pressing OK runs takeCurrent, which turns the grid's current record into a model row, stores it
 * in m_chosen and accepts the dialog. chosen() then reads m_cards at that row.
 */
#include "members/dlghyzhuanzxz.h"
#include "widgets/datagrid.h"
#include "widgets/dialogbuttons.h"
#include <QHBoxLayout>
#include <QPushButton>
#include <QStandardItemModel>
#include <QVBoxLayout>

TDLGhyZhuanZXz::TDLGhyZhuanZXz(const QList<MemberCards::CardInfo>& cards, QWidget* parent)
    : QDialog(parent)
    , m_cards(cards)
{
    setObjectName("DLGhyZhuanZXz");
    setWindowTitle(QStringLiteral("选择转入会员卡"));
    const QStringList fields = {"F_HYcode", "F_name", "F_beginJE", "F_IFnew", "F_movePhone", "F_homePhone", "F_address"};
    // The model gets one row per card in the same order as m_cards, so a model row number is also
    // an index into m_cards.
    m_model = new QStandardItemModel(int(cards.size()), int(fields.size()), this);
    m_model->setHorizontalHeaderLabels(fields);
    for (int r = 0; r < cards.size(); ++r) {
        const MemberCards::CardInfo& c = cards[r];
        const QVariantList values = {c.card, c.name, c.balance, c.kind, c.movePhone, c.homePhone, c.address};
        for (int col = 0; col < values.size(); ++col) {
            auto* item = new QStandardItem;
            // Each value goes in under EditRole with its own type rather than as text, and
            // setEditable(false) keeps the grid read-only.
            item->setData(values[col], Qt::EditRole);
            item->setEditable(false);
            m_model->setItem(r, col, item);
        }
    }
    DBGridEh1 = new DataGrid(this);
    DBGridEh1->setObjectName("DBGridEh1");
    DBGridEh1->setContextMenuEnabled(false);
    DBGridEh1->setBuiltInColumns({GridColumn::make("F_HYcode", QStringLiteral("会员卡号"), 100),
                                  GridColumn::make("F_name", QStringLiteral("名称"), 80),
                                  GridColumn::make("F_beginJE", QStringLiteral("卡内余额"), 90, QStringLiteral("0.00##")),
                                  GridColumn::make("F_IFnew", QStringLiteral("办卡类型"), 70),
                                  GridColumn::make("F_movePhone", QStringLiteral("手    机"), 110),
                                  GridColumn::make("F_homePhone", QStringLiteral("电    话"), 110),
                                  GridColumn::make("F_address", QStringLiteral("地    址"), 180)});
    DBGridEh1->setSourceModel(m_model);
    connect(DBGridEh1, &DataGrid::recordActivated, this, &TDLGhyZhuanZXz::takeCurrent);

    bbOk = NamedButton(this, "bbOk", QStringLiteral("确定"));
    bbCancel = NamedButton(this, "bbCancel", QStringLiteral("取消"));
    connect(bbOk, &QPushButton::clicked, this, &TDLGhyZhuanZXz::takeCurrent);
    connect(bbCancel, &QPushButton::clicked, this, &QDialog::reject);
    auto* lay = new QVBoxLayout(this);
    lay->addWidget(DBGridEh1, 1);
    lay->addLayout(ButtonRow({}, {bbOk, bbCancel}));
    resize(760, 340);
}

void TDLGhyZhuanZXz::takeCurrent()
{
    const int row = DBGridEh1->currentRecord();
    if (row < 0)
        return;
    // The grid's record number is mapped back to a row of m_model, which is the index chosen()
    // uses.
    m_chosen = DBGridEh1->gridModel()->sourceRow(row);
    accept();
}

MemberCards::CardInfo TDLGhyZhuanZXz::chosen() const
{
    // Until a row was taken m_chosen is -1, so an empty CardInfo comes back.
    return m_chosen >= 0 && m_chosen < m_cards.size() ? m_cards[m_chosen] : MemberCards::CardInfo{};
}
