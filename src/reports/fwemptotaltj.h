#pragma once
#include "reports/statscreen.h"

// "服务人员收款汇总统计": the receipts each employee collected, with their line chart.
class TfrmFWempTotalTJ : public StatScreen {
    Q_OBJECT
public:
    explicit TfrmFWempTotalTJ(QWidget* parent = nullptr);
};
