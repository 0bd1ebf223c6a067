#pragma once
#include <QDialog>
#include <QList>

class CodeListModel;
class DataGrid;
class ListStatusBar;
class QButtonGroup;
class QStyledItemDelegate;
class QToolButton;
class CodeNameDelegate;

// "选项设置": the short pick lists of t_code, one list per page button, edited in a
// one-column grid whose changes are written together on "保存".
class TFrmCodeMan : public QDialog {
    Q_OBJECT
public:
    explicit TFrmCodeMan(QWidget* parent = nullptr);

    struct Page {
        const char* name;    // page name; the list key is the name without its leading "t"
        const char* caption; // page button caption
    };
    static const QList<Page>& pages();

    QString listKey() const;
    QString pageCaption() const;
    bool isEditing() const { return m_editing; }
    DataGrid* grid() const { return DBGridEh1; }
    QString panelText(int panel) const;

    void choosePage(int index);

    QToolButton* tbNew;
    QToolButton* tbEdit;
    QToolButton* tbDel;
    QToolButton* tbSave;
    QToolButton* tbCancel;
    QToolButton* tbPrint;
    QToolButton* tbRefresh;
    QToolButton* tbExit;
    QWidget* PageControl1;
    DataGrid* DBGridEh1;

public slots:
    void tbNewClick();
    void tbEditClick();
    void tbDelClick();
    void tbSaveClick();
    void tbCancelClick();
    void tbPrintClick();
    void tbRefreshClick();
    void tbExitClick();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void openList();
    void setEditing(bool on);
    void postEdit();
    void dropEdit();
    void updateCount();

    CodeListModel* m_model;
    CodeNameDelegate* m_delegate;
    QButtonGroup* m_pageButtons;
    ListStatusBar* m_status;
    int m_page = 0;
    QString m_title;
    bool m_editing = false;
};

// Opens "选项设置" over the main window and frees it when closed.
void OpenCodeMan(QWidget* parent);
