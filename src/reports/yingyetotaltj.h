#pragma once
#include "reports/statscreen.h"

// "日营业额汇总统计": the receipts of each settlement day, with their line chart.
class TfrmYingYeTotalTJ : public StatScreen {
    Q_OBJECT
public:
    explicit TfrmYingYeTotalTJ(QWidget* parent = nullptr);
};
