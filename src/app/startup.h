#pragma once
#include <QString>
#include <functional>

class TfrmSplash;

// The data module's connection procedure: reads config.ini, opens the database, and on
// failure asks for the file (remembering each choice) until a file opens or the user cancels.
class Startup {
public:
    // Returns bConnectOk. splash may be replaced by a new window on each retry.
    static bool connectDatabase(TfrmSplash** splash);
    // The path the connection procedure uses: ds trimmed empty -> default path, else ds as read.
    static QString configuredDatabasePath();
    // Number of connection attempts of the last connectDatabase (for tests).
    static int attempts();
    // Runs SQLite's quick check on the open file; when it fails, names the file as damaged and
    // points the user to restoring the latest backup. The program goes on with the file, so
    // that the restore can be made from it. Nothing on a server.
    static void reportDamage();
    // Tells the user which values the open database holds more than once although they are
    // meant to be unique (Db::duplicateValues()); nothing when there are none.
    static void reportDuplicates();
    // Writes one work-log line naming the files of the restaurant's data (the database and its
    // side files, config.ini, the backups in the backup folder) that other accounts may access
    // (more open than 0600). The files are left as they are: their owner may have chosen so.
    static void logOpenFileModes();
};
