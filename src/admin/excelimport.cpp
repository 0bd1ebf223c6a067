/*
 * Runs a four-page wizard that reads a spreadsheet, shows one of its sheets, lets headings be
 * matched to the target table's fields, builds an editable preview and writes it to the table
 * passed to the constructor. Every page change goes through enterStep, which next and previous
 * call with m_step plus or minus one. enterStep opens the file at step 1, loads the mapping at 2,
 * fills the preview at 3 and writes beyond that. Reads and the preview fill run on the GUI thread
 * and pump events through progress, so setBusy locks the controls, and reject sets m_cancelled to
 * stop the work.
 */
#include "admin/excelimport.h"
#include "widgets/longwork.h"
#include "admin/dlgeditcurlist.h"
#include "admin/importmodels.h"
#include "admin/importsamples.h"
#include "admin/services/sheetreader.h"
#include "widgets/dataservices.h"
#include "widgets/prompts.h"
#include "widgets/dialogbuttons.h"
#include "widgets/windowhelpers.h"
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QProgressBar>
#include <QPushButton>
#include <QStackedWidget>
#include <QTableView>
#include <QVBoxLayout>

namespace {
// Rows of the sheet collected between two looks at the screen while the preview fills.
constexpr int kRowsPerStep = 2000;
// Indexed by the page number given to showPage, so the order must match the order the pages are
// added to PageControl1; a page past the end gets an empty caption through value().
const QStringList kPageCaptions = {QStringLiteral(" 数据准备 "), QStringLiteral(" 源 文 件 "),
                                   QStringLiteral(" 对应字段 "), QStringLiteral(" 结果预览 ")};

// Word-wrapping label for the explanatory texts on each page.
QLabel* text(const QString& t, QWidget* parent)
{
    auto* l = new QLabel(t, parent);
    l->setWordWrap(true);
    return l;
}

// Shared setup for the three grids, so the sheet, mapping and preview rows all look alike.
QTableView* grid(QWidget* parent, const char* name)
{
    auto* g = new QTableView(parent);
    g->setObjectName(name);
    g->horizontalHeader()->setDefaultSectionSize(75);
    g->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    // Fixed row height of one text line plus 8 pixels, e.g. a 17-pixel font line gives 25-pixel
    // rows.
    g->verticalHeader()->setDefaultSectionSize(g->fontMetrics().height() + 8);
    g->setAlternatingRowColors(true);
    return g;
}

// Sets the busy cursor for the life of the object; the destructor restores it on every way out of
// the scope, and each scope below closes before any message box is shown.
struct WaitCursor {
    WaitCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~WaitCursor() { QApplication::restoreOverrideCursor(); }
};
}

