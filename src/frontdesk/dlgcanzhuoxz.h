#pragma once
#include "frontdesk/canzhuopicker.h"

// Table picker. For the reservation editor and for a party changing tables it lists free
// tables only; for the opening editor free or reserved tables.
class TDlgCanZhuoXz : public CanZhuoPicker {
    Q_OBJECT
public:
    enum Mode { ForReservation = 1, ForOpening = 2, ForTableChange = 3 };
    TDlgCanZhuoXz(QWidget* parent, int mode);
    int mode() const { return m_mode; }

    // Returns the chosen table's code and fills out (code and hall); without a choice
    // returns the initial text and leaves out as it was.
    static QString PickTable(QWidget* parent, const QString& initial, int mode, CanZhuoPick* out = nullptr);

private:
    int m_mode;
};
