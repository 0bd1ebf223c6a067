#pragma once
#include <QGroupBox>
#include <QStringList>

class QButtonGroup;
class QRadioButton;

// A framed group of radio buttons in columns, read and set by item index (-1 none).
// The buttons are named <group objectName>_<index> once the group has its name.
class RadioGroup : public QGroupBox {
    Q_OBJECT
public:
    explicit RadioGroup(const QString& title, const QStringList& items, int columns, QWidget* parent = nullptr);

    int itemIndex() const;
    void setItemIndex(int index);
    int count() const;
    QRadioButton* button(int index) const;
    void setName(const QString& objectName);

signals:
    void clicked(int index); // a click by the user, also on the item already chosen

private:
    QButtonGroup* m_group;
};
