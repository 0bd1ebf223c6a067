/*
 * A dialog for editing one report's HTML template beside a live preview. The side panel lists
 * report variables with editable sample values and the fields of the main data set;
 * double-clicking a variable name or clicking a field inserts a bracketed token at the cursor.
 * Each edit and each sample-value change restarts a single-shot timer whose timeout renders the
 * template with the main model, any extra data sets and the sample values. Closing with unsaved
 * edits asks to save first, and restoring the default replaces the text as one undoable edit.
 */
#include "output/reportdesigner.h"
#include "widgets/prompts.h"
#include <QAbstractItemModel>
#include <QFontDatabase>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QSplitter>
#include <QTextBrowser>
#include <QTimer>
#include <QTreeWidget>
#include <QVBoxLayout>

TfrmReportDesigner::TfrmReportDesigner(const QString& templateName, QAbstractItemModel* data,
                                       const QStringList& variableNames, QWidget* parent)
    : QDialog(parent), m_name(templateName), m_data(data)
{
    setObjectName("frmReportDesigner");
    setWindowTitle(QStringLiteral("报表设计 - %1").arg(templateName));
    resize(1100, 700);

    m_edit = new QPlainTextEdit(this);
    m_edit->setObjectName("edtTemplate");
    m_edit->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    m_edit->setLineWrapMode(QPlainTextEdit::NoWrap);
    // Tab stops two spaces wide in the fixed font.
    m_edit->setTabStopDistance(m_edit->fontMetrics().horizontalAdvance(' ') * 2);

    m_preview = new QTextBrowser(this);
    m_preview->setObjectName("brwPreview");
    // Clicking a link in the preview leaves the rendered report in place.
    m_preview->setOpenLinks(false);

    m_variables = new QTreeWidget(this);
    m_variables->setObjectName("tvVariables");
    m_variables->setColumnCount(2);
    m_variables->setHeaderLabels({QStringLiteral("变量"), QStringLiteral("预览值")});
    m_variables->setRootIsDecorated(false);
    m_variables->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed);
    // Only this one top-level row holds the variables; variables() reads its children, and the
    // double-click handler skips it since it has no parent.
    auto* category = new QTreeWidgetItem(m_variables, {QString::fromUtf8(kReportVariableCategory)});
    // Enabled only, so the category row can be neither selected nor edited.
    category->setFlags(Qt::ItemIsEnabled);
    QFont bold = category->font(0);
    bold.setBold(true);
    category->setFont(0, bold);
    for (const QString& name : variableNames) {
        auto* item = new QTreeWidgetItem(category, {name, QString()});
        item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsEditable);
    }
    m_variables->expandAll();
    m_variables->header()->setSectionResizeMode(0, QHeaderView::ResizeToContents);
    m_variables->setToolTip(QStringLiteral("双击变量名插入变量；双击预览值可填入示例值"));

    m_fields = new QListWidget(this);
    m_fields->setObjectName("lstFields");
    m_fields->setToolTip(QStringLiteral("单击字段插入到模板光标处"));
    m_fields->addItems(ReportFieldNames(data));

    m_status = new QLabel(this);
    m_status->setObjectName("lblStatus");

    auto* sideLayout = new QVBoxLayout;
    sideLayout->setContentsMargins(0, 0, 0, 0);
    sideLayout->addWidget(new QLabel(QStringLiteral("报表变量："), this));
    sideLayout->addWidget(m_variables, 2);
    sideLayout->addWidget(new QLabel(QStringLiteral("数据集 %1 的字段：").arg(QString::fromLatin1(kReportDataset)), this));
    sideLayout->addWidget(m_fields, 3);
    auto* side = new QWidget(this);
    side->setLayout(sideLayout);

    auto* editPanel = new QWidget(this);
    auto* editLayout = new QVBoxLayout(editPanel);
    editLayout->setContentsMargins(0, 0, 0, 0);
    editLayout->addWidget(new QLabel(QStringLiteral("模板（HTML）："), this));
    editLayout->addWidget(m_edit);
    auto* previewPanel = new QWidget(this);
    auto* previewLayout = new QVBoxLayout(previewPanel);
    previewLayout->setContentsMargins(0, 0, 0, 0);
    previewLayout->addWidget(new QLabel(QStringLiteral("预览："), this));
    previewLayout->addWidget(m_preview);

    auto* splitter = new QSplitter(Qt::Horizontal, this);
    splitter->addWidget(side);
    splitter->addWidget(editPanel);
    splitter->addWidget(previewPanel);
    splitter->setStretchFactor(0, 0);
    splitter->setStretchFactor(1, 3);
    splitter->setStretchFactor(2, 3);
    splitter->setSizes({200, 450, 450});

    auto* bbDefault = new QPushButton(QStringLiteral("恢复默认"), this);
    bbDefault->setObjectName("bbDefault");
    auto* bbSave = new QPushButton(QStringLiteral("保存"), this);
    bbSave->setObjectName("bbSave");
    auto* bbClose = new QPushButton(QStringLiteral("关闭"), this);
    bbClose->setObjectName("bbClose");
    bbSave->setAutoDefault(false);
    bbClose->setAutoDefault(false);
    bbDefault->setAutoDefault(false);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(m_status, 1);
    buttons->addWidget(bbDefault);
    buttons->addWidget(bbSave);
    buttons->addWidget(bbClose);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(splitter, 1);
    layout->addLayout(buttons);

    m_previewTimer = new QTimer(this);
    m_previewTimer->setSingleShot(true);
    m_previewTimer->setInterval(150);
    connect(m_previewTimer, &QTimer::timeout, this, &TfrmReportDesigner::refreshPreview);
    // Restarting on each change means a burst of typing renders once, 150 ms after the last
    // keystroke.
    connect(m_edit, &QPlainTextEdit::textChanged, m_previewTimer, qOverload<>(&QTimer::start));
    // The status follows the document's modified flag; save then overwrites it with its own text.
    connect(m_edit->document(), &QTextDocument::modificationChanged, this,
            [this](bool changed) { m_status->setText(changed ? QStringLiteral("已修改") : QString()); });
    connect(m_variables, &QTreeWidget::itemChanged, m_previewTimer, qOverload<>(&QTimer::start));
    connect(m_variables, &QTreeWidget::itemDoubleClicked, this, [this](QTreeWidgetItem* item, int column) {
        // A child row's name only: a variable Total inserts "[Total]".
        if (column == 0 && item->parent())
            insertToken(QStringLiteral("[%1]").arg(item->text(0)));
    });
    connect(m_fields, &QListWidget::itemClicked, this, [this](QListWidgetItem* item) {
        // A field Name inserts [<dataset>."Name"], with the main data set's name in front.
        insertToken(QStringLiteral("[%1.\"%2\"]").arg(QString::fromLatin1(kReportDataset), item->text()));
    });
    connect(bbSave, &QPushButton::clicked, this, &TfrmReportDesigner::save);
    connect(bbClose, &QPushButton::clicked, this, &TfrmReportDesigner::reject);
    connect(bbDefault, &QPushButton::clicked, this, &TfrmReportDesigner::restoreDefault);

    // The stored template, or one generated from the data's fields when that is empty.
    QString text = LoadReportTemplate(templateName);
    if (text.isEmpty())
        text = DefaultReportTemplate(templateName, data);
    m_edit->setPlainText(text);
    // Loading does not count as an edit, so closing at once asks nothing; the status set meanwhile
    // is cleared.
    m_edit->document()->setModified(false);
    m_status->clear();
    // The first preview renders at once instead of waiting for the timer.
    refreshPreview();
}

