/*
 * A modal picture viewer. It receives a picture and the path it came from, and hands back a path
 * that depends on how the dialog closed. Loading replaces the picture and the path together,
 * clearing empties both, and output writes the picture in a chosen file type. Every change ends in
 * layoutPicture, which sizes the label from the zoom step and refreshes the three status panels.
 * keyPressEvent and an event filter on the scroll area and its viewport share one key handler, so
 * arrow and page keys scroll even when the scroll area has focus.
 */
#include "reference/imagedisp.h"
#include "widgets/liststatusbar.h"
#include "widgets/windowhelpers.h"
#include "widgets/prompts.h"
#include "widgets/toolicons.h"
#include <QAction>
#include <QContextMenuEvent>
#include <QFileInfo>
#include <QImageReader>
#include <QImageWriter>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QScrollArea>
#include <QScrollBar>
#include <QStyle>
#include <QToolBar>
#include <QVBoxLayout>
#include <cmath>

namespace {
// Zoom steps 1 to 15 index this table one-based. Step 9 is 1.0, so kActualStep shows the picture
// at its own size; step 10 is 150%.
constexpr double kFactors[15] = {0.05, 0.07, 0.1, 0.15, 0.2, 0.3, 0.5, 0.7, 1.0, 1.5, 2.0, 3.0, 5.0, 7.0, 10.0};
constexpr int kActualStep = 9;

// The extension a chosen output type forces on the file name.
QString withExtension(const QString& path, const QString& ext)
{
    QFileInfo info(path);
    const QString name = info.fileName();
    // Only what follows the last dot of the file name is replaced: "C:/pics/photo.old.jpg" with
    // ".bmp" gives "C:/pics/photo.old.bmp". A name with no dot, or whose only dot comes first,
    // keeps its whole name, so ".hidden" becomes ".hidden.bmp".
    const int dot = name.lastIndexOf('.');
    const QString base = dot > 0 ? name.left(dot) : name;
    // The folder is cut from the given string, not rebuilt, so its separators stay as they were
    // given.
    const QString folder = path.left(path.size() - name.size());
    return folder + base + ext;
}
}

