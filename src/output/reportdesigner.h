#pragma once
#include "output/reportlayer.h"
#include <QDialog>

class QAbstractItemModel;
class QLabel;
class QListWidget;
class QListWidgetItem;
class QPlainTextEdit;
class QTextBrowser;
class QTimer;
class QTreeWidget;
class QTreeWidgetItem;

// The report designer: the template text on the left, a live preview rendered with the
// screen's data on the right, the variable list and the dataset's fields to insert tokens.
class TfrmReportDesigner : public QDialog {
    Q_OBJECT
public:
    TfrmReportDesigner(const QString& templateName, QAbstractItemModel* data,
                       const QStringList& variableNames = DefaultReportVariables(), QWidget* parent = nullptr);
    // Further named datasets the template may read besides the query ("frxDM").
    void setExtraDatasets(const ReportDatasets& datasets);

    QString templateText() const;
    ReportVariables variables() const;
    QString previewHtml() const { return m_previewHtml; }
    bool isModified() const;
    // Writes the template file; false (after an error message) when it cannot be written.
    bool save();

public slots:
    void refreshPreview();
    void reject() override;

private:
    void insertToken(const QString& token);
    void restoreDefault();

    QString m_name;
    QAbstractItemModel* m_data;
    ReportDatasets m_extra;
    QPlainTextEdit* m_edit;
    QTextBrowser* m_preview;
    QTreeWidget* m_variables;
    QListWidget* m_fields;
    QLabel* m_status;
    QTimer* m_previewTimer;
    QString m_previewHtml;
};
