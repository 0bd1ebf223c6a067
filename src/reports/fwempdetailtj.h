#pragma once
#include "reports/statscreen.h"

// "服务人员收款明细统计": one row per order of the waiters, bounded by the opening time.
class TfrmFWempDetailTJ : public StatScreen {
    Q_OBJECT
public:
    explicit TfrmFWempDetailTJ(QWidget* parent = nullptr);
};
