#pragma once
#include "frontdesk/frontlistscreen.h"

// "餐厅预订管理": the live reservations with their filters, new, edit, delete, navigation,
// print, report design and export.
class TfrmCYyudingMan : public FrontListScreen {
    Q_OBJECT
public:
    explicit TfrmCYyudingMan(QWidget* parent = nullptr);

protected:
    void runEditor(int mode) override;
    QString deleteQuestion() const override;
    SqlStatus removeRecord(int id) override;
};

// Opens the reservation list modally (main window command, placement 2).
void OpenCYyudingMan(QWidget* parent);