TfrmExcelImport::TfrmExcelImport(const QString& table, QWidget* parent) : QDialog(parent), m_table(table)
{
    setObjectName("frmExcelImport");
    setWindowTitle(QStringLiteral("Excel 数据导入"));
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);

    lblPage = new QLabel(this);
    lblPage->setObjectName("lblPage");
    QFont bold = lblPage->font();
    bold.setBold(true);
    bold.setPixelSize(15);
    lblPage->setFont(bold);
    PageControl1 = new QStackedWidget(this);
    PageControl1->setObjectName("PageControl1");

    // 1: the files
    TabSheet1 = new QWidget;
    TabSheet1->setObjectName("TabSheet1");
    auto* welcome = new QLabel(QStringLiteral("欢迎使用禾梧数据导入向导"), TabSheet1);
    QFont big = welcome->font();
    big.setPixelSize(20);
    big.setBold(true);
    welcome->setFont(big);
    // The read-only template path comes from the target table, so each table offers its own sample
    // file.
    edtSamplePath = new QLineEdit(ImportSamplePath(table), TabSheet1);
    edtSamplePath->setObjectName("edtSamplePath");
    edtSamplePath->setReadOnly(true);
    Button1 = NamedButton(TabSheet1, "Button1", QStringLiteral("打开"));
    edtXlsFileName = new QLineEdit(TabSheet1);
    edtXlsFileName->setObjectName("edtXlsFileName");
    Button2 = NamedButton(TabSheet1, "Button2", QStringLiteral("打开"));
    auto* sampleRow = new QHBoxLayout;
    sampleRow->addWidget(edtSamplePath, 1);
    sampleRow->addWidget(Button1);
    auto* fileRow = new QHBoxLayout;
    fileRow->addWidget(edtXlsFileName, 1);
    fileRow->addWidget(Button2);
    auto* p1 = new QVBoxLayout(TabSheet1);
    p1->setContentsMargins(30, 24, 30, 12);
    p1->addWidget(welcome);
    p1->addSpacing(24);
    p1->addWidget(text(QStringLiteral("您可以参考以下模版来制做导入源文件"), TabSheet1));
    p1->addLayout(sampleRow);
    p1->addSpacing(18);
    p1->addWidget(text(QStringLiteral("请选择要导入的Excel源文件"), TabSheet1));
    p1->addLayout(fileRow);
    p1->addStretch(1);

    // 2: the sheet
    TabSheet2 = new QWidget;
    TabSheet2->setObjectName("TabSheet2");
    ComboBox1 = new QComboBox(TabSheet2);
    ComboBox1->setObjectName("ComboBox1");
    ComboBox1->setMinimumWidth(200);
    // The sheet model only points into m_sheet; openFile and openSheet detach it before that table
    // is replaced or freed.
    m_sheetModel = new SheetTableModel(this);
    DBGridEh1 = grid(TabSheet2, "DBGridEh1");
    DBGridEh1->setModel(m_sheetModel);
    DBGridEh1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    auto* sheetRow = new QHBoxLayout;
    sheetRow->addWidget(new QLabel(QStringLiteral("请选择一个表名："), TabSheet2));
    sheetRow->addWidget(ComboBox1);
    sheetRow->addStretch(1);
    auto* p2 = new QVBoxLayout(TabSheet2);
    p2->addLayout(sheetRow);
    p2->addWidget(DBGridEh1, 1);
    p2->addWidget(text(QStringLiteral("以上是要导入的数据，请检查是否有误！"), TabSheet2));

    // 3: the mapping
    TabSheet3 = new QWidget;
    TabSheet3->setObjectName("TabSheet3");
    m_mapping = new MappingModel(this);
    m_headings = new HeadingDelegate(this);
    DBGridEh2 = grid(TabSheet3, "DBGridEh2");
    DBGridEh2->setModel(m_mapping);
    // Only column 1 gets the heading combo box; MappingModel makes column 0 read-only.
    DBGridEh2->setItemDelegateForColumn(1, m_headings);
    // Editing starts as soon as a heading cell becomes current or is clicked, so one click opens
    // the combo.
    DBGridEh2->setEditTriggers(QAbstractItemView::AllEditTriggers);
    DBGridEh2->setSelectionMode(QAbstractItemView::SingleSelection);
    DBGridEh2->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    DBGridEh2->verticalHeader()->hide();
    auto* p3 = new QHBoxLayout(TabSheet3);
    p3->addWidget(DBGridEh2, 3);
    auto* help = new QVBoxLayout;
    auto* bold1 = text(QStringLiteral("源字段名"), TabSheet3);
    auto* bold2 = text(QStringLiteral("对应的Excel字段"), TabSheet3);
    for (QLabel* l : {bold1, bold2}) {
        QFont f = l->font();
        f.setBold(true);
        l->setFont(f);
    }
    help->addWidget(bold1);
    help->addWidget(text(QStringLiteral("是指在本系统资料中显示的字段名称（中文）"), TabSheet3));
    help->addSpacing(10);
    help->addWidget(bold2);
    help->addWidget(text(QStringLiteral("是指在Excel表格中显示的第一行名称（中文）"), TabSheet3));
    help->addSpacing(10);
    help->addWidget(text(QStringLiteral("请从对应的Excel字段列表中选择相对应的项目来，") + QStringLiteral("匹配源字段；若没有对应的源字段，请把该源字段")
                             + QStringLiteral("清为空白即可。"),
                         TabSheet3));
    help->addStretch(1);
    p3->addLayout(help, 2);

    // 4: the preview
    TabSheet4 = new QWidget;
    TabSheet4->setObjectName("TabSheet4");
    m_preview = new ImportPreviewModel(this);
    DBGridEh3 = grid(TabSheet4, "DBGridEh3");
    DBGridEh3->setModel(m_preview);
    DBGridEh3->setSelectionMode(QAbstractItemView::ExtendedSelection);
    // A custom menu lets showPreviewMenu record the column under the cursor before the menu opens;
    // batchChange uses that column.
    DBGridEh3->setContextMenuPolicy(Qt::CustomContextMenu);
    PopupMenu1 = new QMenu(this);
    PopupMenu1->setObjectName("PopupMenu1");
    N1 = PopupMenu1->addAction(QStringLiteral("批量修改当前所选列"));
    N1->setObjectName("N1");
    N2 = PopupMenu1->addAction(QStringLiteral("删除当前指定所选行"));
    N2->setObjectName("N2");
    connect(N1, &QAction::triggered, this, &TfrmExcelImport::batchChange);
    connect(N2, &QAction::triggered, this, &TfrmExcelImport::deleteRows);
    connect(DBGridEh3, &QWidget::customContextMenuRequested, this, &TfrmExcelImport::showPreviewMenu);
    auto* p4 = new QVBoxLayout(TabSheet4);
    p4->addWidget(DBGridEh3, 1);
    auto* note = text(QStringLiteral("以上表格处于预览状态，未正式导入数据库中") + "\n" + QStringLiteral("你可以在些表格中将各项补充完整") + "\n"
                          + QStringLiteral("要批量修改时，请先把鼠标移动在左边的固定列上，当鼠标变为黑箭头时，再配合CTRL或SHIFT键") + "\n"
                          + QStringLiteral("来选择要修改的行，然后右键点击要修改的某列，在弹出的对话框中输入要修改的值即可。") + "\n"
                          + QStringLiteral("对于不需要导入的行（系统中不允许导入空行，如果出现空行，可以选中空行），然后删除。"),
                      TabSheet4);
    note->setStyleSheet("color: #1a4f9c;");
    p4->addWidget(note);

    for (QWidget* page : {TabSheet1, TabSheet2, TabSheet3, TabSheet4})
        PageControl1->addWidget(page);

    ProgressBar1 = new QProgressBar(this);
    ProgressBar1->setObjectName("ProgressBar1");
    ProgressBar1->setRange(0, 100);
    // Hidden until setBusy(true) shows it for a read or a preview fill.
    ProgressBar1->hide();
    Button3 = NamedButton(this, "Button3", QStringLiteral("上一步"));
    Button4 = NamedButton(this, "Button4", QStringLiteral("下一步"));
    Button5 = NamedButton(this, "Button5", QStringLiteral("取  消"));
    for (QPushButton* b : {Button1, Button2, Button3, Button4, Button5}) {
        b->setMinimumWidth(80);
    }
    connect(Button1, &QPushButton::clicked, this, &TfrmExcelImport::openSample);
    connect(Button2, &QPushButton::clicked, this, &TfrmExcelImport::chooseFile);
    connect(Button3, &QPushButton::clicked, this, &TfrmExcelImport::previous);
    connect(Button4, &QPushButton::clicked, this, &TfrmExcelImport::next);
    connect(Button5, &QPushButton::clicked, this, &TfrmExcelImport::reject);
    // activated fires only when the user picks an item, not on the setCurrentIndex in openFile, so
    // choosing a sheet rereads it here; a failed read that was not cancelled sends the user back
    // to the file page.
    connect(ComboBox1, &QComboBox::activated, this, [this](int index) {
        if (!openSheet(index) && !m_cancelled) {
            ShowMess(QStringLiteral("请选择要导入的excel源文件！"), MessageKind::Information);
            enterStep(0);
        }
    });

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(ProgressBar1, 1);
    buttons->addStretch(0);
    buttons->addWidget(Button3);
    buttons->addWidget(Button4);
    buttons->addWidget(Button5);
    auto* line = new QFrame(this);
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Sunken);
    auto* main = new QVBoxLayout(this);
    main->addWidget(lblPage);
    main->addWidget(PageControl1, 1);
    main->addWidget(line);
    main->addLayout(buttons);
    resize(720, 500);
    DispFormPos(this, FormPlacement::ScreenCentre);
    // Starts on the file page, where showPage leaves Previous disabled.
    enterStep(0);
}

