#pragma once
#include "members/services/membercards.h"
#include <QDialog>

class DataGrid;
class QPushButton;
class QStandardItemModel;

// The cards a transfer search found when it found several: the user takes one.
class TDLGhyZhuanZXz : public QDialog {
    Q_OBJECT
public:
    TDLGhyZhuanZXz(const QList<MemberCards::CardInfo>& cards, QWidget* parent = nullptr);

    // The chosen card; valid after the dialog was accepted.
    MemberCards::CardInfo chosen() const;

    DataGrid* DBGridEh1;
    QPushButton* bbOk;
    QPushButton* bbCancel;

public slots:
    void takeCurrent();

private:
    QList<MemberCards::CardInfo> m_cards;
    QStandardItemModel* m_model;
    int m_chosen = -1;
};
