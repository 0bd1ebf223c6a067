/*
 * Builds the backup-and-restore dialog and carries out its actions against the shared database
 * connection. saveSettings writes the automatic-backup choice to the ini file, emits it to the
 * owner and stores the folder. backup writes today's backup file through RunBackup and can then
 * compact the database, closing and reopening the connection around the compaction. restore checks
 * for an administrator and a password, then closes the connection before the file is chosen. It
 * restores through RunRestore and then reopens the database or asks the owner to restart,
 * depending on the result.
 */
#include "admin/databack.h"
#include "admin/backup.h"
#include "admin/dlgselectpath.h"
#include "admin/services/backupfiles.h"
#include "data/clock.h"
#include "data/configini.h"
#include "data/database.h"
#include "data/session.h"
#include "widgets/dataservices.h"
#include "widgets/prompts.h"
#include "widgets/radiogroup.h"
#include "widgets/dialogbuttons.h"
#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// A folder is created after the question; false when declined or when creating failed
// (failure shown with the caller's wording).
bool folderReady(const QString& folder, const QString& failure)
{
    // Exists and Created both count as ready; only a declined question or a failed creation stops
    // the caller.
    switch (EnsureFolder(folder)) {
    case FolderCheck::Declined:
        return false;
    case FolderCheck::Failed:
        ShowMess(failure, MessageKind::Error);
        return false;
    default:
        return true;
    }
}
}

TFrmDataBack::TFrmDataBack(int backupOnClose, QWidget* parent) : QDialog(parent)
{
    setObjectName("FrmDataBack");
    setWindowTitle(QStringLiteral("系统备份及恢复"));
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);

    GroupBox1 = new QGroupBox(QStringLiteral("备份路径"), this);
    GroupBox1->setObjectName("GroupBox1");
    edtBackPath = new QLineEdit(GroupBox1);
    edtBackPath->setObjectName("edtBackPath");
    SpeedButton1 = new QToolButton(GroupBox1);
    SpeedButton1->setObjectName("SpeedButton1");
    SpeedButton1->setText("...");
    SpeedButton1->setToolTip(QStringLiteral("选择文件路径"));
    // On a server pg_dump runs here and writes the backup on this machine, and a restore reads
    // the file from here too.
    Label1 = new QLabel(Db::onServer() ? QStringLiteral("注意：使用数据库服务器时，备份由本机写出，路径指的是本机上的目录")
                                       : QStringLiteral("注意：路径指的是数据库所在机器上的目录"),
                        GroupBox1);
    Label1->setObjectName("Label1");
    Label1->setStyleSheet("color: #a00000;");
    auto* pathRow = new QHBoxLayout;
    pathRow->addWidget(edtBackPath, 1);
    pathRow->addWidget(SpeedButton1);
    auto* group = new QVBoxLayout(GroupBox1);
    group->addLayout(pathRow);
    group->addWidget(Label1);

    // The four choices are laid out in 2 columns, and the selected index is what saveSettings
    // stores as ibak.
    RadioGroup1 = new RadioGroup(QStringLiteral("自动备份"),
                                 {QStringLiteral("不备份"), QStringLiteral("每次系统启动备份"),
                                  QStringLiteral("每周星期一备份"), QStringLiteral("每月一号备份")},
                                 2, this);
    RadioGroup1->setName("RadioGroup1");
    // The owner's value is clamped to 0..3 before selecting a radio item, so 7 shows the last
    // choice and -1 the first.
    RadioGroup1->setItemIndex(qBound(0, backupOnClose, 3));

    BackData = NamedButton(this, "BackData", QStringLiteral("备份"));
    RecoverData = NamedButton(this, "RecoverData", QStringLiteral("恢复"));
    Button1 = NamedButton(this, "Button1", QStringLiteral("确定"));
    Button2 = NamedButton(this, "Button2", QStringLiteral("关闭"));
    for (QPushButton* b : {BackData, RecoverData, Button1, Button2}) {
        b->setMinimumWidth(76);
    }
    connect(SpeedButton1, &QToolButton::clicked, this, &TFrmDataBack::choosePath);
    connect(Button1, &QPushButton::clicked, this, &TFrmDataBack::saveSettings);
    connect(BackData, &QPushButton::clicked, this, &TFrmDataBack::backup);
    connect(RecoverData, &QPushButton::clicked, this, &TFrmDataBack::restore);
    // 关闭 only rejects; the settings are saved by 确定 alone.
    connect(Button2, &QPushButton::clicked, this, &QDialog::reject);
    // Restoring replaces every record: the administrator's alone. Backup stays open to all.
    RecoverData->setEnabled(Login().isAdministrator());

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(BackData);
    buttons->addWidget(RecoverData);
    buttons->addStretch(1);
    buttons->addWidget(Button1);
    buttons->addWidget(Button2);
    auto* main = new QVBoxLayout(this);
    main->setContentsMargins(14, 12, 14, 12);
    main->addWidget(GroupBox1);
    main->addWidget(RadioGroup1);
    main->addSpacing(6);
    main->addLayout(buttons);
    setMinimumWidth(460);
    // SetFixedSize holds the dialog at its layout's size hint, so the user cannot resize it.
    main->setSizeConstraint(QLayout::SetFixedSize);
    edtBackPath->setMinimumWidth(360);

    // The field starts from the stored backup folder, or stays empty when none is set.
    edtBackPath->setText(DmShow::ValueOr(BackupFolder(), QString()));
}