TfrmExcelImport::~TfrmExcelImport() = default;

void TfrmExcelImport::showPage(int page)
{
    PageControl1->setCurrentIndex(page);
    lblPage->setText(kPageCaptions.value(page));
    // Previous is enabled on every page except the first.
    Button3->setEnabled(page > 0);
}

void TfrmExcelImport::next()
{
    // Besides the disabled buttons, this guard stops a click handled inside progress's event
    // pumping from re-entering enterStep while openSheet or fillPreview is still running.
    if (m_busy)
        return;
    enterStep(m_step + 1);
}

void TfrmExcelImport::previous()
{
    if (m_busy)
        return;
    // Clamped at 0, so Previous on the first page stays there; going back to page 0 keeps the open
    // reader until Next reopens the file.
    enterStep(qMax(0, m_step - 1));
}

void TfrmExcelImport::enterStep(int step)
{
    // m_step is set before the work, so the recursive enterStep(0) after a failed open leaves it
    // at 0.
    m_step = step;
    switch (step) {
    case 0:
        showPage(0);
        Button4->setText(QStringLiteral("下一步"));
        break;
    case 1:
        // Example: Next on page 0 with an empty or non-existent file name calls enterStep(1);
        // openFile returns false, the message is shown and enterStep(0) returns to the first page.
        if (!openFile()) {
            // A cancel during the read means the dialog is already closing, so no message or page
            // change follows.
            if (m_cancelled)
                return;
            ShowMess(QStringLiteral("请选择要导入的excel源文件！"), MessageKind::Information);
            enterStep(0);
            return;
        }
        showPage(1);
        Button4->setText(QStringLiteral("下一步"));
        break;
    case 2:
        loadMapping();
        showPage(2);
        Button4->setText(QStringLiteral("下一步"));
        break;
    case 3:
        // The caption and page change before fillPreview, so the preview page and its progress bar
        // are visible while rows are collected.
        Button4->setText(QStringLiteral("完成"));
        showPage(3);
        fillPreview();
        break;
    default:
        // Next on the preview (labelled 完成) reaches here with step 4; when the write fails,
        // writeRows puts m_step back to 3, so the next click tries again.
        writeRows();
        break;
    }
}

