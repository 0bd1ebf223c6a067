/*
 * Offers one check box per DataClearing group and clears the ticked groups, using a cut-off date
 * and time. The items table ties each check box member to its group and object name. boxes() lists
 * the same boxes in the same order, and clearData turns each ticked box's position into a group
 * with DataClearing::Group(g). That step relies on the group values following the order of
 * boxes(). The history box enables the date and time editors; their combined value goes to
 * DataClearing::clear, which runs on a worker behind a progress dialog.
 */
#include "admin/dataclear.h"
#include "admin/services/dataclearing.h"
#include "widgets/longwork.h"
#include "widgets/dialogbuttons.h"
#include "widgets/prompts.h"
#include <QCheckBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QStyle>
#include <QTimeEdit>
#include <QVBoxLayout>

TFrmDataClear::TFrmDataClear(QWidget* parent) : QDialog(parent)
{
    setObjectName("FrmDataClear");
    setWindowTitle(QStringLiteral("数据清理"));
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);

    auto* heading = new QLabel(QStringLiteral("数据清理"), this);
    heading->setObjectName("lblHeading");
    QFont big = heading->font();
    big.setPixelSize(20);
    big.setBold(true);
    heading->setFont(big);
    heading->setAlignment(Qt::AlignCenter);

    // Each row binds the address of a member pointer, its object name and its group; the box
    // caption comes from the group itself.
    const struct {
        QCheckBox** box;
        const char* name;
        DataClearing::Group group;
    } items[] = {
        {&CheckBox1, "CheckBox1", DataClearing::Employees},      {&CheckBox2, "CheckBox2", DataClearing::HallsTables},
        {&CheckBox3, "CheckBox3", DataClearing::Members},        {&CheckBox4, "CheckBox4", DataClearing::Catalogue},
        {&CheckBox5, "CheckBox5", DataClearing::WorkLog},        {&CheckBox6, "CheckBox6", DataClearing::Shifts},
        {&CheckBox7, "CheckBox7", DataClearing::Reservations},   {&CheckBox8, "CheckBox8", DataClearing::OpenOrders},
        {&CheckBox9, "CheckBox9", DataClearing::Settlements},    {&CheckBox10, "CheckBox10", DataClearing::CodeLists},
        {&cbLSclear, "cbLSclear", DataClearing::History},
    };
    auto* frame = new QGroupBox(this);
    auto* grid = new QGridLayout(frame);
    grid->setHorizontalSpacing(24);
    int i = 0;
    for (const auto& item : items) {
        *item.box = new QCheckBox(DataClearing::caption(item.group), frame);
        (*item.box)->setObjectName(item.name);
        // The first ten boxes fill a 5-by-2 grid at row i/2 and column i%2, so the ninth item (i =
        // 8) lands in row 4, column 0. The eleventh box, cbLSclear, is placed with the date and
        // time editors in row 5.
        if (i < 10)
            grid->addWidget(*item.box, i / 2, i % 2);
        ++i;
    }
    // These date and time values are only the editors' starting cut-off; the user sets the one
    // actually used.
    dtpToDate = new QDateEdit(QDate(2004, 7, 21), frame);
    dtpToDate->setObjectName("dtpToDate");
    dtpToDate->setDisplayFormat("yyyy-MM-dd");
    dtpToDate->setCalendarPopup(true);
    dtpToTime = new QTimeEdit(QTime(13, 17, 40), frame);
    dtpToTime->setObjectName("dtpToTime");
    dtpToTime->setDisplayFormat("HH:mm:ss");
    auto* history = new QHBoxLayout;
    history->addWidget(cbLSclear);
    history->addWidget(dtpToDate);
    history->addWidget(dtpToTime);
    history->addStretch(1);
    grid->addLayout(history, 5, 0, 1, 2);
    // The editors are enabled only while the history box is ticked. The lambda is also called once
    // so that the starting state matches the unticked box.
    auto enableCutOff = [this] {
        dtpToDate->setEnabled(cbLSclear->isChecked());
        dtpToTime->setEnabled(cbLSclear->isChecked());
    };
    connect(cbLSclear, &QCheckBox::toggled, this, enableCutOff);
    enableCutOff();

    auto* picture = new QLabel(this);
    picture->setPixmap(style()->standardIcon(QStyle::SP_MessageBoxWarning).pixmap(32, 32));
    picture->setAlignment(Qt::AlignTop);
    auto* note = new QLabel(QStringLiteral("    清理掉不需要的数据，及测试数据，数据被清理将不能恢复，请做好备份"), this);
    note->setObjectName("lblNote");
    note->setWordWrap(true);
    note->setStyleSheet("color: #a00000;");
    auto* noteRow = new QHBoxLayout;
    noteRow->addWidget(picture);
    noteRow->addWidget(note, 1);

    Button3 = NamedButton(this, "Button3", QStringLiteral("全选"));
    Button4 = NamedButton(this, "Button4", QStringLiteral("不选"));
    Button1 = NamedButton(this, "Button1", QStringLiteral("确定"));
    Button2 = NamedButton(this, "Button2", QStringLiteral("关闭"));
    for (QPushButton* b : {Button1, Button2, Button3, Button4}) {
        b->setMinimumWidth(72);
    }
    connect(Button3, &QPushButton::clicked, this, [this] { tickAll(true); });
    connect(Button4, &QPushButton::clicked, this, [this] { tickAll(false); });
    connect(Button1, &QPushButton::clicked, this, &TFrmDataClear::clearData);
    connect(Button2, &QPushButton::clicked, this, &QDialog::reject);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(Button3);
    buttons->addWidget(Button4);
    buttons->addStretch(1);
    buttons->addWidget(Button1);
    buttons->addWidget(Button2);

    auto* main = new QVBoxLayout(this);
    main->setContentsMargins(16, 12, 16, 12);
    main->addWidget(heading);
    main->addWidget(frame);
    main->addLayout(noteRow);
    main->addSpacing(4);
    main->addLayout(buttons);
    main->setSizeConstraint(QLayout::SetFixedSize);
}

