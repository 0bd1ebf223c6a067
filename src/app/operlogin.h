#pragma once
#include <QDialog>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

// The operator login window: start-up login (mode 0) and change of operator (mode 1).
class TfrmOperLogin : public QDialog {
    Q_OBJECT
public:
    explicit TfrmOperLogin(int loginMode, QWidget* parent = nullptr);

    // Creates the window, shows it modally and destroys it. The outcome is in the login values
    // or in AppControl::exitRequested().
    static void RunLogin(int loginMode, QWidget* parent = nullptr);
    // Called after a successful login, e.g. to refresh the main window's status panels.
    static void setAfterLogin(std::function<void()> hook);

    int wrongPasswords() const { return m_wrong; }
    void reject() override; // Esc and the window's close button do nothing

    QLabel* Label5;
    QLabel* Label1;
    QComboBox* cbbOperName;
    QLabel* Label2;
    QLineEdit* edtPassWord;
    QPushButton* btnOk;
    QPushButton* btnCancel;

protected:
    bool event(QEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
    void closeEvent(QCloseEvent* e) override;

private slots:
    void btnOkClick();
    void btnCancelClick();

private:
    void loginSetup(const QString& name);
    int m_mode;
    int m_wrong = 0;
    bool m_closing = false;
};
