#pragma once
#include "reports/statscreen.h"

// "餐桌营业明细统计表": the orders with every column, settled ones unless "包含未结帐" is ticked.
class TfrmCanZhuoDetailTJ : public StatScreen {
    Q_OBJECT
public:
    explicit TfrmCanZhuoDetailTJ(QWidget* parent = nullptr);
};