TfrmImageDisp::TfrmImageDisp(QWidget* parent)
    : QDialog(parent)
{
    setObjectName("frmImageDisp");
    setWindowTitle(QStringLiteral("图像显示"));
    resize(760, 560);

    // addCommand connects each action to its slot. 保存 and 取消 get no slot here; they close the
    // dialog through accept and reject below, and that choice decides what resultPath returns.
    actLoad = addCommand("actLoad", QStringLiteral("载入"), &TfrmImageDisp::loadFile);
    actOutput = addCommand("actOutput", QStringLiteral("输出"), &TfrmImageDisp::outputFile);
    actClear = addCommand("actClear", QStringLiteral("清空"), &TfrmImageDisp::clearPicture);
    actSave = addCommand("actSave", QStringLiteral("保存"), nullptr);
    actCancel = addCommand("actCancel", QStringLiteral("取消"), nullptr);
    actZoomIn = addCommand("actZoomIn", QStringLiteral("放大"), &TfrmImageDisp::zoomIn);
    actZoomOut = addCommand("actZoomOut", QStringLiteral("缩小"), &TfrmImageDisp::zoomOut);
    actActual = addCommand("actActual", QStringLiteral("原始尺寸"), &TfrmImageDisp::actualSize);
    actFull = addCommand("actFull", QStringLiteral("全屏"), &TfrmImageDisp::fullView);
    connect(actSave, &QAction::triggered, this, &QDialog::accept);
    connect(actCancel, &QAction::triggered, this, &QDialog::reject);

    m_menu = new QMenuBar(this);
    QMenu* edit = m_menu->addMenu(QStringLiteral("编辑"));
    edit->addActions({actLoad, actOutput, actClear});
    edit->addSeparator();
    edit->addActions({actSave, actCancel});
    QMenu* zoom = m_menu->addMenu(QStringLiteral("缩放"));
    zoom->addActions({actZoomIn, actZoomOut, actActual, actFull});
    m_menu->addAction(QStringLiteral("退出"));

    // Pictures as on the other screens' toolbars.
    const QList<std::pair<QAction*, QIcon>> icons = {
        {actLoad, style()->standardIcon(QStyle::SP_DialogOpenButton)},
        {actOutput, style()->standardIcon(QStyle::SP_DialogSaveButton)},
        {actClear, style()->standardIcon(QStyle::SP_DialogResetButton)},
        {actSave, style()->standardIcon(QStyle::SP_DialogApplyButton)},
        {actCancel, style()->standardIcon(QStyle::SP_DialogCancelButton)},
        {actZoomIn, toolIcon(ToolIcon::ZoomIn)},
        {actZoomOut, toolIcon(ToolIcon::ZoomOut)},
        {actActual, toolIcon(ToolIcon::ActualSize)},
        {actFull, toolIcon(ToolIcon::FullView)},
    };
    for (const auto& [action, icon] : icons)
        action->setIcon(icon);

    m_tools = new QToolBar(this);
    m_tools->setObjectName("ToolBar1");
    m_tools->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    m_tools->setIconSize(QSize(22, 22));
    m_tools->addActions({actLoad, actOutput, actClear});
    m_tools->addSeparator();
    m_tools->addActions({actZoomIn, actZoomOut});
    // The toolbar shows a shorter label for original size, so it gets its own action with the same
    // icon and slot instead of reusing actActual.
    QAction* actualTool = m_tools->addAction(actActual->icon(), QStringLiteral("原始"));
    connect(actualTool, &QAction::triggered, this, &TfrmImageDisp::actualSize);
    m_tools->addAction(actFull);
    m_tools->addSeparator();
    m_tools->addActions({actSave, actCancel});

    m_view = new QLabel;
    m_view->setObjectName("Image1");
    m_view->setScaledContents(true);
    m_scroll = new QScrollArea(this);
    m_scroll->setObjectName("ScrollBox1");
    m_scroll->setWidget(m_view);
    m_scroll->setWidgetResizable(false);
    m_scroll->setAlignment(Qt::AlignCenter); // centred along a direction in which it fits
    m_scroll->setBackgroundRole(QPalette::Dark);
    m_scroll->setContextMenuPolicy(Qt::CustomContextMenu);
    // The menu is rebuilt on each request from the shared actions, so the enabled state of the
    // zoom actions shows there too.
    connect(m_scroll, &QWidget::customContextMenuRequested, this, [this](const QPoint& at) {
        QMenu menu(this);
        menu.addActions({actLoad, actOutput, actClear});
        menu.addSeparator();
        menu.addActions({actZoomIn, actZoomOut, actActual, actFull});
        menu.addSeparator();
        menu.addActions({actSave, actCancel});
        menu.exec(m_scroll->mapToGlobal(at));
    });
    // Both the scroll area and its viewport are filtered because either one can hold focus. The
    // filter lets handleKey see the keys before the scroll area's own key handling.
    m_scroll->installEventFilter(this);
    m_scroll->viewport()->installEventFilter(this);

    // the file, the picture's size, the zoom
    m_status = new ListStatusBar({{.stretch = 1}, {.minWidth = 90}, {.minWidth = 70}}, this);

    auto* lay = new QVBoxLayout(this);
    lay->setContentsMargins(0, 0, 0, 0);
    lay->setSpacing(0);
    lay->setMenuBar(m_menu);
    lay->addWidget(m_tools);
    lay->addWidget(m_scroll, 1);
    lay->addWidget(m_status);
    // Before any picture is set, this gives the label a 0x0 size and fills the status panels.
    layoutPicture();
}

QAction* TfrmImageDisp::addCommand(const QString& name, const QString& text, void (TfrmImageDisp::*slot)())
{
    auto* a = new QAction(text, this);
    a->setObjectName(name);
    if (slot)
        connect(a, &QAction::triggered, this, slot);
    return a;
}

// Out-of-range steps are clamped: step 0 gives 0.05 and step 20 gives 10.0.
double TfrmImageDisp::zoomFactor(int step) { return kFactors[qBound(1, step, 15) - 1]; }

QImage TfrmImageDisp::readPicture(const QString& path)
{
    QImageReader reader(path);
    // A PictureKind of 2 forces the JPEG decoder. Every other path lets the reader detect the
    // format from the file's bytes.
    if (PictureKind(path) == 2)
        reader.setFormat("jpeg"); // the extension decides, whatever the letter case
    else
        reader.setDecideFormatFromContent(true);
    QImage image = reader.read();
    // Pictures without alpha are converted to RGB32; pictures with an alpha channel keep their
    // format. A null image means the read failed.
    if (!image.isNull() && image.format() != QImage::Format_RGB32 && !image.hasAlphaChannel())
        image = image.convertToFormat(QImage::Format_RGB32);
    return image;
}

QString TfrmImageDisp::unreadableText(const QString& path)
{
    return QStringLiteral("读取文件：") + path + QStringLiteral("时发生错误！") + "\n"
        + QStringLiteral("该文件不是标准格式的文件，或者该文件已经被损坏！");
}

