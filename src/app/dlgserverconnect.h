#pragma once
#include "data/database.h"
#include <QDialog>

class QLineEdit;
class QPushButton;
class QSpinBox;

// Points the terminal at a PostgreSQL server: host, port, database, user and service as libpq
// takes them (the password comes from ~/.pgpass or the service file, never from here).
// Saving writes the server into config.ini as the configured database.
class TDlgServerConnect : public QDialog {
    Q_OBJECT
public:
    explicit TDlgServerConnect(const Db::ServerSettings& initial, QWidget* parent = nullptr);
    Db::ServerSettings settings() const;

    // Shows the dialog filled from config.ini; on OK writes the server there (and gives it in
    // *chosen). True on OK.
    static bool Run(Db::ServerSettings* chosen = nullptr, QWidget* parent = nullptr);

    QLineEdit* edtHost;
    QSpinBox* edtPort;
    QLineEdit* edtDbName;
    QLineEdit* edtUser;
    QLineEdit* edtService;
    QPushButton* bbOK;
    QPushButton* bbCancel;

private slots:
    void bbOKClick();
};
