#pragma once
#include "members/services/memberquery.h"
#include "members/services/memberrecord.h"
#include "widgets/listscreen.h"
#include <optional>

class QAction;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QSqlQueryModel;
class QTableWidget;
class QToolButton;

// "会员档案资料管理": the member list with its search, the card history of the current member
// and the card operations (top-up, loss report, card change, transfer).
class TfrmHYcltMan : public ListScreen {
    Q_OBJECT
public:
    explicit TfrmHYcltMan(QWidget* parent = nullptr);

    QString currentCard() const;
    // The current member as stored now; false on an empty list.
    bool currentMember(MemberRecord* member) const;
    bool isAdvancedSearch() const { return m_advanced.has_value(); }
    QSqlQueryModel* cardHistoryModel() const { return m_history; }

    void editRecord() override; // after the member's password
    void advancedSearch();
    void topUp();
    void reportLoss();
    void changeCard();
    void transfer();
    void reloadPanel();
    // Shows each card action only to operators holding its permission.
    void applyPermissions();

    QCheckBox* cbFlag;
    QPushButton* sbGJ;
    QPushButton* btnCZ;
    QPushButton* bbQT;
    QWidget* pnlList;
    QComboBox* cbbListType;
    QTableWidget* vleList;
    DataGrid* DBGridEh2;
    QLabel* lblHyXF;
    QLabel* lblHyJF;
    QLabel* lblBeginJE;
    QAction* actCZ; // 会员充值 (511)
    QAction* actGS; // 会员卡挂失 / 取消挂失 (512)
    QAction* actHK; // 会员换卡 (513)
    QAction* actZZ; // 会员卡转帐 (514)

    QMap<QString, QAbstractItemModel*> reportDatasets() const override;

protected:
    SqlStatus fillList(QSqlQueryModel* model) override;
    QString countText() const override;
    void runEditor(int mode) override;
    bool confirmDelete() override;
    bool deleteCurrent(int id) override;
    void afterDelete() override;
    void listShown() override;
    void firstShown() override;
    bool handleKey(QKeyEvent* e) override;

private:
    void currentChanged();
    void setAdvanced(std::optional<MemberQuery::MemberCriteria> criteria);
    MemberQuery::QuickSearch quickSearch() const;

    QSqlQueryModel* m_history;
    std::optional<MemberQuery::MemberCriteria> m_advanced;
    bool m_loading = false;
};

// Opens the member list modally (main window command).
void OpenHYcltMan(QWidget* parent);