bool TfrmExcelImport::openFile()
{
    const QString file = edtXlsFileName->text().trimmed();
    // Everything from the previous file is dropped first, with the model detached before m_sheet
    // is freed so the grid never reads a deleted table; any failure below leaves no sheet and an
    // empty sheet list.
    m_reader.reset();
    m_sheetModel->setTable(nullptr);
    m_sheet.reset();
    ComboBox1->clear();
    m_openSheet = -1;
    // A missing name or a path that is not an existing file fails without a message; enterStep
    // shows it.
    if (file.isEmpty() || !QFileInfo(file).isFile())
        return false;
    QString error;
    {
        WaitCursor wait;
        m_reader = SheetReader::open(file, &error);
    }
    if (!m_reader)
        return false;
    if (file != m_openFile)
        m_mappedSheet = -1;
    m_openFile = file;
    ComboBox1->addItems(m_reader->sheetNames());
    // Only the first sheet is read now; other sheets are read when chosen in ComboBox1.
    ComboBox1->setCurrentIndex(0);
    return openSheet(0);
}

bool TfrmExcelImport::openSheet(int index)
{
    if (!m_reader)
        return false;
    // The sheet is read into a new table and swapped in only on success, so a failed or cancelled
    // read from the combo box leaves the earlier sheet and its grid as they were.
    auto table = std::make_unique<SheetTable>();
    QString error;
    setBusy(true);
    bool ok;
    {
        WaitCursor wait;
        // The reader reports percent done through this callback, and its return value tells the
        // reader whether the user has cancelled.
        ok = m_reader->read(index, table.get(), &error, [this](int percent) { return progress(percent); });
    }
    setBusy(false);
    if (!ok)
        return false;
    // Detaching first keeps the model from pointing at the table that the move-assignment frees.
    m_sheetModel->setTable(nullptr);
    m_sheet = std::move(table);
    m_sheetModel->setTable(m_sheet.get());
    // The mapping combo now offers this sheet's headings.
    m_headings->setHeadings(m_sheet->headings);
    if (index != m_openSheet)
        m_mappedSheet = -1;
    m_openSheet = index;
    return true;
}

void TfrmExcelImport::loadMapping()
{
    // Coming back from the preview keeps the choices made for this sheet.
    if (m_mappedSheet == m_openSheet && m_mapping->rowCount() > 0)
        return;
    // Otherwise the stored mapping for the table is loaded, falling back to an empty list, and is
    // tied to the open sheet so a later return from the preview keeps the edits.
    m_mapping->setMapping(DmShow::ValueOr(Import::mapping(m_table), QList<ImportMapping>()));
    m_mappedSheet = m_openSheet;
}

