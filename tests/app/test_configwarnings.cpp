#include "app/configwarnings.h"
#include "data/configini.h"
#include "testenv.h"
#include <QFile>
#include <QTest>

class TestConfigWarnings : public QObject {
    Q_OBJECT
private slots:
    // A config.ini longer than the program reads is left alone when a setting is saved, and the
    // user hears so once, not at every later save.
    void longFileIsLeftAloneAndToldOnce()
    {
        TestEnv env;
        const QString path = env.dir() + "config.ini";
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("[config]\nibak=1\n;");
        f.write(QByteArray(ConfigIni::kMaxBytes, 'x'));
        f.write("\nCurOperName=kept\n");
        f.close();
        QVERIFY(f.open(QIODevice::ReadOnly));
        const QByteArray before = f.readAll();
        f.close();
        ConfigWarnings::install();
        ConfigIni::reopenShared();
        QVERIFY(!ConfigIni::shared().writeString("config", "CurOperName", "admin"));
        QVERIFY(!ConfigIni::shared().writeBool("config", "ibak", false));
        QCOMPARE(env.prompts.texts(), QStringList{ConfigWarnings::readInPartText(path)});
        QCOMPARE(env.prompts.messages.first().kind, 2);
        QVERIFY(f.open(QIODevice::ReadOnly));
        QCOMPARE(f.readAll(), before);
    }
};

HEWU_TEST(TestConfigWarnings)
#include "test_configwarnings.moc"
