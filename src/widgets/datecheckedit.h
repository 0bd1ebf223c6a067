#pragma once
#include <QDateTime>
#include <QWidget>

class QCheckBox;
class QDateTimeEdit;

// A date (or date-time) picker with a tick box: unticked means "no date given".
class DateCheckEdit : public QWidget {
    Q_OBJECT
public:
    explicit DateCheckEdit(QWidget* parent = nullptr, bool withTime = false);

    bool isChecked() const;
    void setChecked(bool checked);
    QDate date() const;
    void setDate(const QDate& date);
    QDateTime dateTime() const;
    void setDateTime(const QDateTime& moment);
    QCheckBox* checkBox() const { return m_check; }
    QDateTimeEdit* editor() const { return m_edit; }

signals:
    void changed();

private:
    QCheckBox* m_check;
    QDateTimeEdit* m_edit;
};
