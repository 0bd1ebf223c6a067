/*
 * Checks two things ProgramLook provides. installTranslations must make Qt's own dialog and
 * message-box texts Chinese and switch the default locale. createStyle must mask password and
 * masked text input with one star per character. The masked-input test reaches the modal
 * QInputDialog of DesktopPrompts::getText through a zero-delay timer that fires once the dialog's
 * event loop runs.
 */
#include "widgets/programlook.h"
#include "widgets/prompts.h"
#include "testenv.h"
#include <QApplication>
#include <QInputDialog>
#include <QTimer>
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
        // The default locale is read right after installing and restored at once, so the Chinese
        // default does not carry over into later tests.
        const QLocale before;
        QTranslator* translator = ProgramLook::installTranslations(*qApp);
        const QLocale::Language language = QLocale().language();
        QLocale::setDefault(before);
        QVERIFY2(translator, "Qt's Chinese translations are missing");
        QMessageBox box;
        box.setStandardButtons(QMessageBox::Ok | QMessageBox::Cancel);
        // Texts are read while the translator is installed, but compared only after it is removed
        // and deleted, so a failing QCOMPARE, which returns early, cannot leave it installed.
        const QString cancel = box.button(QMessageBox::Cancel)->text();
        const QString lookIn = QCoreApplication::translate("QFileDialog", "Look in:");
        QApplication::removeTranslator(translator);
        delete translator;
        QCOMPARE(cancel, QStringLiteral("取消"));
        QCOMPARE(language, QLocale::Chinese);
        QVERIFY2(lookIn != "Look in:", qPrintable(lookIn));
    }

    // Under the program's style, three typed characters must show as three stars.
    void passwordShowsStars()
    {
        std::unique_ptr<QStyle> style(ProgramLook::createStyle());
        QLineEdit edit;
        edit.setStyle(style.get());
        edit.setEchoMode(QLineEdit::Password);
        edit.setText("ab1");
        QCOMPARE(edit.displayText(), QString("***"));
    }

    // A masked text input (the restore password) shows a star for each character typed.
    void maskedTextInputShowsStars()
    {
        std::unique_ptr<QStyle> style(ProgramLook::createStyle());
        QString shown;
        // Fires once getText has opened its modal dialog, which is then the active modal widget.
        QTimer::singleShot(0, [&] {
            auto* dialog = qobject_cast<QInputDialog*>(QApplication::activeModalWidget());
            QVERIFY(dialog);
            auto* edit = dialog->findChild<QLineEdit*>();
            // The style is set on the line edit alone; the unique_ptr keeps it alive until after
            // getText returns and the dialog is gone.
            edit->setStyle(style.get());
            QTest::keyClicks(edit, "48");
            shown = edit->displayText();
            shot(dialog, "restore-password");
            dialog->accept();
        });
        DesktopPrompts prompts;
        QString typed;
        // The last argument asks for masked input; accepting the dialog makes getText return true
        // and put the typed text into typed.
        QVERIFY(prompts.getText(nullptr, QStringLiteral("密码提示"), QStringLiteral("请输入恢复密码"), &typed, true));
        QCOMPARE(typed, QString("48"));
        QCOMPARE(shown, QString("**"));
    }
};

HEWU_TEST(TestProgramLook)
#include "test_programlook.moc"
