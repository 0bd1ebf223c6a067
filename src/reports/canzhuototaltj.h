#pragma once
#include "reports/statscreen.h"

// "餐桌营业额汇总统计": the receipts of each table, with their line chart.
class TfrmCanZhuoTotalTJ : public StatScreen {
    Q_OBJECT
public:
    explicit TfrmCanZhuoTotalTJ(QWidget* parent = nullptr);
};
