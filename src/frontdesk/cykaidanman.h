#pragma once
#include "frontdesk/frontlistscreen.h"

// "餐桌开单管理": the live (open) orders with their filters, new, edit, delete, navigation,
// print, report design and export.
class TfrmCyKaiDanMan : public FrontListScreen {
    Q_OBJECT
public:
    explicit TfrmCyKaiDanMan(QWidget* parent = nullptr);

protected:
    void runEditor(int mode) override;
    QString deleteQuestion() const override;
    SqlStatus removeRecord(int id) override;
};

// Opens the order list modally (main window command, placement 1).
void OpenCyKaiDanMan(QWidget* parent);