void TFrmDataBack::choosePath()
{
    // The chooser opens at the typed folder; a cancelled choice leaves the field as it was.
    TDlgSelectPath chooser(edtBackPath->text().trimmed(), this);
    if (chooser.exec() != QDialog::Accepted)
        return;
    const QString chosen = chooser.path().trimmed();
    if (chosen != edtBackPath->text())
        edtBackPath->setText(chosen);
}

void TFrmDataBack::saveSettings()
{
    // Unlike backup, this method does not trim the text, so the folder is checked and saved
    // exactly as typed.
    const QString folder = edtBackPath->text();
    if (!folderReady(folder, QStringLiteral("目录") + folder + QStringLiteral("创建失败,请检测路径是否合法!"))) {
        edtBackPath->setFocus();
        return;
    }
    const int ibak = RadioGroup1->itemIndex();
    // ibak is written and emitted before the folder is stored, so a failing SetBackupFolder still
    // leaves the new automatic-backup choice in effect.
    ConfigIni::shared().writeInteger("config", "ibak", ibak);
    emit backupOnCloseChanged(ibak);
    // When storing the folder fails, the success message is skipped.
    if (!DmShow::Report(SetBackupFolder(folder)))
        return;
    ShowMess(QStringLiteral("数据保存成功！"), MessageKind::Information);
}

void TFrmDataBack::backup()
{
    const QString folder = edtBackPath->text().trimmed();
    if (!folderReady(folder, QStringLiteral("目录") + folder + QStringLiteral(" 创建失败,请检测路径是否合法!")))
        return;
    // There is one file per day, so a second backup on the same day names the same file; that is
    // why overwriting must be confirmed.
    const QString file = BackupFileName(folder, Clock::today());
    if (QFileInfo::exists(file)
        && ShowMess(QStringLiteral("备份文件 \"") + folder + "/" + QFileInfo(file).fileName()
                        + QStringLiteral("\" 已经存在，") + "\n" + QStringLiteral("真的要复盖当前备份吗？"),
                    MessageKind::Confirmation)
            != Answer::Yes)
        return;
    // damaged separates a source that failed its integrity check from other failures in the
    // message below.
    bool damaged = false;
    const bool copied = RunBackup(this, file, &damaged);
    if (!copied) {
        ShowMess(damaged ? DamagedSourceText(CurrentDatabaseFile()) : QStringLiteral("数据备份失败！"),
                 MessageKind::Error);
        return;
    }
    if (ShowMess(QStringLiteral("是否需要压缩当前数据库！"), MessageKind::Confirmation) == Answer::Yes) {
        // The open file's path is kept so that the same file is compacted and then reopened.
        const QString openPath = CurrentDatabaseFile();
        Db::close();
        const bool compacted = RunCompaction(this, openPath);
        // The connection is reopened whether or not compaction succeeded.
        Db::openAgain(openPath);
        // The backup is made; a damaged database must still not pass unnoticed.
        if (!compacted)
            ShowMess(QStringLiteral("压缩数据库失败！"), MessageKind::Error);
    }
    // The success message follows even after a failed compaction, since the backup file was
    // written before it.
    ShowMess(QStringLiteral("数据备份成功！"), MessageKind::Information);
}

