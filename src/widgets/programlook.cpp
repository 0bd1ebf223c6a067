/*
 * Sets, once at start-up, the default Chinese locale, Qt's Chinese translations and a proxy style
 * on the desktop's style that changes only the password character.
 */
#include "widgets/programlook.h"
#include <QApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QProxyStyle>
#include <QTranslator>

namespace {
class ProgramStyle : public QProxyStyle {
public:
    using QProxyStyle::QProxyStyle;

    int styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                  QStyleHintReturn* returnData) const override
    {
        // Password line edits draw an asterisk for each character instead of the style's own mark.
        if (hint == SH_LineEdit_PasswordCharacter)
            return '*';
        return QProxyStyle::styleHint(hint, option, widget, returnData);
    }
};
}

namespace ProgramLook {

QTranslator* installTranslations(QApplication& app)
{
    // Dates, month names and file types in the standard dialogs follow the same language.
    const QLocale chinese(QLocale::Chinese, QLocale::China);
    // The default locale is set even when the translation files turn out to be missing.
    QLocale::setDefault(chinese);
    auto* translator = new QTranslator(&app);
    if (!translator->load(chinese, "qtbase", "_", QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
        // The translator that failed to load is deleted here, so the caller gets nullptr and
        // nothing is installed.
        delete translator;
        qWarning("Qt's Chinese translations (qtbase_zh_CN.qm) are not installed");
        return nullptr;
    }
    app.installTranslator(translator);
    return translator;
}

QStyle* createStyle() { return new ProgramStyle; } // on the desktop's own style

void install(QApplication& app)
{
    // The result is ignored: without the translation files the program still starts, with Qt's
    // untranslated texts.
    installTranslations(app);
    QApplication::setStyle(createStyle());
}

}
