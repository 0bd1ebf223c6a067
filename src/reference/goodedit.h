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
class TfrmGoodSet;

// "菜品服务资料": adds a catalogue item or edits the list's current one.
class TfrmGoodEdit : public CatalogDialog {
    Q_OBJECT
public:
    enum Mode { AddMode, EditMode };
    TfrmGoodEdit(TfrmGoodSet* list, Mode mode);

    Mode mode() const { return m_mode; }
    bool detailShown() const;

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
    void moveTo(int row);
    void updateNavigator();
    bool refuse(const QString& text, QWidget* field);

    TfrmGoodSet* m_list;
    Mode m_mode;
};
