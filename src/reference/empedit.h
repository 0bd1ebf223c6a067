#pragma once
#include <QDialog>
#include <QImage>

class DateCheckEdit;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QToolButton;
class PhotoBox;
class RecordCursor;
struct Employee;

// "员工档案信息": adds or changes one employee of the list screen.
class TfrmEmpEdit : public QDialog {
    Q_OBJECT
public:
    enum Mode { AddMode = 0, EditMode = 1 };
    // cursor: the list the navigator moves through and reads again after a save.
    TfrmEmpEdit(RecordCursor* cursor, Mode mode, QWidget* parent = nullptr);

    Mode mode() const { return m_mode; }
    // Loads the cursor's current record (edit mode and the navigator).
    void loadCurrentRow();
    // The form as an employee (the identity is the caller's) and back.
    Employee toRecord() const;
    void fromRecord(const Employee& employee);
    bool save();
    void clearFields();
    void loadPhoto();
    void clearPhoto();
    // Takes a picture file as the photo; false (with the message) when it cannot be read.
    bool setPhotoFile(const QString& path);
    QString photoPath() const;
    const QImage& photo() const;
    QString nextNumber() const;

    QLineEdit* edtcode;
    QLineEdit* edtName;
    QComboBox* cbbsex;
    QComboBox* cbbdept;
    QComboBox* cbbduty;
    QLineEdit* edtphone;
    QLineEdit* edtAddress;
    DateCheckEdit* dtpBirthday;
    QPlainTextEdit* Mem;
    QCheckBox* cbFlag;
    PhotoBox* photoBox;
    QLabel* Image1;
    QPushButton* btnLoadImage;
    QPushButton* btnClearImage;
    QCheckBox* cbContinue;
    QToolButton* nbFirst;
    QToolButton* nbPrior;
    QToolButton* nbNext;
    QToolButton* nbLast;
    QPushButton* bbOk;
    QPushButton* bbCancel;

protected:
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    void navigate(int step);
    void startAdd();

    RecordCursor* m_cursor;
    Mode m_mode;
    int m_id = 0;
    QString m_birthdayText; // the stored text, kept when it is no date
};
