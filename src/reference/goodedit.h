#pragma once
#include "reference/catalogkeys.h"

class NumberEdit;
class QCheckBox;
class QComboBox;
class QDoubleSpinBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QToolButton;
class RecordCursor;
struct Good;

// "菜品服务资料": adds a catalogue item or edits the list's current one.
class TfrmGoodEdit : public CatalogDialog {
    Q_OBJECT
public:
    enum Mode { AddMode, EditMode };
    // cursor: the list the navigator moves through and reads again after a save.
    TfrmGoodEdit(RecordCursor* cursor, Mode mode, QWidget* parent = nullptr);

    Mode mode() const { return m_mode; }
    bool detailShown() const;
    // The form as an item (the identity is the caller's) and back.
    Good toRecord() const;
    void fromRecord(const Good& good);

    QLineEdit* edtCode;
    QLineEdit* edtName;
    QComboBox* cbbType;
    QLineEdit* edtSpec;
    QLineEdit* edtAddress;
    QComboBox* cbbUnit;
    NumberEdit* cePrice1;
    NumberEdit* cePrice2;
    NumberEdit* ceAmount;
    QDoubleSpinBox* ceRate;
    QPlainTextEdit* mmMem;
    QLabel* lblRateNote;
    QPushButton* btnDetail;
    QLabel* pnlDetail;
    QCheckBox* cbContinue;
    QWidget* DBNavigator1;
    QToolButton* nbFirst;
    QToolButton* nbPrior;
    QToolButton* nbNext;
    QToolButton* nbLast;
    QPushButton* bbOk;
    QPushButton* bbCancel;

public slots:
    void bbOkClick();
    void toggleDetail();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void clearFields();
    void loadCurrent();
    void navigate(int step);
    bool refuse(const QString& text, QWidget* field);

    RecordCursor* m_cursor;
    Mode m_mode;
    int m_id = 0; // the item loaded last in edit mode
};
