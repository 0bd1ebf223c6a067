#pragma once
#include "reports/statscreen.h"

// "商品销售汇总统计": quantity and amount sold of each item, with their line chart.
class TfrmGoodTotalTJ : public StatScreen {
    Q_OBJECT
public:
    explicit TfrmGoodTotalTJ(QWidget* parent = nullptr);
};