void TfrmImageDisp::setImage(const QString& path, const QImage& picture)
{
    // The given path is kept apart from m_path so that a cancelled dialog can hand it back
    // unchanged.
    m_givenPath = path;
    m_path = path;
    m_picture = picture;
    actualSize();
}

// Only 保存 accepts. Closing any other way, Escape included, leaves the dialog rejected, so the path
// that was handed in comes back.
QString TfrmImageDisp::resultPath() const { return result() == QDialog::Accepted ? m_path : m_givenPath; }

QString TfrmImageDisp::ShowImage(const QString& path, const QImage& picture)
{
    setImage(path, picture);
    DispFormPos(this, FormPlacement::Large);
    // The result is reset before exec so that an earlier 保存 on this dialog cannot carry over into
    // this run's resultPath.
    setResult(QDialog::Rejected);
    exec();
    return resultPath();
}

QString TfrmImageDisp::choose(QWidget* parent, const QString& path, const QImage& picture)
{
    // The dialog lives on the stack, so it is destroyed when choose returns.
    TfrmImageDisp dlg(parent);
    return dlg.ShowImage(path, picture);
}

QString TfrmImageDisp::panelText(int panel) const
{
    return m_status->text(panel);
}

void TfrmImageDisp::loadFile()
{
    // The file dialog opens in the current picture's folder.
    const QString file = Prompts::instance().openFileName(
        this, QStringLiteral("载入"), QFileInfo(m_path).absolutePath(),
        QStringLiteral("Image Files (*.bmp *.jpg *.jpeg);;Bitmap Files (*.jpg *.jpeg);;Bitmap Files (*.bmp)"));
    // A cancelled file dialog, or a path that is not an existing file, leaves the picture and path
    // unchanged.
    if (file.isEmpty() || !QFileInfo(file).isFile())
        return;
    const QImage image = readPicture(file);
    if (image.isNull()) {
        // The previous picture and its path stay together.
        ShowMess(unreadableText(file), MessageKind::Error);
        return;
    }
    m_path = file;
    m_picture = image;
    actualSize();
}

void TfrmImageDisp::outputFile()
{
    if (m_picture.isNull())
        return;
    const QStringList filters = {QStringLiteral("Bitmap Files (*.jpg *.jpeg)"), QStringLiteral("Bitmap Files (*.bmp)"),
                                 QStringLiteral("Bitmap Files (*.gif)")};
    // The index is used one-based: 1 is JPEG, 2 BMP, 3 GIF. It is clamped before it indexes the
    // tables, so choosing the BMP filter for "out.jpg" writes "out.bmp" in bmp format.
    int index = 1;
    QString file = Prompts::instance().saveFileName(this, QStringLiteral("输出"), QFileInfo(m_path).completeBaseName(),
                                                    filters, &index);
    if (file.isEmpty())
        return;
    static const char* const exts[] = {".jpg", ".bmp", ".gif"};
    static const char* const formats[] = {"jpeg", "bmp", "gif"};
    index = qBound(1, index, 3);
    file = withExtension(file, QString::fromLatin1(exts[index - 1]));
    const QByteArray format = formats[index - 1];
    // Whether GIF can be written depends on the installed image plugins, so the format is checked
    // before any write.
    if (!QImageWriter::supportedImageFormats().contains(format)) {
        ShowMess(QStringLiteral("本机不能写入 GIF 格式的图片文件，请选择 JPG 或 BMP 格式输出！"), MessageKind::Information);
        return;
    }
    // The picture is always written in the chosen type, so the file holds what its name says.
    QImageWriter writer(file, format);
    if (!writer.write(m_picture))
        ShowMess(QStringLiteral("写入文件：") + file + QStringLiteral("时发生错误！"), MessageKind::Error);
}

void TfrmImageDisp::clearPicture()
{
    // Clearing also empties the path, so after 保存 the result path is empty.
    m_picture = QImage();
    m_path.clear();
    actualSize();
}

void TfrmImageDisp::zoomIn()
{
    // Step 15 is the largest. Zoom-in is disabled on reaching it and enabled again by any zoom
    // out.
    if (m_step >= 15)
        return;
    ++m_step;
    actZoomIn->setEnabled(m_step < 15);
    actZoomOut->setEnabled(true);
    layoutPicture();
}

void TfrmImageDisp::zoomOut()
{
    // Step 1 is the smallest. Zoom-out is disabled on reaching it and enabled again by any zoom
    // in.
    if (m_step <= 1)
        return;
    --m_step;
    actZoomOut->setEnabled(m_step > 1);
    actZoomIn->setEnabled(true);
    layoutPicture();
}

void TfrmImageDisp::actualSize()
{
    // Both zoom actions are enabled because step 9 lies inside the range.
    m_step = kActualStep;
    actZoomIn->setEnabled(true);
    actZoomOut->setEnabled(true);
    layoutPicture();
}

