#pragma once
#include <QMainWindow>

class QLabel;
class QMdiArea;
class QTimer;

// The program's frame: an MDI parent with menus, toolbar, status bar and clock.
class TFrmMain : public QMainWindow {
    Q_OBJECT
public:
    explicit TFrmMain(QWidget* parent = nullptr);

    static TFrmMain* instance();
    QMdiArea* mdiArea() const { return m_mdi; }
    QString panelText(int panel) const;
    void setPanelText(int panel, const QString& text);
    int BackupOnClose = 0;

protected:
    void showEvent(QShowEvent* e) override;
    void closeEvent(QCloseEvent* e) override;

private slots:
    void Timer1Timer();

private:
    QMdiArea* m_mdi;
    QLabel* m_panels[5];
    QTimer* Timer1;
    bool m_shown = false;
};
