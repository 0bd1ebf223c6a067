#pragma once
#include "frontdesk/canzhuopicker.h"

// Open-order picker over the orders in state 0, leaving out the order the caller names;
// mode 1 serves the item transfer dialog's target-order box, mode 2 the merge of two bills.
class TDlgCanZhuoKDxz : public CanZhuoPicker {
    Q_OBJECT
public:
    enum Mode {
        ForItemTransfer = 1, // the item transfer dialog's target-order box
        ForMerge = 2,        // the order to merge into the board's table's order
    };
    TDlgCanZhuoKDxz(QWidget* parent, const QString& leaveOut, int mode);
    int mode() const { return m_mode; }

    // True when a row was chosen; out then holds its order code, table code, hall, guest
    // name and phone. Otherwise out is left as it was.
    static bool PickOrder(QWidget* parent, const QString& leaveOut, int mode, CanZhuoPick* out = nullptr);

protected:
    void fillPick(CanZhuoPick* out) const override;

private:
    int m_mode;
};
