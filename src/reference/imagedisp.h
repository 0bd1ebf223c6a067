#pragma once
#include <QDialog>
#include <QImage>

class QAction;
class ListStatusBar;
class QLabel;
class QMenuBar;
class QScrollArea;
class QToolBar;

// "图像显示": looks at a photo, loads another picture file, zooms, shows full screen,
// writes the picture to a file, clears it. The result is the chosen file's path.
class TfrmImageDisp : public QDialog {
    Q_OBJECT
public:
    explicit TfrmImageDisp(QWidget* parent = nullptr);

    // Shows the picture modally; returns the current path after "保存", else `path`.
    QString ShowImage(const QString& path, const QImage& picture);
    // Creates the window, runs ShowImage and frees it.
    static QString choose(QWidget* parent, const QString& path, const QImage& picture);

    // Reads a picture file: ".jpg"/".jpeg" (any case) as JPEG, anything else in its own format.
    // Returns a null image when the file cannot be read.
    static QImage readPicture(const QString& path);
    // The message for a file that cannot be read.
    static QString unreadableText(const QString& path);

    // Sets the path and picture without running the window (ShowImage does this first).
    void setImage(const QString& path, const QImage& picture);
    QString resultPath() const; // current path after "保存", the given path otherwise
    QString currentPath() const { return m_path; }
    const QImage& picture() const { return m_picture; }
    int zoomStep() const { return m_step; }
    bool isFullView() const { return m_full; }
    QString panelText(int panel) const;
    static double zoomFactor(int step);

    // Commands of the menu, toolbar and context menu.
    void loadFile();
    void outputFile();
    void clearPicture();
    void zoomIn();
    void zoomOut();
    void actualSize();
    void fullView();
    void leaveFullView();

protected:
    void showEvent(QShowEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    QAction* addCommand(const QString& name, const QString& text, void (TfrmImageDisp::*slot)());
    bool handleKey(QKeyEvent* e);
    void layoutPicture();
    void updateStatus();

    QMenuBar* m_menu;
    QToolBar* m_tools;
    QScrollArea* m_scroll;
    QLabel* m_view;
    ListStatusBar* m_status;
    QAction* actLoad;
    QAction* actOutput;
    QAction* actClear;
    QAction* actSave;
    QAction* actCancel;
    QAction* actZoomIn;
    QAction* actZoomOut;
    QAction* actActual;
    QAction* actFull;

    QString m_givenPath;
    QString m_path;
    QImage m_picture;
    int m_step = 9;
    bool m_full = false;
    QRect m_normalGeometry;
};
