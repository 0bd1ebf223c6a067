#include "members/dlghyzhuanzxz.h"
#include "data/datagrid.h"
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
    m_model = new QStandardItemModel(int(cards.size()), int(fields.size()), this);
    m_model->setHorizontalHeaderLabels(fields);
    for (int r = 0; r < cards.size(); ++r) {
        const MemberCards::CardInfo& c = cards[r];
        const QVariantList values = {c.card, c.name, c.balance, c.kind, c.movePhone, c.homePhone, c.address};
        for (int col = 0; col < values.size(); ++col) {
            auto* item = new QStandardItem;
            item->setData(values[col], Qt::EditRole);
            item->setEditable(false);
            m_model->setItem(r, col, item);
        }
    }
    auto col = [](const char* field, const QString& caption, int width, const QString& format = {}) {
        GridColumn c;
        c.field = field;
        c.caption = caption;
        c.width = width;
        c.displayFormat = format;
        return c;
    };
    DBGridEh1 = new DataGrid(this);
    DBGridEh1->setObjectName("DBGridEh1");
    DBGridEh1->setContextMenuEnabled(false);
    DBGridEh1->setBuiltInColumns({col("F_HYcode", QStringLiteral("会员卡号"), 100), col("F_name", QStringLiteral("名称"), 80),
                                  col("F_beginJE", QStringLiteral("卡内余额"), 90, QStringLiteral("0.00##")),
                                  col("F_IFnew", QStringLiteral("办卡类型"), 70), col("F_movePhone", QStringLiteral("手    机"), 110),
                                  col("F_homePhone", QStringLiteral("电    话"), 110),
                                  col("F_address", QStringLiteral("地    址"), 180)});
    DBGridEh1->setSourceModel(m_model);
    connect(DBGridEh1, &DataGrid::recordActivated, this, &TDLGhyZhuanZXz::takeCurrent);

    bbOk = new QPushButton(QStringLiteral("确定"), this);
    bbOk->setObjectName("bbOk");
    bbCancel = new QPushButton(QStringLiteral("取消"), this);
    bbCancel->setObjectName("bbCancel");
    for (QPushButton* b : {bbOk, bbCancel})
        b->setAutoDefault(false);
    connect(bbOk, &QPushButton::clicked, this, &TDLGhyZhuanZXz::takeCurrent);
    connect(bbCancel, &QPushButton::clicked, this, &QDialog::reject);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(bbOk);
    buttons->addWidget(bbCancel);
    auto* lay = new QVBoxLayout(this);
    lay->addWidget(DBGridEh1, 1);
    lay->addLayout(buttons);
    resize(760, 340);
}

void TDLGhyZhuanZXz::takeCurrent()
{
    const int row = DBGridEh1->currentRecord();
    if (row < 0)
        return;
    m_chosen = DBGridEh1->gridModel()->sourceRow(row);
    accept();
}

MemberCards::CardInfo TDLGhyZhuanZXz::chosen() const
{
    return m_chosen >= 0 && m_chosen < m_cards.size() ? m_cards[m_chosen] : MemberCards::CardInfo{};
}
