#pragma once
#include <QGroupBox>

class QGridLayout;
class QLabel;

// A framed block of captions and read-only values: the member a card dialog works on.
class CardInfoGroup : public QGroupBox {
    Q_OBJECT
public:
    explicit CardInfoGroup(const QString& title, QWidget* parent = nullptr);

    // Adds a caption with its value; the value label gets the object name.
    QLabel* addRow(const QString& caption, const QString& objectName, const QString& value = {});

private:
    QGridLayout* m_grid;
    int m_rows = 0;
};
