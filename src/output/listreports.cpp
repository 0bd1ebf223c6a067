/*
 * Wires a list screen's toolbar buttons to its report templates and to the export of its grid.
 * Print and design hand the report layer the screen's named data sets when it has any, and
 * otherwise its single model. ConnectListReports puts a lone report straight on the buttons'
 * clicks and several reports in new drop-down menus, one entry per report.
 */
#include "output/listreports.h"
#include "output/gridexport.h"
#include "output/reportlayer.h"
#include "widgets/listscreen.h"
#include <QMenu>
#include <QSqlQueryModel>
#include <QToolButton>

void PrintListReport(const ListScreen* screen, const QString& templateName)
{
    const ReportDatasets datasets = screen->reportDatasets();
    // With no named data sets the report runs over the screen's model alone; the variables go
    // along either way.
    if (datasets.isEmpty())
        PrintReport(templateName, screen->model(), screen->reportVariables());
    else
        PrintReport(templateName, datasets, screen->reportVariables());
}

void DesignListReport(const ListScreen* screen, const QString& templateName)
{
    const ReportDatasets datasets = screen->reportDatasets();
    if (datasets.isEmpty())
        DesignReport(templateName, screen->model());
    else
        DesignReport(templateName, datasets);
}

// No page header is passed, and show is true, so the workbook is opened once written.
void ExportList(ListScreen* screen) { ExportToExcel(screen->DBGridEh1, screen->listSpec().exportSheet, true); }

void ConnectListReports(ListScreen* screen, QToolButton* print, QToolButton* design, QToolButton* exportButton)
{
    const QList<ListReport> reports = screen->listSpec().reports;
    // With no reports at all, print and design get no connection; only export is wired below.
    if (reports.size() == 1) {
        const QString name = reports.first().templateName;
        // The template name is captured by value, and the screen as context object ends the
        // connection when the screen is destroyed.
        if (print)
            QObject::connect(print, &QToolButton::clicked, screen, [screen, name] { PrintListReport(screen, name); });
        if (design)
            QObject::connect(design, &QToolButton::clicked, screen, [screen, name] { DesignListReport(screen, name); });
    } else if (reports.size() > 1) {
        // Both menus are parented to the screen, so they go with it.
        auto* printMenu = new QMenu(screen);
        printMenu->setObjectName("pmPrint");
        auto* designMenu = new QMenu(screen);
        designMenu->setObjectName("pmDesign");
        for (const ListReport& r : reports) {
            const QString name = r.templateName;
            printMenu->addAction(r.caption, screen, [screen, name] { PrintListReport(screen, name); })
                ->setObjectName("actPrint_" + name);
            designMenu->addAction(r.caption, screen, [screen, name] { DesignListReport(screen, name); })
                ->setObjectName("actDesign_" + name);
        }
        // Each non-null button gets its menu with InstantPopup, so a press opens the list of
        // reports rather than emitting clicked.
        for (auto [button, menu] : {std::pair{print, printMenu}, std::pair{design, designMenu}}) {
            if (!button)
                continue;
            button->setMenu(menu);
            button->setPopupMode(QToolButton::InstantPopup);
            button->setMinimumWidth(56);
        }
    }
    // Export is wired whatever the number of reports.
    if (exportButton)
        QObject::connect(exportButton, &QToolButton::clicked, screen, [screen] { ExportList(screen); });
}

void ConnectListReports(ListScreen* screen)
{
    ConnectListReports(screen, screen->tbPrint, screen->tbset, screen->exportButton);
}
