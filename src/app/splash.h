#pragma once
#include <QWidget>

class QLabel;

// The borderless start-up window with its one status line.
class TfrmSplash : public QWidget {
    Q_OBJECT
public:
    explicit TfrmSplash(QWidget* parent = nullptr);
    void setStatus(const QString& text); // sets Label1 and repaints at once
    QString status() const;
    QLabel* Label1;

protected:
    void paintEvent(QPaintEvent* event) override;
};
