#pragma once
#include "admin/services/importer.h"
#include <QDialog>
#include <memory>

class HeadingDelegate;
class ImportPreviewModel;
class MappingModel;
class QAction;
class QComboBox;
class QLabel;
class QLineEdit;
class QMenu;
class QProgressBar;
class QPushButton;
class QStackedWidget;
class QTableView;
class SheetReader;
class SheetTableModel;

// "Excel 数据导入": a four-step wizard that copies the rows of a sheet of a spreadsheet file
// (.xls, .xlsx or .csv) into t_employee or t_CZinfo through the column mapping of cfg_import.
class TfrmExcelImport : public QDialog {
    Q_OBJECT
public:
    TfrmExcelImport(const QString& table, QWidget* parent = nullptr);
    ~TfrmExcelImport() override;

    int step() const { return m_step; }
    void next();     // Button4 "下一步" / "完成"
    void previous(); // Button3 "上一步"
    void openSample();
    void chooseFile();
    void batchChange(); // N1
    void deleteRows();  // N2
    // True while a file is read or the preview is filled.
    bool busy() const { return m_busy; }

    QStackedWidget* PageControl1;
    QWidget* TabSheet1;
    QWidget* TabSheet2;
    QWidget* TabSheet3;
    QWidget* TabSheet4;
    QLabel* lblPage;
    QLineEdit* edtSamplePath;
    QPushButton* Button1;
    QLineEdit* edtXlsFileName;
    QPushButton* Button2;
    QComboBox* ComboBox1;
    QTableView* DBGridEh1;
    QTableView* DBGridEh2;
    QTableView* DBGridEh3;
    QProgressBar* ProgressBar1;
    QMenu* PopupMenu1;
    QAction* N1;
    QAction* N2;
    QPushButton* Button3;
    QPushButton* Button4;
    QPushButton* Button5;

protected:
    void reject() override;

private:
    void enterStep(int step);
    void showPage(int page);
    bool openFile();
    bool openSheet(int index);
    void loadMapping();
    void fillPreview();
    void writeRows();
    bool progress(int percent); // shows progress and keeps the window responsive; false: cancelled
    void setBusy(bool on);
    void showPreviewMenu(const QPoint& pos);

    QString m_table;
    int m_step = 0;
    bool m_busy = false;
    bool m_cancelled = false;
    int m_menuColumn = -1;
    QString m_openFile;
    int m_openSheet = -1;
    int m_mappedSheet = -1; // the sheet the mapping was made for
    std::unique_ptr<SheetReader> m_reader;
    std::unique_ptr<SheetTable> m_sheet;
    SheetTableModel* m_sheetModel;
    MappingModel* m_mapping;
    HeadingDelegate* m_headings;
    ImportPreviewModel* m_preview;
};
