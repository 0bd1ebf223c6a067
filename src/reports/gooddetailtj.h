#pragma once
#include "reports/statscreen.h"

// "商品销售明细统计": every consumption line.
class TfrmGoodDetailTJ : public StatScreen {
    Q_OBJECT
public:
    explicit TfrmGoodDetailTJ(QWidget* parent = nullptr);
};
