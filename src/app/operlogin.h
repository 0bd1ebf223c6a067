#pragma once
#include <QDialog>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

// The operator login window: start-up login and change of operator.
class TfrmOperLogin : public QDialog {
    Q_OBJECT
public:
    enum Mode { StartUp = 0, ChangeOperator = 1 };
    explicit TfrmOperLogin(int loginMode, QWidget* parent = nullptr);

    // Creates the window, shows it modally and destroys it. True after a successful login (the
    // login values are set); a refused start-up login has asked AppControl to end the program.
    static bool RunLogin(int loginMode, QWidget* parent = nullptr);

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
