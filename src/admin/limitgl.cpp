/*
 * Edits one operator in a modal dialog owned by the operator list. The constructor fills a
 * two-column checkable list with every offered permission. For an existing id it loads the
 * operator into m_op and ticks the granted permissions. save() validates the fields and copies
 * m_op with the edited values. It passes that copy and tickedPermissions() to Operators::save,
 * then asks the list to reload and select the saved name. eventFilter keeps the permission cells
 * at half the viewport width whenever the viewport is resized.
 */
#include "admin/limitgl.h"
#include "admin/opergl.h"
#include "widgets/dataservices.h"
#include "widgets/entertab.h"
#include "widgets/dialogbuttons.h"
#include "widgets/prompts.h"
#include <QCheckBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QVBoxLayout>

// m_list is used again after each successful save to refresh and select the saved operator.
TFrmLimitGl::TFrmLimitGl(TfrmOperGl* list, int operatorId) : QDialog(list), m_list(list)
{
    setObjectName("FrmLimitGl");
    setWindowTitle(QStringLiteral("操作员"));
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);

    edtName = new QLineEdit(this);
    edtName->setObjectName("edtName");
    edtName->setMaxLength(50);
    edtPassWord = new QLineEdit(this);
    edtPassWord->setObjectName("edtPassWord");
    edtRepPass = new QLineEdit(this);
    edtRepPass->setObjectName("edtRepPass");
    for (QLineEdit* e : {edtPassWord, edtRepPass}) {
        e->setEchoMode(QLineEdit::Password);
        e->setStyleSheet("lineedit-password-character: 42"); // '*' for each character
        e->setMaxLength(100);
    }
    lblPassHint = new QLabel(QStringLiteral("不修改密码请留空"), this);
    lblPassHint->setObjectName("lblPassHint");
    lblPassHint->setStyleSheet("color: gray;");
    cbEmptyPass = new QCheckBox(QStringLiteral("设为空密码"), this);
    cbEmptyPass->setObjectName("cbEmptyPass");
    // Ticking the box empties both fields and disables them, so they match as empty strings at
    // save time. Unticking re-enables the fields but does not bring back the cleared text.
    connect(cbEmptyPass, &QCheckBox::toggled, this, [this](bool on) {
        for (QLineEdit* e : {edtPassWord, edtRepPass}) {
            if (on)
                e->clear();
            e->setEnabled(!on);
        }
    });
    Mem1 = new QPlainTextEdit(this);
    Mem1->setObjectName("Mem1");
    Mem1->setTabChangesFocus(true);
    Mem1->setFixedHeight(70);
    clbOperLimt = new QListWidget(this);
    clbOperLimt->setObjectName("clbOperLimt");
    // two columns: each cell half the list's width (kept so when the list is resized)
    clbOperLimt->setFlow(QListView::LeftToRight);
    clbOperLimt->setWrapping(true);
    clbOperLimt->setResizeMode(QListView::Adjust);
    clbOperLimt->setUniformItemSizes(true);
    clbOperLimt->setMovement(QListView::Static);
    clbOperLimt->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    clbOperLimt->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff); // sized to show every entry
    // The viewport is watched, not the list, because its width decides the cell size computed in
    // eventFilter.
    clbOperLimt->viewport()->installEventFilter(this);
    Button1 = NamedButton(this, "Button1", QStringLiteral("全选"));
    Button2 = NamedButton(this, "Button2", QStringLiteral("清除"));
    BitBtn1 = NamedButton(this, "BitBtn1", QStringLiteral("保存"));
    BitBtn2 = NamedButton(this, "BitBtn2", QStringLiteral("关闭"));
    for (QPushButton* b : {Button1, Button2, BitBtn1, BitBtn2}) {
        b->setMinimumWidth(72);
    }
    connect(Button1, &QPushButton::clicked, this, [this] { tickAll(true); });
    connect(Button2, &QPushButton::clicked, this, [this] { tickAll(false); });
    connect(BitBtn1, &QPushButton::clicked, this, &TFrmLimitGl::save);
    connect(BitBtn2, &QPushButton::clicked, this, &QDialog::reject);


    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("用户名称："), edtName);
    auto* passRow = new QHBoxLayout;
    passRow->addWidget(edtPassWord, 1);
    passRow->addWidget(lblPassHint);
    auto* repRow = new QHBoxLayout;
    repRow->addWidget(edtRepPass, 1);
    repRow->addWidget(cbEmptyPass);
    form->addRow(QStringLiteral("初始密码："), passRow);
    form->addRow(QStringLiteral("密码确认："), repRow);
    form->addRow(QStringLiteral("详细描述："), Mem1);
    auto* limits = new QHBoxLayout;
    limits->addWidget(clbOperLimt, 1);
    auto* tick = new QVBoxLayout;
    tick->addWidget(Button1);
    tick->addWidget(Button2);
    tick->addStretch(1);
    limits->addLayout(tick);
    form->addRow(QStringLiteral("权限属性："), limits);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(BitBtn1);
    buttons->addWidget(BitBtn2);
    auto* main = new QVBoxLayout(this);
    main->addLayout(form);
    main->addLayout(buttons);
    main->setSizeConstraint(QLayout::SetFixedSize);
    setMinimumWidth(440);
    // Enter moves on in every field but the description.
    InstallEnterAsTab(this, true);

    // If loading the offered permissions fails, the empty list passed here is used, and the dialog
    // opens with no permissions to tick.
    for (const OfferedPermission& p : DmShow::ValueOr(Operators::offered(), QList<OfferedPermission>())) {
        auto* item = new QListWidgetItem(p.name, clbOperLimt);
        item->setFlags(Qt::ItemIsUserCheckable | Qt::ItemIsEnabled);
        item->setCheckState(Qt::Unchecked);
    }
    // Two entries per row, rounded up: 7 permissions give 4 rows and 8 give 4. The height uses the
    // same row height as the grid cells in eventFilter. It counts at least 4 rows, so with a font
    // height of 16 the list is 4 × 28 plus the frames plus 4 pixels tall.
    const int rows = (clbOperLimt->count() + 1) / 2;
    clbOperLimt->setFixedHeight(qMax(4, rows) * (clbOperLimt->fontMetrics().height() + 12) + 2 * clbOperLimt->frameWidth() + 4);
    clbOperLimt->setMinimumWidth(300);
    if (operatorId > 0) {
        m_op = DmShow::ValueOr(Operators::load(operatorId), Operator());
        edtName->setText(m_op.name);
        Mem1->setPlainText(m_op.mem);
        const QStringList granted = DmShow::ValueOr(Operators::granted(m_op.name), QStringList());
        // Granted names match list entries regardless of case. A granted name with no entry in the
        // list is ignored.
        for (int i = 0; i < clbOperLimt->count(); ++i)
            if (granted.contains(clbOperLimt->item(i)->text(), Qt::CaseInsensitive))
                clbOperLimt->item(i)->setCheckState(Qt::Checked);
    }
    // This must follow the load, because isNew() reads m_op.id, which is set only there.
    lblPassHint->setVisible(!isNew());
    cbEmptyPass->setVisible(!isNew());
    edtName->setFocus();
}

