#pragma once
#include "reports/statscreen.h"

// "日营业额明细统计": one row per settled order with its receipt.
class TfrmYingYeDetailTJ : public StatScreen {
    Q_OBJECT
public:
    explicit TfrmYingYeDetailTJ(QWidget* parent = nullptr);
};
