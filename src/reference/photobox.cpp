/*
 * Shows one photo in a fixed 102x100 label and keeps three things in step: the picture, its path
 * and the bytes an editor stores. setStored fills them from saved data, setFile fills them from a
 * picture file, clear empties all three, and showPicture draws the picture either stretched or
 * with its proportions kept. The button, the context menu and a double click all lead to choose,
 * which opens the image viewer and acts on the path it returns.
 */
#include "reference/photobox.h"
#include "reference/imagedisp.h"
#include "widgets/dialogbuttons.h"
#include "widgets/prompts.h"
#include "widgets/windowhelpers.h"
#include <QBuffer>
#include <QEvent>
#include <QFile>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
const QSize kPhotoSize(102, 100);
}

PhotoBox::PhotoBox(Storage storage, QWidget* parent) : QWidget(parent), m_storage(storage)
{
    Image1 = new QLabel(this);
    Image1->setObjectName("Image1");
    Image1->setFixedSize(kPhotoSize);
    Image1->setScaledContents(true);
    Image1->setFrameShape(QFrame::Box);
    Image1->setAlignment(Qt::AlignCenter);
    Image1->setToolTip(QStringLiteral("最佳大小：(102*100)"));
    Image1->setContextMenuPolicy(Qt::CustomContextMenu);
    Image1->installEventFilter(this);
    btnLoadImage = NamedButton(this, "btnLoadImage", QStringLiteral("载入图片"));
    btnClearImage = NamedButton(this, "btnClearImage", QStringLiteral("清空显示"));
    connect(btnLoadImage, &QPushButton::clicked, this, &PhotoBox::choose);
    connect(btnClearImage, &QPushButton::clicked, this, &PhotoBox::clear);
    connect(Image1, &QWidget::customContextMenuRequested, this, [this](const QPoint& at) {
        QMenu menu(this);
        menu.addAction(btnLoadImage->text(), this, &PhotoBox::choose);
        menu.addAction(btnClearImage->text(), this, &PhotoBox::clear);
        menu.exec(Image1->mapToGlobal(at));
    });
    auto* lay = new QVBoxLayout(this);
    lay->setContentsMargins(0, 0, 0, 0);
    lay->addWidget(Image1, 0, Qt::AlignHCenter);
    lay->addWidget(btnLoadImage);
    lay->addWidget(btnClearImage);
    lay->addStretch();
}

void PhotoBox::setKeepAspect(bool on)
{
    m_keepAspect = on;
    // Stretching is done by the label's own scaling. Keeping proportions turns that off, and
    // showPicture scales the picture instead.
    Image1->setScaledContents(!on);
    showPicture();
}

QString PhotoBox::fileName() const
{
    // Both separators count, so "D:\photos\a.jpg" and "D:/photos/a.jpg" both give "a.jpg".
    const int cut = qMax(m_path.lastIndexOf('/'), m_path.lastIndexOf('\\'));
    return cut >= 0 ? m_path.mid(cut + 1) : m_path;
}

void PhotoBox::showPicture()
{
    if (m_picture.isNull()) {
        Image1->setPixmap(QPixmap());
        return;
    }
    const QImage shown = m_keepAspect
        ? m_picture.scaled(Image1->contentsRect().size(), Qt::KeepAspectRatio, Qt::SmoothTransformation)
        : m_picture;
    Image1->setPixmap(QPixmap::fromImage(shown));
}

void PhotoBox::clear()
{
    m_picture = QImage();
    m_path.clear();
    m_bytes.clear();
    showPicture();
}

void PhotoBox::setStored(const QString& path, const QByteArray& bytes)
{
    // Clearing first means bytes that cannot be decoded leave an empty box, not the previous
    // photo.
    clear();
    QImage image;
    // FileBytes data is a whole picture file, so its format is detected. Encoded bytes are decoded
    // as BMP or JPEG according to the path's PictureKind; any other kind shows nothing.
    if (m_storage == FileBytes) {
        image = QImage::fromData(bytes);
    } else {
        const int kind = PictureKind(path);
        if (kind == 1 || kind == 2)
            image = QImage::fromData(bytes, kind == 1 ? "BMP" : "JPEG");
    }
    if (image.isNull())
        return;
    m_picture = image;
    m_path = path;
    m_bytes = bytes; // an unchanged photo is written back as it was
    showPicture();
}

bool PhotoBox::setFile(const QString& path)
{
    const QImage image = TfrmImageDisp::readPicture(path);
    QFile file(path);
    // The file is opened only for FileBytes. A failed read or a failed open shows the viewer's
    // unreadable-file message.
    if (image.isNull() || (m_storage == FileBytes && !file.open(QIODevice::ReadOnly))) {
        ShowMess(TfrmImageDisp::unreadableText(path), MessageKind::Error);
        return false;
    }
    QByteArray bytes;
    if (m_storage == FileBytes) {
        bytes = file.readAll();
    } else if (const int kind = PictureKind(path); kind == 1 || kind == 2) {
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        image.save(&buffer, kind == 1 ? "BMP" : "JPEG");
    }
    m_picture = image;
    m_path = path;
    m_bytes = bytes;
    showPicture();
    return true;
}

void PhotoBox::choose()
{
    const QString path = TfrmImageDisp::choose(window(), m_path, m_picture);
    // The viewer returns the given path unless 保存 was chosen, so cancelling, or saving without a
    // change, does nothing. A cleared viewer returns an empty path.
    if (path == m_path)
        return;
    if (path.isEmpty())
        clear();
    else
        setFile(path);
}

bool PhotoBox::eventFilter(QObject* watched, QEvent* e)
{
    // A double click on the picture opens the viewer and is consumed there.
    if (watched == Image1 && e->type() == QEvent::MouseButtonDblClick) {
        choose();
        return true;
    }
    return QWidget::eventFilter(watched, e);
}