void TfrmExcelImport::fillPreview()
{
    // setColumns also clears the rows, so each entry into the preview step rebuilds it from the
    // sheet and drops edits made there earlier.
    m_preview->setColumns(m_mapping->mapping());
    for (int c = 0; c < m_preview->columnCount(); ++c)
        DBGridEh3->setColumnWidth(c, 75);
    // Without a sheet the preview shows column headers only.
    if (!m_sheet)
        return;
    ImportCollector collector(m_table, m_mapping->mapping(), *m_sheet);
    setBusy(true);
    {
        WaitCursor wait;
        // Rows are collected kRowsPerStep at a time with a progress update after each chunk, so a
        // cancel is noticed within one chunk.
        while (!collector.finished() && !m_cancelled) {
            collector.step(kRowsPerStep);
            // The percentage is computed in 64 bits: with 30,000,000 of 40,000,000 rows done,
            // done*100 would overflow int, while this gives 75. An empty sheet counts as 100.
            if (!progress(collector.total() > 0 ? int(qint64(collector.done()) * 100 / collector.total()) : 100))
                break;
        }
    }
    setBusy(false);
    // After a cancel the dialog is closing, so the collected rows are discarded.
    if (m_cancelled)
        return;
    // The rows are shown even when a field failed; the message then names the failing heading.
    m_preview->setRows(collector.takeRows());
    if (collector.failed())
        ShowMess(QStringLiteral("字段“") + collector.failedHeading() + QStringLiteral("”出错，导入失败！"), MessageKind::Error);
}

void TfrmExcelImport::writeRows()
{
    // The rows go in in one transaction on a worker, so a large sheet keeps the window alive;
    // it is not stopped halfway.
    ImportOutcome out;
    // The mapping and rows are copied before the work starts, so the worker reads its own lists
    // rather than the live models.
    const QList<ImportMapping> mapping = m_mapping->mapping();
    const QList<ImportRow> rows = m_preview->rows();
    QString error;
    // The lambda always reports success and leaves its result in out; only a false return from
    // RunDatabaseWork, with its text in error, marks the import as failed here.
    if (!RunDatabaseWork(
            this, QStringLiteral("正在导入数据，请稍候…"),
            [&](WorkProgress& progress) {
                progress.beginStep(1, 1, QStringLiteral("写入 %1 行").arg(rows.size()));
                out = Import::write(m_table, mapping, rows);
                return true;
            },
            LongWorkCancel::No, &error)) {
        // The failure carries the text RunDatabaseWork returned, overriding whatever out held.
        out.kind = ImportOutcome::Failed;
        out.status = SqlStatus::failure(error);
    }
    QString message;
    // Only Written closes the dialog; every other outcome names the sheet row and field, so the
    // user can correct it in the preview.
    switch (out.kind) {
    case ImportOutcome::Written:
        ShowMess(QStringLiteral("导入非常成功，请检查资料表核对！"), MessageKind::Information);
        accept();
        return;
    case ImportOutcome::BadValue:
        // Row numbers are sheetRow values, the spreadsheet's own numbering, which the preview's
        // row headers also show.
        message = QStringLiteral("第%1行“%2”的值“%3”不正确，导入失败！").arg(out.sheetRow).arg(out.title, out.value);
        break;
    case ImportOutcome::BlankKey:
        message = QStringLiteral("第%1行的%2为空，导入失败！").arg(out.sheetRow).arg(out.title);
        break;
    case ImportOutcome::Repeated:
        message = QStringLiteral("%1“%2”在第%3行和第%4行重复，导入失败！")
                      .arg(out.title, out.value)
                      .arg(out.firstRow)
                      .arg(out.sheetRow);
        break;
    case ImportOutcome::Exists:
        message = QStringLiteral("%1“%2”已经存在（第%3行），导入失败！").arg(out.title, out.value).arg(out.sheetRow);
        break;
    case ImportOutcome::Failed:
        message = QStringLiteral("导入失败，请联系管理人员.....");
        break;
    }
    ShowMess(message, out.kind == ImportOutcome::Failed ? MessageKind::Error : MessageKind::Information);
    // Left at the preview step, so the next 完成 click reaches the default case and writes again.
    m_step = 3; // stays on the preview
}

bool TfrmExcelImport::progress(int percent)
{
    // Static, so the 50 ms throttle is shared by all calls: events are pumped at most about 20
    // times a second, which keeps long reads fast while repaints and the Cancel button still get
    // through.
    static QElapsedTimer sinceRepaint;
    ProgressBar1->setValue(qBound(0, percent, 100));
    // An invalid timer (first call) pumps at once.
    if (!sinceRepaint.isValid() || sinceRepaint.elapsed() > 50) {
        sinceRepaint.restart();
        QApplication::processEvents();
    }
    // The return value is how the reader and the collector learn of a cancel made during the
    // pumped events.
    return !m_cancelled;
}

