/*
 * Builds a dialog that sends the text typed into Memo1 to SqlConsole::execute when BitBtn2 is
 * clicked, then writes either a success line or a failure message carrying the returned error into
 * the read-only Memo2. The constructor only lays out the widgets and connects BitBtn2 to execute
 * and BitBtn3 to reject. execute holds all the behaviour and can run any number of times, each run
 * replacing Memo2's text.
 */
#include "admin/dlgzhixingsql.h"
#include "admin/services/enterprise.h"
#include "widgets/dataservices.h"
#include "widgets/dialogbuttons.h"
#include "widgets/windowhelpers.h"
#include <QFontDatabase>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

TDlgZhiXingSQL::TDlgZhiXingSQL(QWidget* parent) : QDialog(parent)
{
    setObjectName("DlgZhiXingSQL");
    setWindowTitle(QStringLiteral("项目备注"));
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);

    auto* tabs = new QTabWidget(this);
    tabs->setObjectName("PageControl1");
    auto* page = new QWidget;
    page->setObjectName("TabSheet1");
    auto* input = new QGroupBox(QStringLiteral(" 需要执行的SQL语句 "), page);
    Memo1 = new QPlainTextEdit(input);
    Memo1->setObjectName("Memo1");
    // A fixed-width font keeps pasted SQL lined up as it was written.
    Memo1->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    (new QVBoxLayout(input))->addWidget(Memo1);
    auto* output = new QGroupBox(QStringLiteral(" 执行反馈结果 "), page);
    Memo2 = new QPlainTextEdit(output);
    Memo2->setObjectName("Memo2");
    Memo2->setReadOnly(true);
    // The cap keeps the feedback box small, so the statement box, which gets stretch factor 1
    // below, takes the extra height.
    Memo2->setMaximumHeight(90);
    (new QVBoxLayout(output))->addWidget(Memo2);
    auto* hint = new QLabel(QStringLiteral("SQL代码复制->粘贴到上面的文本框中，点执行按纽得到结果"), page);
    hint->setStyleSheet("color: #1a4f9c;");
    auto* pageLayout = new QVBoxLayout(page);
    pageLayout->addWidget(input, 1);
    pageLayout->addWidget(hint);
    pageLayout->addWidget(output);
    tabs->addTab(page, QStringLiteral(" SQL语句 "));

    BitBtn2 = NamedButton(this, "BitBtn2", QStringLiteral("执行"));
    BitBtn3 = NamedButton(this, "BitBtn3", QStringLiteral("取消"));
    for (QPushButton* b : {BitBtn2, BitBtn3}) {
        b->setMinimumWidth(80);
    }
    connect(BitBtn2, &QPushButton::clicked, this, &TDlgZhiXingSQL::execute);
    connect(BitBtn3, &QPushButton::clicked, this, &QDialog::reject);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(BitBtn2);
    buttons->addWidget(BitBtn3);
    auto* main = new QVBoxLayout(this);
    main->addWidget(tabs, 1);
    main->addLayout(buttons);
    resize(560, 420);
    DispFormPos(this, FormPlacement::ScreenCentre);
}

void TDlgZhiXingSQL::execute()
{
    const QString statement = Memo1->toPlainText();
    // Blank or whitespace-only input runs nothing and leaves Memo2's earlier feedback in place;
    // otherwise the untrimmed text is what gets sent.
    if (statement.trimmed().isEmpty())
        return;
    const SqlStatus s = SqlConsole::execute(statement);
    // SqlStatus tests true on success; on failure FailureText combines the failure caption with
    // the database's error from s.error.
    Memo2->setPlainText(s ? QStringLiteral("语句执行成功！") : DmShow::FailureText(QStringLiteral("语句执行失败！"), s.error));
}
