/*
 * Supplies the warning text for a config.ini that was only partly read, and registers it as the
 * shared ConfigIni's handler.
 */
#include "app/configwarnings.h"
#include "data/configini.h"
#include "widgets/prompts.h"
#include <QDir>

namespace ConfigWarnings {

QString readInPartText(const QString& path)
{
    return QStringLiteral("配置文件“%1”超过 1 MB，系统只读取了它的前一部分。为免丢失其余内容，系统不会改写这个文件，"
                          "本次所做的设置（如所选的数据库）下次启动时不会记住！")
        .arg(QDir::toNativeSeparators(path));
}

void install()
{
    ConfigIni::setReadInPartHandler([](const QString& path) { ShowMess(readInPartText(path), MessageKind::Warning); });
}

}
