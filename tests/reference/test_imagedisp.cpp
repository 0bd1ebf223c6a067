/*
 * Drives the picture viewer window through its named actions and keys, then checks what it shows
 * and what path it hands back. Each test creates a TestEnv first. Its prompts object supplies the
 * canned file-dialog and filter answers and records every message shown. The viewer gets a
 * starting picture through setImage, is shown, and is then worked with trigger. Results are read
 * back through zoomStep, panelText, picture, currentPath and resultPath, or, for the modal run,
 * from the return value of choose.
 */
#include "widgets/windowhelpers.h"
#include "reference/imagedisp.h"
#include "testenv.h"
#include <QAction>
#include <QFile>
#include <QImageReader>
#include <QImageWriter>
#include <QLabel>
#include <QStatusBar>
#include <QTest>
#include <QToolBar>
#include <QTimer>

namespace {
// A solid red picture. The default 10x8 is the actual size that the zoom, status panel and output
// checks expect.
QImage sample(int w = 10, int h = 8)
{
    QImage img(w, h, QImage::Format_RGB32);
    img.fill(QColor(200, 30, 30));
    return img;
}

// QVERIFY2 returns only from this helper. A missing action therefore records a failure while the
// calling test carries on past the call.
void trigger(TfrmImageDisp& v, const char* name)
{
    auto* a = v.findChild<QAction*>(name);
    QVERIFY2(a, name);
    a->trigger();
}

// Reads whether the named action is currently enabled. The action is looked up by object name,
// like trigger does.
bool enabled(TfrmImageDisp& v, const char* name) { return v.findChild<QAction*>(name)->isEnabled(); }
}

