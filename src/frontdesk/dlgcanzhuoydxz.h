#pragma once
#include "frontdesk/canzhuopicker.h"

// Reservation picker over the live reservations in state 1; mode 1 serves the opening
// editor's reservation box. The list stays empty until "查询".
class TDlgCanZhuoYdXz : public CanZhuoPicker {
    Q_OBJECT
public:
    enum Mode { ForOpening = 1 }; // the opening editor's reservation box
    TDlgCanZhuoYdXz(QWidget* parent, int mode);
    int mode() const { return m_mode; }

    // Returns the chosen reservation's table code and fills out (guest name and phone,
    // table, hall, the table's minimum consumption, reservation code); without a choice
    // returns the initial text and leaves out as it was.
    static QString PickReservation(QWidget* parent, const QString& initial, int mode, CanZhuoPick* out = nullptr);

protected:
    void fillPick(CanZhuoPick* out) const override;

private:
    int m_mode;
};