QString TfrmReportDesigner::templateText() const { return m_edit->toPlainText(); }

bool TfrmReportDesigner::isModified() const { return m_edit->document()->isModified(); }

ReportVariables TfrmReportDesigner::variables() const
{
    ReportVariables values;
    const QTreeWidgetItem* category = m_variables->topLevelItem(0);
    // Every variable is included, an unfilled sample as empty text, keyed by its name in column 0.
    for (int i = 0; category && i < category->childCount(); ++i)
        values.insert(category->child(i)->text(0), category->child(i)->text(1));
    return values;
}

void TfrmReportDesigner::refreshPreview()
{
    // Stopped so a pending timeout does not render a second time when this is called directly.
    m_previewTimer->stop();
    // m_extra never holds the main set's name, so m_data is the only model under it; without
    // m_data only the extra sets are shown.
    ReportDatasets datasets = m_extra;
    if (m_data)
        datasets.insert(QString::fromLatin1(kReportDataset), m_data);
    m_previewHtml = RenderReportHtml(templateText(), datasets, variables());
    // The scroll position is kept so each render does not jump back to the top.
    const int scroll = m_preview->verticalScrollBar()->value();
    // A receipt is previewed at its paper width; other reports follow the window.
    const int receiptWidth = ReportReceiptWidth(m_previewHtml);
    // The receipt width is applied as a pixel width for wrapping; 0 wraps at the window's width.
    m_preview->setLineWrapMode(receiptWidth > 0 ? QTextEdit::FixedPixelWidth : QTextEdit::WidgetWidth);
    if (receiptWidth > 0)
        m_preview->setLineWrapColumnOrWidth(receiptWidth);
    m_preview->setHtml(m_previewHtml);
    m_preview->verticalScrollBar()->setValue(scroll);
}