QList<QCheckBox*> TFrmDataClear::boxes() const
{
    return {CheckBox1, CheckBox2, CheckBox3, CheckBox4, CheckBox5, CheckBox6,
            CheckBox7, CheckBox8, CheckBox9, CheckBox10, cbLSclear};
}

void TFrmDataClear::tickAll(bool on)
{
    // All eleven boxes are covered, including cbLSclear, so 全选 also enables the cut-off editors
    // through the toggled signal.
    for (QCheckBox* b : boxes())
        b->setChecked(on);
}

void TFrmDataClear::clearData()
{
    if (ShowMess(QStringLiteral("数据清理，将删除所有列表框所选中的所有数据表的数据，") + "\n"
                     + QStringLiteral("建议您在清理之前，备份当前数据，真的要清除当前数据吗？"),
                 MessageKind::Confirmation)
        != Answer::Yes)
        return;
    QList<DataClearing::Group> groups;
    const QList<QCheckBox*> all = boxes();
    // With CheckBox2 and cbLSclear ticked, g is 1 and 10, which gives groups 1 and 10.
    for (int g = 0; g < all.size(); ++g)
        if (all[g]->isChecked())
            groups << DataClearing::Group(g);
    // Clearing years of orders takes a while: it runs on a worker behind a progress dialog, in
    // one transaction, and cannot be stopped halfway.
    const QDateTime cutOff(dtpToDate->date(), dtpToTime->time());
    if (!RunDatabaseWork(this, QStringLiteral("正在清理数据，请稍候…"), [&](WorkProgress& progress) {
            // The result of clear is converted to bool; a false result or a failed work run leads
            // to the connection message.
            return bool(DataClearing::clear(groups, cutOff, &progress));
        })) {
        ShowMess(QStringLiteral("操作失败，请检查连接..."), MessageKind::Error);
        return;
    }
    ShowMess(QStringLiteral("数据清理成功！"), MessageKind::Information);
}
