#pragma once
#include "data/sql.h"
#include <QDialog>
#include <functional>

class QLabel;
class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;

// The category tree (t_treecode): add, rename and delete categories, then pick one.
class TFrmTreeCodeMan : public QDialog {
    Q_OBJECT
public:
    explicit TFrmTreeCodeMan(QWidget* parent = nullptr);

    // The item data roles each node of tvTree carries.
    enum TreeRoles { RoleLength = 0x0101, RoleCode, RoleName, RoleLikeCode };

    // 2: the goods category picker ("商品类型资料", key "goodtype").
    void SetTreeMode(int mode);
    // Runs the picker: the chosen node's path on OK, `current` unchanged on Cancel.
    QString PickCategory(const QString& current);
    // Creates the screen for one pick and frees it.
    static QString pick(QWidget* parent, const QString& current);

    // Remembers the caller's value; PickCategory does this before it runs the screen.
    void setCurrentValue(const QString& current) { m_current = current; }
    QString pickResult() const;
    QString treeKey() const { return m_key; }
    QTreeWidgetItem* rootNode() const;

    // Asks for a node name; replaceable so the commands can be driven without a dialog.
    std::function<QString(const QString& caption, const QString& start)> askName;

    void addSibling();
    void addChild();
    void renameNode();
    void deleteNode();
    void confirm();

    QTreeWidget* tvTree;
    QPushButton* btnAdd;
    QPushButton* btnAddChild;
    QPushButton* Button1;
    QPushButton* btnDelete;
    QPushButton* BitBtn1;
    QPushButton* BitBtn2;

protected:
    void showEvent(QShowEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    bool handleKey(QKeyEvent* e);
    void selectCurrentValue();
    void updateButtons();
    void updateImages();
    void loadTree();
    // The path of names from the top level down to the node's parent (the root gives "\").
    QString parentPathOf(const QTreeWidgetItem* node) const;
    // The code of a new node there, or empty after the failure was shown.
    QString nextCode(const QString& code, int place);
    bool written(const SqlStatus& status);

    QString m_key;
    QString m_rootCaption;
    QString m_current;
};
