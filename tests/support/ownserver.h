/*
 * Runs a private PostgreSQL cluster for tests that stop or restart a server. start finds the
 * newest installed binaries, prepares the temporary folder, runs initdb, starts the server through
 * up, and builds the schema in database "hewu". After that, down and up can be called in turn, and
 * settings points connections at the socket folder. Every initdb and pg_ctl call goes through
 * runAsOwner, so under root they run as "nobody".
 */
#pragma once
#include "data/database.h"
#include "data/schema.h"
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QStringList>
#include <QTemporaryDir>
#include <algorithm>
#include <unistd.h>

// A server of the test's own (initdb in a temporary folder, listening only on a Unix socket
// there), so that stopping it disturbs no other test on the shared test server. The superuser
// runs it as "nobody", as initdb refuses root.
class OwnServer {
public:
    ~OwnServer()
    {
        // The pid file still being there means the server was not stopped. The immediate mode ends
        // it without waiting, before QTemporaryDir removes the folder under it.
        if (QFileInfo::exists(m_dir.filePath("data/postmaster.pid")))
            ctl({"-m", "immediate", "stop"});
    }

    // Makes the cluster, starts it and creates database "hewu" with this system's tables.
    bool start(QString* error)
    {
        m_bin = binFolder();
        if (m_bin.isEmpty() || !m_dir.isValid()) {
            *error = "initdb and pg_ctl not found";
            return false;
        }
        QFile::setPermissions(m_dir.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadOther
                                                | QFile::ExeOther | QFile::ReadGroup | QFile::ExeGroup);
        if (geteuid() == 0 && QProcess::execute("chown", {"nobody", m_dir.path()}) != 0) {
            *error = "chown failed";
            return false;
        }
        if (!runAsOwner(m_bin + "/initdb", {"-D", m_dir.filePath("data"), "-U", "hewu", "--auth=trust", "-E", "UTF8",
                                            "--locale=C.UTF-8"},
                        error)
            || !up(error))
            return false;
        // Creating a database needs a connection to another one, so the first connection goes to
        // "postgres". It is removed before the schema connection opens.
        Db::ServerSettings admin = settings();
        admin.dbname = "postgres";
        if (!Db::connectServer(admin, "own-admin", error))
            return false;
        bool ok = QSqlQuery(QSqlDatabase::database("own-admin", false)).exec("create database hewu");
        QSqlDatabase::removeDatabase("own-admin");
        if (!ok || !Db::connectServer(settings(), "own-build", error))
            return false;
        {
            QSqlDatabase db = QSqlDatabase::database("own-build", false);
            ok = Schema::buildServerDatabase(db, error);
            db.close();
        }
        QSqlDatabase::removeDatabase("own-build");
        return ok;
    }
    bool up(QString* error)
    {
        // listen_addresses='' turns off TCP, and -k puts the socket in the temporary folder. With
        // -w and -t 60, pg_ctl waits up to 60 seconds for the server to accept connections.
        return ctl({"-l", m_dir.filePath("server.log"), "-w", "-t", "60", "-o",
                    "-c listen_addresses='' -k " + m_dir.path() + " -p 5432 -c fsync=off", "start"},
                   error);
    }
    // A fast shutdown, as when the server's machine is restarted: every session is ended.
    bool down(QString* error) { return ctl({"-m", "fast", "-w", "stop"}, error); }
    Db::ServerSettings settings() const
    {
        Db::ServerSettings s;
        s.host = m_dir.path();
        s.port = 5432;
        s.dbname = "hewu";
        s.user = "hewu";
        return s;
    }

private:
    static QString binFolder()
    {
        QDir lib("/usr/lib/postgresql");
        QStringList versions = lib.entryList(QDir::Dirs | QDir::NoDotAndDotDot);
        // Version folders compare as integers, so "16" ranks above "9". The loop returns the
        // highest one with an executable pg_ctl, or an empty string when none has one.
        std::sort(versions.begin(), versions.end(), [](const QString& a, const QString& b) { return a.toInt() < b.toInt(); });
        for (auto it = versions.crbegin(); it != versions.crend(); ++it)
            if (QFileInfo(lib.filePath(*it + "/bin/pg_ctl")).isExecutable())
                return lib.filePath(*it + "/bin");
        return {};
    }
    bool ctl(const QStringList& args, QString* error = nullptr)
    {
        QString ignored;
        return runAsOwner(m_bin + "/pg_ctl", QStringList{"-D", m_dir.filePath("data")} + args, error ? error : &ignored);
    }
    bool runAsOwner(const QString& program, const QStringList& args, QString* error)
    {
        QProcess p;
        p.setProcessChannelMode(QProcess::MergedChannels);
        if (geteuid() == 0)
            p.start("runuser", QStringList{"-u", "nobody", "--", program} + args);
        else
            p.start(program, args);
        // A timeout after 120 seconds, a crash or a non-zero exit all count as failure, and the
        // merged output becomes the error text.
        const bool ok = p.waitForFinished(120000) && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
        if (!ok)
            *error = program + ": " + QString::fromLocal8Bit(p.readAll());
        return ok;
    }

    QTemporaryDir m_dir{"/tmp/hewu-own-XXXXXX"};
    QString m_bin;
};