class TestImageDisp : public QObject {
    Q_OBJECT
private slots:
    // Each row pairs a path with the kind number PictureKind should give. The extension is matched
    // in any letter case, and the dotted-folder and no-extension rows expect 0 when only a folder
    // or the bare word carries the extension.
    void pictureKind_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("kind");
        QTest::newRow("bmp") << "c:/a/photo.bmp" << 1;
        QTest::newRow("BMP upper") << "PHOTO.BMP" << 1;
        QTest::newRow("jpg") << "/tmp/x.jpg" << 2;
        QTest::newRow("Jpeg mixed") << "x.JpEg" << 2;
        QTest::newRow("gif") << "x.GIF" << 3;
        QTest::newRow("png") << "x.png" << 0;
        QTest::newRow("no extension") << "bmp" << 0;
        QTest::newRow("dotted folder") << "/tmp/a.jpg/photo" << 0;
        QTest::newRow("empty") << "" << 0;
    }
    void pictureKind()
    {
        QFETCH(QString, name);
        QFETCH(int, kind);
        QCOMPARE(PictureKind(name), kind);
    }

    // The toolbar shows a picture with each caption, as the other screens' toolbars do.
    void toolbarButtonsHavePictures()
    {
        TestEnv env;
        TfrmImageDisp v;
        auto* bar = v.findChild<QToolBar*>("ToolBar1");
        QVERIFY(bar);
        QCOMPARE(bar->toolButtonStyle(), Qt::ToolButtonTextUnderIcon);
        for (QAction* a : bar->actions())
            if (!a->isSeparator())
                QVERIFY2(!a->icon().isNull(), qPrintable(a->text()));
    }

    void zoomStepsStopAtBothEnds()
    {
        TestEnv env;
        TfrmImageDisp v;
        v.setImage("a.bmp", sample());
        v.show();
        QCOMPARE(v.zoomStep(), 9);
        QCOMPARE(v.panelText(1), QString("10x8"));
        QCOMPARE(v.panelText(2), QString("100%"));
        // Ten presses from step 9, but only six steps remain. The zoom stops at step 15 (1000%),
        // and QAction::trigger does nothing once the action is disabled, so the last presses are
        // ignored.
        for (int i = 0; i < 10; ++i)
            trigger(v, "actZoomIn");
        QCOMPARE(v.zoomStep(), 15);
        QCOMPARE(v.panelText(2), QString("1000%"));
        QVERIFY(!enabled(v, "actZoomIn"));
        QVERIFY(enabled(v, "actZoomOut"));
        // At 1000% the label is ten times the 10x8 picture.
        QCOMPARE(v.findChild<QLabel*>("Image1")->size(), QSize(100, 80));
        // Twenty presses walk from 15 down to step 1, shown as 5%. The surplus presses again hit a
        // disabled action.
        for (int i = 0; i < 20; ++i)
            trigger(v, "actZoomOut");
        QCOMPARE(v.zoomStep(), 1);
        QCOMPARE(v.panelText(2), QString("5%"));
        QCOMPARE(v.findChild<QLabel*>("Image1")->size(), QSize(1, 0)); // 0.5 rounds up, 0.4 down
        QVERIFY(!enabled(v, "actZoomOut"));
        QVERIFY(enabled(v, "actZoomIn"));
        // Space shows the actual size again
        QTest::keyClick(&v, Qt::Key_Space);
        // Step 9 is the 100% step the viewer starts on.
        QCOMPARE(v.zoomStep(), 9);
        QVERIFY(enabled(v, "actZoomOut"));

        // full screen shows the actual size; Esc brings the bars back and keeps the window open
        trigger(v, "actZoomIn");
        // The zoom-in just before this moves the zoom off step 9. Reading step 9 in full view
        // therefore shows that full screen resets the zoom.
        trigger(v, "actFull");
        QVERIFY(v.isFullView());
        QCOMPARE(v.zoomStep(), 9);
        QVERIFY(!v.findChild<QStatusBar*>()->isVisible());
        QTest::keyClick(&v, Qt::Key_Escape);
        QVERIFY(!v.isFullView());
        QVERIFY(v.isVisible());
        QVERIFY(v.findChild<QStatusBar*>()->isVisible());
    }

    // Loads a JPEG whose name has an upper-case extension. The file's path then shows in panel 0
    // and as currentPath. Cancel must still return the path the viewer was opened with, not the
    // loaded one.
    void loadThenCancelKeepsCallersPath()
    {
        TestEnv env;
        const QString file = env.dir() + "photo.JPG"; // upper-case extension, JPEG content
        QVERIFY(sample(12, 7).save(file, "JPEG"));
        TfrmImageDisp v;
        v.setImage("old.bmp", sample());
        v.show();
        env.prompts.fileAnswers << file;
        trigger(v, "actLoad");
        QCOMPARE(v.currentPath(), file);
        QCOMPARE(v.picture().size(), QSize(12, 7));
        QCOMPARE(v.panelText(0), file);
        shot(&v, "imagedisp");
        trigger(v, "actCancel");
        QCOMPARE(v.resultPath(), QString("old.bmp"));
    }

    void loadThenSaveReturnsNewPath()
    {
        TestEnv env;
        const QString file = env.dir() + "p.bmp";
        QVERIFY(sample().save(file, "BMP"));
        env.prompts.fileAnswers << file;
        // through the modal run, as the editors call it
        QTimer::singleShot(0, [] {
            auto* v = qobject_cast<TfrmImageDisp*>(QApplication::activeModalWidget());
            QVERIFY(v);
            trigger(*v, "actLoad");
            trigger(*v, "actSave");
        });
        QCOMPARE(TfrmImageDisp::choose(nullptr, "old.bmp", QImage()), file);
    }

    // Clearing leaves a null picture, shown as 0x0. Saving then returns an empty path rather than
    // the starting one.
    void clearThenSaveReturnsEmpty()
    {
        TestEnv env;
        TfrmImageDisp v;
        v.setImage("old.bmp", sample());
        v.show();
        trigger(v, "actClear");
        QVERIFY(v.picture().isNull());
        QCOMPARE(v.panelText(1), QString("0x0"));
        trigger(v, "actSave");
        QCOMPARE(v.resultPath(), QString());
    }

    // The file has a .jpg name but text content. Loading it must raise a kind-3 prompt with the
    // read-error text and keep both the old picture and the old path.
    void unreadableFileKeepsPreviousPicture()
    {
        TestEnv env;
        const QString bad = env.dir() + "broken.jpg";
        QFile f(bad);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("this is not a picture");
        f.close();
        TfrmImageDisp v;
        v.setImage("old.bmp", sample());
        v.show();
        env.prompts.fileAnswers << bad;
        trigger(v, "actLoad");
        const QString text = "读取文件：" + bad + "时发生错误！\n该文件不是标准格式的文件，或者该文件已经被损坏！";
        QCOMPARE(env.prompts.kindOf(text), 3);
        QCOMPARE(v.picture().size(), QSize(10, 8));
        QCOMPARE(v.currentPath(), QString("old.bmp"));
    }

    void outputForcesChosenType_data()
    {
        QTest::addColumn<int>("filter");
        QTest::addColumn<QString>("written");
        QTest::addColumn<QByteArray>("format");
        QTest::newRow("jpg") << 1 << "out.jpg" << QByteArray("jpeg");
        QTest::newRow("bmp") << 2 << "out.bmp" << QByteArray("bmp");
        QTest::newRow("gif") << 3 << "out.gif" << QByteArray("gif");
    }
    void outputForcesChosenType()
    {
        QFETCH(int, filter);
        QFETCH(QString, written);
        QFETCH(QByteArray, format);
        TestEnv env;
        TfrmImageDisp v;
        v.setImage("a.bmp", sample());
        v.show();
        // The dialog answers out.png, but the chosen filter decides the type. The file is expected
        // under the filter's extension, and QImageReader checks its actual content format.
        env.prompts.fileAnswers << env.dir() + "out.png";
        env.prompts.filterAnswers << filter;
        trigger(v, "actOutput");
        const QString path = env.dir() + written;
        // If this Qt build cannot write the format, the test expects no file and exactly one
        // message naming GIF instead of a written picture.
        if (!QImageWriter::supportedImageFormats().contains(format)) {
            QVERIFY(!QFile::exists(path));
            QCOMPARE(env.prompts.messages.size(), 1);
            QVERIFY(env.prompts.messages[0].text.contains("GIF"));
            return;
        }
        QVERIFY(env.prompts.messages.isEmpty());
        QImageReader reader(path);
        QCOMPARE(reader.format(), format);
        QCOMPARE(reader.size(), QSize(10, 8));
    }
};

HEWU_TEST(TestImageDisp)
#include "test_imagedisp.moc"
