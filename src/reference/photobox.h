#pragma once
#include <QByteArray>
#include <QImage>
#include <QWidget>

class QLabel;
class QPushButton;

// A person's photo in an editor: the picture (Image1) with "载入图片" and "清空显示" below it,
// the same two commands in its context menu, a double click loads. Loading goes through the
// image viewer. The editor stores fileName() and bytes().
class PhotoBox : public QWidget {
    Q_OBJECT
public:
    // How a loaded picture file becomes the stored bytes: Encoded writes a bitmap for ".bmp"
    // and a JPEG for ".jpg"/".jpeg" (nothing for other files); FileBytes keeps the file as it is.
    enum Storage { Encoded, FileBytes };
    PhotoBox(Storage storage, QWidget* parent = nullptr);

    // Shows a stored photo; nothing when the bytes make no picture.
    void setStored(const QString& path, const QByteArray& bytes);
    // Takes a picture file; false (after the message) when it cannot be read.
    bool setFile(const QString& path);
    // "载入图片": the image viewer with the current photo; a new path loads, an empty one clears.
    void choose();
    // "清空显示".
    void clear();
    // Stretched (the default) or scaled with its proportions kept.
    void setKeepAspect(bool on);

    QString path() const { return m_path; }
    QString fileName() const; // the path without its folder
    const QImage& picture() const { return m_picture; }
    QByteArray bytes() const { return m_bytes; }

    QLabel* Image1;
    QPushButton* btnLoadImage;
    QPushButton* btnClearImage;

protected:
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    void showPicture();

    Storage m_storage;
    bool m_keepAspect = false;
    QString m_path;
    QImage m_picture;
    QByteArray m_bytes;
};
