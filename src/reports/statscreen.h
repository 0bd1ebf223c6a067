#pragma once
#include "widgets/datagrid.h"
#include "output/reportlayer.h"
#include "reports/services/statreports.h"
#include <QDialog>
#include <QHash>

class BarListChart;
class DateCheckEdit;
class ListStatusBar;
class QChart;
class QChartView;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QMenu;
class QToolButton;
class SqlPageModel;

// The filter fields a statistics screen can offer.
enum class StatField {
    Staff,      // 服务人员 (drop-down of active employees)
    Table,      // 餐桌编号
    Hall,       // 餐厅 (drop-down of halls)
    Order,      // 开单单号
    GuestName,  // 宾客姓名
    GuestInfo,  // 宾客信息 (name or telephone)
    Member,     // 会员编号
    Item,       // 项目名称
    Settlement, // 结帐单号
    PayKind,    // 收款方式 (drop-down of payment kinds)
    Collector,  // 收款人 (drop-down of active employees)
};

// The chart beside the grid of a totals screen.
enum class StatChart {
    None,
    ByDay,      // horizontal axis: the day F_XFdate
    Labelled,   // every row a bar labelled with its name and amount (scrolls when long)
    RowOrder,   // horizontal axis: the row number
};

// What makes one statistics screen of the family.
struct StatScreenSpec {
    StatReports::Report report;
    QString objectName;   // "frmYingYeTotalTJ"
    QString caption;
    QString periodLabel;  // "营业日期："
    QString settledLabel; // the table details' second period ("结帐日期：")
    QList<StatField> fields;
    bool includeOpenBox = false; // "包含未结帐"
    QList<GridColumn> columns;
    QString layoutKey;    // loaded at opening
    QString saveKey;      // saved from the grid's menu
    QString templateName; // report template
    QString sheetName;    // export
    StatChart chart = StatChart::None;
    QString chartTitle;
    QString chartValueField; // F_XFtotal or F_totalPrice
};

// A grid column of a statistics layout: "合  计" under the column marked total, sums under
// the columns marked sum.
enum class StatFooter { None, Total, Sum };
GridColumn StatColumn(const char* field, const QString& caption, int width, const QString& format = {},
                      StatFooter footer = StatFooter::None);

// The statistics screen every report of the family is built on: a filter panel with the
// period pickers, a toolbar, the grid with its footer (and a chart for the totals), the
// navigation, print, design and export commands and a status bar.
class StatScreen : public QDialog {
    Q_OBJECT
public:
    StatScreen(const StatScreenSpec& spec, QWidget* parent = nullptr);

    const StatScreenSpec& spec() const { return m_spec; }
    SqlPageModel* model() const { return m_model; }
    // The period text of the first period pair (DateRangeText without a caption).
    QString periodText() const;
    StatReports::Filters filters() const;
    QString panelText(int panel) const;
    // What the printed report asks for: "memoDate" the period text, "sCurKHname" the enterprise.
    ReportVariables reportVariables() const;

    // The commands.
    bool runQuery();
    void moveFirst();
    void movePrior();
    void moveNext();
    void moveLast();
    void printFormat1();
    void printFormat2();
    void design();
    void exportSheet();

    QToolButton* tbQuery;
    QToolButton* tbFirst;
    QToolButton* tbPrior;
    QToolButton* tbNext;
    QToolButton* tbLast;
    QToolButton* tbPrint;
    QToolButton* tbSet;
    QToolButton* tbExpert;
    QToolButton* tbExit;
    QAction* actPrintFormat1;
    QAction* actPrintFormat2;
    DateCheckEdit* dtpFromDate;
    DateCheckEdit* dtpToDate;
    DateCheckEdit* dtpFromDate1 = nullptr; // table details only
    DateCheckEdit* dtpToDate1 = nullptr;
    QCheckBox* cbIncludeOpen = nullptr;    // "包含未结帐"
    DataGrid* DBGridEh1;
    // totals only: a line chart (QChartView) or, for the labelled rows, a BarListChart
    QWidget* DBChart1 = nullptr;

protected:
    bool eventFilter(QObject* watched, QEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;

private:
    QToolButton* addTool(const QString& name, const QString& text, int icon);
    QWidget* buildFilterPanel();
    QWidget* addField(StatField field);
    QString fieldText(StatField field) const;
    bool handleKey(QObject* target, QKeyEvent* e);
    void fillChart();
    void fillLabelledChart();

    StatScreenSpec m_spec;
    SqlPageModel* m_model;
    QHash<int, QWidget*> m_fieldWidgets; // StatField -> edit or drop-down
    ListStatusBar* m_status;
    QChartView* m_lineChart = nullptr; // DBChart1 of the line charts
    BarListChart* m_barChart = nullptr; // DBChart1 of the labelled rows
};