void TfrmImageDisp::fullView()
{
    // Entering twice would overwrite the saved normal geometry with the full-screen one.
    if (m_full)
        return;
    m_full = true;
    m_normalGeometry = geometry();
    m_menu->hide();
    m_tools->hide();
    m_status->hide();
    m_scroll->setFrameShape(QFrame::NoFrame);
    // The scroll bars are hidden, but the keys in handleKey still move them.
    m_scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setWindowState(windowState() | Qt::WindowFullScreen);
    actualSize();
}

void TfrmImageDisp::leaveFullView()
{
    if (!m_full)
        return;
    m_full = false;
    setWindowState(windowState() & ~Qt::WindowFullScreen);
    // Without a saved geometry, the window keeps whatever size it has on leaving full screen.
    if (m_normalGeometry.isValid())
        setGeometry(m_normalGeometry);
    m_menu->show();
    m_tools->show();
    m_status->show();
    m_scroll->setFrameShape(QFrame::StyledPanel);
    m_scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    m_scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    actualSize();
}

void TfrmImageDisp::layoutPicture()
{
    const double factor = zoomFactor(m_step);
    // The label scales its full-size pixmap to this fixed size. A 400x300 picture at step 10 (1.5)
    // gets a 600x450 label; a null picture gives 0x0.
    const QSize size = m_picture.isNull() ? QSize(0, 0)
                                          : QSize(int(std::lround(m_picture.width() * factor)),
                                                  int(std::lround(m_picture.height() * factor)));
    m_view->setPixmap(m_picture.isNull() ? QPixmap() : QPixmap::fromImage(m_picture));
    m_view->setFixedSize(size);
    updateStatus();
}

void TfrmImageDisp::updateStatus()
{
    // Panel 0 shows the path, panel 1 the picture's width x height, and panel 2 the zoom rounded
    // to a whole percent; step 1 shows "5%".
    m_status->setText(0, m_path);
    m_status->setText(1, QString::number(m_picture.width()) + "x" + QString::number(m_picture.height()));
    m_status->setText(2, QString::number(std::lround(zoomFactor(m_step) * 100)) + "%");
}

void TfrmImageDisp::showEvent(QShowEvent* e)
{
    QDialog::showEvent(e);
    // Only shows started by the program, such as exec, reset the zoom and give the scroll area
    // focus. A show from the window system, such as restoring from minimized, keeps the current
    // zoom.
    if (!e->spontaneous()) {
        actualSize();
        m_scroll->setFocus();
    }
}

bool TfrmImageDisp::handleKey(QKeyEvent* e)
{
    switch (e->key()) {
    // Backspace, slash and space return the picture to 100%.
    case Qt::Key_Backspace:
    case Qt::Key_Slash:
    case Qt::Key_Space:
        actualSize();
        return true;
    case Qt::Key_Escape:
        // Escape first leaves full view. Outside full view it is not handled here, so it reaches
        // QDialog, which rejects.
        if (m_full) {
            leaveFullView();
            return true;
        }
        return false;
    case Qt::Key_PageUp:
    case Qt::Key_PageDown:
        // Page keys move the vertical scroll bar by a page and arrow keys by a single step. This
        // also works in full view, where the bars are hidden.
        m_scroll->verticalScrollBar()->triggerAction(e->key() == Qt::Key_PageUp ? QAbstractSlider::SliderPageStepSub
                                                                                : QAbstractSlider::SliderPageStepAdd);
        return true;
    case Qt::Key_Up:
    case Qt::Key_Down:
        m_scroll->verticalScrollBar()->triggerAction(e->key() == Qt::Key_Up ? QAbstractSlider::SliderSingleStepSub
                                                                            : QAbstractSlider::SliderSingleStepAdd);
        return true;
    case Qt::Key_Left:
    case Qt::Key_Right:
        m_scroll->horizontalScrollBar()->triggerAction(e->key() == Qt::Key_Left
                                                           ? QAbstractSlider::SliderSingleStepSub
                                                           : QAbstractSlider::SliderSingleStepAdd);
        return true;
    default:
        return false;
    }
}

void TfrmImageDisp::keyPressEvent(QKeyEvent* e)
{
    if (!handleKey(e))
        QDialog::keyPressEvent(e);
}

bool TfrmImageDisp::eventFilter(QObject* watched, QEvent* e)
{
    // Returning true stops the key at the scroll area or viewport.
    if (e->type() == QEvent::KeyPress && handleKey(static_cast<QKeyEvent*>(e)))
        return true;
    return QDialog::eventFilter(watched, e);
}
