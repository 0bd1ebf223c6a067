#pragma once
#include "frontdesk/services/handovers.h"
#include <QDateTime>
#include <QDialog>
#include <functional>

class NumberEdit;
class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;

// "员工交班管理": the shift handover. The shift runs from the end of the last handover to now
// (the chain config.ini asks for, Handovers::configuredChain); its takings are the settlements
// of that period, its end excluded. After a handover the next operator logs in.
class TdlgJiaoBanEdit : public QDialog {
    Q_OBJECT
public:
    // changeOperator is the change-of-operator login run after a handover (the login window
    // lives above the front desk); without one nothing runs.
    explicit TdlgJiaoBanEdit(QWidget* parent = nullptr, std::function<void(QWidget* parent)> changeOperator = {});

    // Shows the dialog over the main window.
    static void run(QWidget* parent, std::function<void(QWidget* parent)> changeOperator);

    QDateTime fromDate() const { return m_from; }
    QDateTime toDate() const { return m_to; }
    bool handOver(); // "确定交班"

    QLabel* lblFromDate;
    QLabel* lblToDate;
    NumberEdit* ceBeginPrice;
    NumberEdit* ceEnterPrice;
    NumberEdit* ceSJprice;
    NumberEdit* ceBCprice;
    NumberEdit* ceEndPrice;
    QComboBox* cbbBanCI;
    QLineEdit* edtJBemp;
    QPlainTextEdit* Memo1;
    QPushButton* bbOK;
    QPushButton* bbCancel;

private:
    void loadShift();
    void recompute();
    bool doHandOver();

    Handovers::Chain m_chain;
    QDateTime m_from;
    QDateTime m_to;
    std::function<void(QWidget*)> m_changeOperator;
    bool m_busy = false;
};