void TFrmDataBack::restore()
{
    // The button is already disabled for others; this check also covers calls that do not come
    // through the button.
    if (!Login().isAdministrator())
        return;
    QString password;
    const bool masked = true;
    if (!Prompts::instance().getText(this, QStringLiteral("密码提示"), QStringLiteral("请输入恢复密码"), &password, masked))
        return;
    // A wrong password stops the restore before the connection is touched.
    if (password != QLatin1String(kRestorePassword)) {
        ShowMess(QStringLiteral("对不起,恢复密码错误，你没有恢复数据的权限！"), MessageKind::Error);
        return;
    }
    const QString database = CurrentDatabaseFile();
    // The connection is closed before the file dialog opens, so the database stays closed while
    // the user chooses.
    Db::close();
    // The restore button stays disabled, and the title shows the work in progress, until the
    // result has been handled.
    RecoverData->setEnabled(false);
    setWindowTitle(QStringLiteral("正在恢复数据...."));
    const QString chosen = Prompts::instance().openFileName(
        this, QStringLiteral("打开"), edtBackPath->text().trimmed(),
        QStringLiteral("备份文件 (*.back);;所有文件 (*)"));
    // An empty choice, such as a cancelled file dialog, skips the restore and goes straight to the
    // title reset.
    if (!chosen.isEmpty()
        && ShowMess(QStringLiteral("此操作将使上次备份以来的所有数据丢失，是否继续？"), MessageKind::Confirmation)
            == Answer::Yes) {
        const RestoreResult result = RunRestore(this, chosen, database);
        switch (result) {
        case RestoreResult::Restored:
            // On restart, the dialog accepts without reopening the connection; the owner acts on
            // restartRequested.
            if (ShowMess(QStringLiteral("数据恢复成功,重新启动当前程序吗？"), MessageKind::Confirmation) == Answer::Yes) {
                setWindowTitle(QStringLiteral("数据备份及恢复"));
                emit restartRequested();
                accept();
                return;
            }
            // Without a restart, the restored file is opened in place, and databaseRestored tells
            // the owner that the data changed.
            if (Db::openAgain(database))
                emit databaseRestored();
            else
                ShowMess(QStringLiteral("恢复失败,数据文件已破坏，请联系技术人员处理..."), MessageKind::Error);
            break;
        // For this result and the next, the current data is unchanged, so the original database is
        // reopened.
        case RestoreResult::NotADatabase:
            ShowMess(QStringLiteral("所选文件不是本系统的数据库备份，当前数据没有改动！"), MessageKind::Error);
            Db::openAgain(database);
            break;
        case RestoreResult::Damaged:
            ShowMess(QStringLiteral("所选备份文件不完整或已损坏（例如备份中途停止），不能用来恢复，当前数据没有改动！"),
                     MessageKind::Error);
            Db::openAgain(database);
            break;
        // InUse and Failed share one pair of messages: the in-use warning, then the failure.
        case RestoreResult::InUse:
        case RestoreResult::Failed:
            ShowMess(QStringLiteral("数据库正在被使用！请确定已关闭其它使用该数据库程序！"), MessageKind::Warning);
            ShowMess(QStringLiteral("恢复失败！"), MessageKind::Error);
            Db::openAgain(database);
            break;
        }
        RecoverData->setEnabled(true);
    }
    setWindowTitle(QStringLiteral("数据备份及恢复"));
}