bool TFrmLimitGl::eventFilter(QObject* watched, QEvent* e)
{
    if (watched == clbOperLimt->viewport() && e->type() == QEvent::Resize) {
        // Half the viewport width less 2, but never under 60. A 302-pixel viewport gives cells 150
        // pixels wide.
        const int half = qMax(60, (clbOperLimt->viewport()->width() - 2) / 2);
        const QSize cell(half, clbOperLimt->fontMetrics().height() + 12);
        // The cell is set again only when the new size differs, so a resize that keeps the same
        // cell does not trigger a re-layout.
        if (clbOperLimt->gridSize() != cell) {
            clbOperLimt->setGridSize(cell);
            // Each entry fills its cell, so its box and text sit in the cell's middle.
            for (int i = 0; i < clbOperLimt->count(); ++i)
                clbOperLimt->item(i)->setSizeHint(cell);
            // Lays the entries out at once with the new cell size.
            clbOperLimt->doItemsLayout();
        }
    }
    // The event is not consumed, so the viewport still handles its own resize.
    return QDialog::eventFilter(watched, e);
}

QStringList TFrmLimitGl::tickedPermissions() const
{
    QStringList out;
    for (int i = 0; i < clbOperLimt->count(); ++i)
        if (clbOperLimt->item(i)->checkState() == Qt::Checked)
            out << clbOperLimt->item(i)->text();
    return out;
}

void TFrmLimitGl::tickAll(bool on)
{
    for (int i = 0; i < clbOperLimt->count(); ++i)
        clbOperLimt->item(i)->setCheckState(on ? Qt::Checked : Qt::Unchecked);
}

void TFrmLimitGl::save()
{
    // The name is trimmed before the empty check and before it is saved, so a name of only spaces
    // is refused.
    const QString name = edtName->text().trimmed();
    if (name.isEmpty()) {
        ShowMess(QStringLiteral("操作员名称不能为空！"), MessageKind::Information);
        edtName->setFocus();
        return;
    }
    // The passwords are compared untrimmed, so a trailing space counts as a difference.
    if (edtPassWord->text() != edtRepPass->text()) {
        ShowMess(QStringLiteral("验正码不正确，请重新确认输入！"), MessageKind::Information);
        edtRepPass->setFocus();
        return;
    }
    // clFlag and carS come from the loaded operator and cannot be edited in this dialog. When they
    // fail this check, every save attempt stops here.
    if (m_op.clFlag == 1 && m_op.carS.trimmed().isEmpty()) {
        ShowMess(QStringLiteral("所属公司名称不能为空！"), MessageKind::Information);
        return;
    }
    // Copying m_op keeps the fields this dialog does not show, such as the id and the carried
    // values.
    Operator op = m_op;
    op.name = name;
    // Editing: both fields empty keep the stored password, unless the empty one is chosen.
    if (isNew() || cbEmptyPass->isChecked() || !edtPassWord->text().isEmpty())
        op.password = edtPassWord->text();
    else
        op.password.reset();
    op.mem = Mem1->toPlainText();
    const SqlStatus s = Operators::save(op, tickedPermissions());
    // A duplicate name is handled here with its own message, before the generic failure report.
    if (s.duplicate) {
        ShowMess(QStringLiteral("操作员名称重复，请重新输入！"), MessageKind::Information);
        edtName->setFocus();
        return;
    }
    // On a failure other than a duplicate, Report shows the save-failed message and the dialog
    // stays open with its input intact.
    if (!DmShow::Report(s, DmShow::kSaveFailed))
        return;
    m_list->reload(name);
    // m_op is not updated after an insert, so the dialog stays in new mode and the next save adds
    // another operator.
    if (isNew())
        clearForNext();
    else
        accept();
}

// cbEmptyPass is left alone because it is hidden in new mode, the only case that reaches here.
void TFrmLimitGl::clearForNext()
{
    for (QLineEdit* e : {edtName, edtPassWord, edtRepPass})
        e->clear();
    Mem1->clear();
    tickAll(false);
    edtName->setFocus();
}