bool TfrmReportDesigner::save()
{
    QString error;
    // On failure the modified flag stays set and false tells reject to keep the dialog open.
    if (!SaveReportTemplate(m_name, templateText(), &error)) {
        ShowMess(QStringLiteral("报表模板保存失败：%1").arg(error), MessageKind::Error);
        return false;
    }
    m_edit->document()->setModified(false);
    m_status->setText(QStringLiteral("已保存"));
    return true;
}

void TfrmReportDesigner::reject()
{
    if (isModified()) {
        // Yes saves first, and a failed save keeps the dialog open; any other answer closes and
        // drops the edits.
        if (ShowMess(QStringLiteral("报表模板已修改，是否保存？"), MessageKind::Confirmation) == Answer::Yes && !save())
            return;
    }
    QDialog::reject();
}

void TfrmReportDesigner::insertToken(const QString& token)
{
    m_edit->textCursor().insertText(token);
    m_edit->setFocus();
}

void TfrmReportDesigner::restoreDefault()
{
    // The template shipped with the program, else one generated from the data, as in the
    // constructor.
    QString text = ShippedReportTemplate(m_name);
    if (text.isEmpty())
        text = DefaultReportTemplate(m_name, m_data);
    // Through the cursor, so the change can be undone.
    QTextCursor cursor(m_edit->document());
    cursor.select(QTextCursor::Document);
    cursor.insertText(text);
}

void TfrmReportDesigner::setExtraDatasets(const ReportDatasets& datasets)
{
    m_extra = datasets;
    // Removed because refreshPreview adds m_data under that name itself.
    m_extra.remove(QString::fromLatin1(kReportDataset));
    refreshPreview();
}

void DesignReport(const QString& templateName, QAbstractItemModel* query, const QStringList& variableNames)
{
    // Modal; the template changes only through the dialog's save, and nothing is returned here.
    TfrmReportDesigner designer(templateName, query, variableNames);
    designer.exec();
}

void DesignReport(const QString& templateName, const ReportDatasets& datasets, const QStringList& variableNames)
{
    // The main model is taken from the map by its name; when the map lacks it the dialog gets
    // none.
    TfrmReportDesigner designer(templateName, datasets.value(QString::fromLatin1(kReportDataset)), variableNames);
    // Set after construction, so the preview renders once more with all the data sets.
    designer.setExtraDatasets(datasets);
    designer.exec();
}
