#pragma once
#include "members/services/memberquery.h"
#include "members/services/memberrecord.h"
#include <QDialog>
#include <optional>

class DataGrid;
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
class TfrmHYcltMan : public QDialog {
    Q_OBJECT
public:
    explicit TfrmHYcltMan(QWidget* parent = nullptr);

    // Runs the list statement (quick or advanced search) and keeps the current member.
    bool openList();
    // Reloads the list and moves to the member with this identity.
    void reopenAt(int id);
    int currentId() const;
    QString currentCard() const;
    // The current member as stored now; false on an empty list.
    bool currentMember(MemberRecord* member) const;
    bool isAdvancedSearch() const { return m_advanced.has_value(); }
    QString panelText(int panel) const;
    QSqlQueryModel* model() const { return m_model; }
    QSqlQueryModel* cardHistoryModel() const { return m_history; }

    void newMember();
    void editMember();
    void deleteMember();
    void moveFirst();
    void movePrior();
    void moveNext();
    void moveLast();
    void advancedSearch();
    void topUp();
    void reportLoss();
    void changeCard();
    void transfer();
    void printReport(const QString& templateName);
    void designReport(const QString& templateName);
    void reloadPanel();
    // Shows each card action only to operators holding its permission.
    void applyPermissions();

    QToolButton* tbNew;
    QToolButton* tbEdit;
    QToolButton* tbDel;
    QToolButton* tbFirst;
    QToolButton* tbPrior;
    QToolButton* tbNext;
    QToolButton* tbLast;
    QToolButton* tbPrint;
    QToolButton* tbset;
    QToolButton* tbExport;
    QToolButton* tbExit;
    QComboBox* ComboBox1;
    QLineEdit* Edit1;
    QCheckBox* cbFlag;
    QPushButton* sbGJ;
    QPushButton* btnCZ;
    QPushButton* bbQT;
    QToolButton* sbList;
    QWidget* pnlList;
    QComboBox* cbbListType;
    QTableWidget* vleList;
    DataGrid* DBGridEh1;
    DataGrid* DBGridEh2;
    QLabel* lblHyXF;
    QLabel* lblHyJF;
    QLabel* lblBeginJE;
    QAction* actCZ; // 会员充值 (511)
    QAction* actGS; // 会员卡挂失 / 取消挂失 (512)
    QAction* actHK; // 会员换卡 (513)
    QAction* actZZ; // 会员卡转帐 (514)

protected:
    void showEvent(QShowEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;

private:
    bool handleKey(QKeyEvent* e);
    void currentChanged();
    void updateNavigation();
    void setAdvanced(std::optional<MemberQuery::MemberCriteria> criteria);
    MemberQuery::QuickSearch quickSearch() const;

    QSqlQueryModel* m_model;
    QSqlQueryModel* m_history;
    QLabel* m_panels[2]; // the count, the program
    std::optional<MemberQuery::MemberCriteria> m_advanced;
    bool m_opened = false;
    bool m_loading = false;
};

// Opens the member list modally (main window command).
void OpenHYcltMan(QWidget* parent);