void TfrmExcelImport::setBusy(bool on)
{
    m_busy = on;
    ProgressBar1->setValue(0);
    ProgressBar1->setVisible(on);
    // Disables every control that could start another read, change the page or edit a grid while
    // events are pumped; PageControl1 covers all the grids.
    for (QWidget* w : {static_cast<QWidget*>(Button1), static_cast<QWidget*>(Button2),
                       static_cast<QWidget*>(Button3), static_cast<QWidget*>(Button4),
                       static_cast<QWidget*>(ComboBox1), static_cast<QWidget*>(PageControl1)})
        w->setEnabled(!on);
    // Previous comes back only where showPage would enable it, so it stays off on the first page.
    if (!on)
        Button3->setEnabled(PageControl1->currentIndex() > 0);
}

void TfrmExcelImport::reject()
{
    // Cancelling while busy stops the work; the window closes once it has stopped.
    m_cancelled = true;
    // The flag is set before closing, so a read or preview loop that is still running lower in the
    // call stack sees it at its next progress call, and enterStep and the sheet combo's handler
    // then skip their messages and page changes.
    QDialog::reject();
}

void TfrmExcelImport::openSample()
{
    const QString sample = edtSamplePath->text();
    // A missing template gives a message instead of an attempt to open a file that does not exist.
    if (!QFileInfo(sample).isFile()) {
        ShowMess(QStringLiteral("例子Excel文件不存在，请检查！"), MessageKind::Information);
        return;
    }
    OpenWithProgram(sample);
}

void TfrmExcelImport::chooseFile()
{
    const QString current = edtXlsFileName->text().trimmed();
    // The chooser starts in the folder of the file already entered, or in the default folder when
    // the field is empty.
    const QString file = Prompts::instance().openFileName(this, QStringLiteral("请选择excel源文件"),
                                                          current.isEmpty() ? QString() : QFileInfo(current).absolutePath(),
                                                          SheetReader::fileFilter());
    if (!file.isEmpty())
        edtXlsFileName->setText(file);
}

void TfrmExcelImport::showPreviewMenu(const QPoint& pos)
{
    const QModelIndex at = DBGridEh3->indexAt(pos);
    // A click outside any cell falls back to the current cell's column, which is -1 when there is
    // none.
    m_menuColumn = at.isValid() ? at.column() : DBGridEh3->currentIndex().column();
    PopupMenu1->popup(DBGridEh3->viewport()->mapToGlobal(pos));
}

void TfrmExcelImport::batchChange()
{
    // selectedRows lists only rows selected whole, for example through the row headers; cells
    // picked one by one do not count.
    const QModelIndexList selected = DBGridEh3->selectionModel()->selectedRows();
    if (selected.isEmpty()) {
        ShowMess(QStringLiteral("请选中要更新的行，前面的固定行显示为箭头，") + "\n" + QStringLiteral("表示选中行！"),
                 MessageKind::Information);
        return;
    }
    // m_menuColumn is set each time the menu opens; -1 falls back to the current column, and no
    // column at all ends here.
    const int column = m_menuColumn >= 0 ? m_menuColumn : DBGridEh3->currentIndex().column();
    if (column < 0)
        return;
    TDLGeditCurList ask(this);
    DispFormPos(&ask, FormPlacement::OverMainWindow);
    // An empty answer counts as a cancel, so this cannot blank a column.
    if (ask.exec() != QDialog::Accepted || ask.value().isEmpty())
        return;
    // Every selected row gets the same value in the one column.
    for (const QModelIndex& row : selected)
        m_preview->setData(m_preview->index(row.row(), column), ask.value());
}

void TfrmExcelImport::deleteRows()
{
    const QModelIndexList selected = DBGridEh3->selectionModel()->selectedRows();
    // With no whole row selected, only the current row is removed, after confirmation.
    if (selected.isEmpty()) {
        const QModelIndex current = DBGridEh3->currentIndex();
        if (!current.isValid())
            return;
        if (ShowMess(QStringLiteral("真的要删除当前行吗？"), MessageKind::Confirmation) != Answer::Yes)
            return;
        m_preview->removeRowList({current.row()});
        return;
    }
    if (ShowMess(QStringLiteral("真的要删除当前选中的多行数据吗？"), MessageKind::Confirmation) != Answer::Yes)
        return;
    QList<int> rows;
    for (const QModelIndex& i : selected)
        rows << i.row();
    // removeRowList sorts and removes duplicates, so the order of the selection does not matter.
    m_preview->removeRowList(rows);
    // The selection is cleared so stale row numbers are not reused by the next menu action.
    DBGridEh3->clearSelection();
}
