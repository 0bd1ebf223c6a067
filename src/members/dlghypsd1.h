#pragma once
#include "members/dlghypsd.h"

// "会员挂失": the card password before a loss report is made or lifted.
class TDLGhyPSD1 : public TDLGhyPSD {
    Q_OBJECT
public:
    explicit TDLGhyPSD1(const MemberRecord& member, QWidget* parent = nullptr);

    static bool ask(QWidget* parent, const MemberRecord& member);
};
