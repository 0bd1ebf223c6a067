#include "widgets/programlook.h"
#include "testenv.h"
#include <QApplication>
#include <QLocale>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QStyle>
#include <QTest>
#include <QTranslator>
#include <memory>

class TestProgramLook : public QObject {
    Q_OBJECT
private slots:
    // Qt's standard dialogs and message box buttons speak Chinese, as the rest of the program.
    void standardDialogsAreChinese()
    {
        const QLocale before;
        QTranslator* translator = ProgramLook::installTranslations(*qApp);
        const QLocale::Language language = QLocale().language();
        QLocale::setDefault(before);
        QVERIFY2(translator, "Qt's Chinese translations are missing");
        QMessageBox box;
        box.setStandardButtons(QMessageBox::Ok | QMessageBox::Cancel);
        const QString cancel = box.button(QMessageBox::Cancel)->text();
        const QString lookIn = QCoreApplication::translate("QFileDialog", "Look in:");
        QApplication::removeTranslator(translator);
        delete translator;
        QCOMPARE(cancel, QStringLiteral("取消"));
        QCOMPARE(language, QLocale::Chinese);
        QVERIFY2(lookIn != "Look in:", qPrintable(lookIn));
    }

    void passwordShowsStars()
    {
        std::unique_ptr<QStyle> style(ProgramLook::createStyle());
        QLineEdit edit;
        edit.setStyle(style.get());
        edit.setEchoMode(QLineEdit::Password);
        edit.setText("ab1");
        QCOMPARE(edit.displayText(), QString("***"));
    }
};

HEWU_TEST(TestProgramLook)
#include "test_programlook.moc"
