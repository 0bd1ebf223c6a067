/*
 * Lets the user pick a folder from a drive list and a directory tree built on a QFileSystemModel;
 * the chosen path is shown in Label3, which path() returns. The drive list comes from QDir::drives
 * plus mounted volumes backed by a /dev device. At start, driveOf picks the entry that begins the
 * start folder, showDrive roots the tree there, and setPath selects the folder itself when it
 * exists. Later drive changes and tree moves each rewrite Label3, so the result is whatever was
 * chosen last.
 */
#include "admin/dlgselectpath.h"
#include "widgets/dialogbuttons.h"
#include "widgets/windowhelpers.h"
#include <QComboBox>
#include <QDir>
#include <QFileSystemModel>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QStorageInfo>
#include <QTreeView>
#include <QVBoxLayout>

namespace {
// The drives as the platform has them: the root, then mounted volumes with a device behind them.
QStringList drives()
{
    QStringList out;
    for (const QFileInfo& d : QDir::drives())
        out << QDir::toNativeSeparators(d.absoluteFilePath());
    for (const QStorageInfo& v : QStorageInfo::mountedVolumes()) {
        const QString root = QDir::toNativeSeparators(v.rootPath());
        // Invalid, not-ready or already listed volumes, and volumes without a /dev device, are
        // left out, so each root appears once.
        if (!v.isValid() || !v.isReady() || out.contains(root) || !v.device().startsWith("/dev/"))
            continue;
        out << root;
    }
    return out;
}

// The drive a folder lies on: the longest drive that begins the path.
int driveOf(const QStringList& list, const QString& folder)
{
    int best = 0;
    qsizetype bestLength = -1;
    // cleanPath drops a trailing separator, so a folder with and without a final slash compares
    // alike.
    const QString path = QDir::toNativeSeparators(QDir::cleanPath(folder));
    for (int i = 0; i < list.size(); ++i) {
        QString d = list[i];
        // A trailing separator is dropped, so the root "/" becomes empty and matches any path,
        // while a drive like "C:\" becomes "C:".
        if (d.endsWith(QDir::separator()))
            d.chop(1);
        // The longest match wins: for /home/data with drives / and /home, the first matches with
        // length 0 and the second with length 5, so /home's index is returned. With no match, the
        // result stays 0.
        if ((d.isEmpty() || path == d || path.startsWith(d + QDir::separator())) && d.size() > bestLength) {
            best = i;
            bestLength = d.size();
        }
    }
    return best;
}
}

TDlgSelectPath::TDlgSelectPath(const QString& start, QWidget* parent) : QDialog(parent)
{
    setObjectName("DlgSelectPath");
    setWindowTitle(QStringLiteral("选择文件路径"));
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);

    DriveComboBox1 = new QComboBox(this);
    DriveComboBox1->setObjectName("DriveComboBox1");
    DriveComboBox1->addItems(drives());

    m_model = new QFileSystemModel(this);
    // Only directories and drives are listed, without . and .. entries.
    m_model->setFilter(QDir::Dirs | QDir::NoDotAndDotDot | QDir::Drives);
    // With an empty root path, the model starts from the top of the file system, so an index can
    // be made for each drive.
    m_model->setRootPath(QString());
    DirectoryListBox1 = new QTreeView(this);
    DirectoryListBox1->setObjectName("DirectoryListBox1");
    DirectoryListBox1->setModel(m_model);
    // Only the name column stays visible; the size, type and date columns are hidden.
    for (int c = 1; c < m_model->columnCount(); ++c)
        DirectoryListBox1->hideColumn(c);
    DirectoryListBox1->setHeaderHidden(true);
    DirectoryListBox1->header()->setSectionResizeMode(0, QHeaderView::ResizeToContents);

    Label3 = new QLabel(this);
    Label3->setObjectName("Label3");
    Label3->setWordWrap(true);
    Label3->setTextInteractionFlags(Qt::TextSelectableByMouse);
    btnOk = NamedButton(this, "btnOk", QStringLiteral("确定"));
    btnOk->setDefault(true);
    btnCancel = NamedButton(this, "btnCancel", QStringLiteral("取消"));
    connect(btnOk, &QPushButton::clicked, this, &QDialog::accept);
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(DriveComboBox1, &QComboBox::currentIndexChanged, this, &TDlgSelectPath::showDrive);
    connect(DirectoryListBox1->selectionModel(), &QItemSelectionModel::currentChanged, this,
            [this](const QModelIndex& current) {
                // Only a valid item rewrites the path, so clearing the current item leaves the
                // last path shown.
                if (current.isValid())
                    Label3->setText(QDir::toNativeSeparators(m_model->filePath(current)));
            });

    auto* driveRow = new QHBoxLayout;
    driveRow->addWidget(new QLabel(QStringLiteral("驱动器:"), this));
    driveRow->addWidget(DriveComboBox1, 1);
    auto* pathRow = new QHBoxLayout;
    auto* caption = new QLabel(QStringLiteral("路径名："), this);
    caption->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    pathRow->addWidget(caption);
    pathRow->addWidget(Label3, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(btnOk);
    buttons->addWidget(btnCancel);
    auto* main = new QVBoxLayout(this);
    main->addLayout(driveRow);
    main->addWidget(DirectoryListBox1, 1);
    main->addLayout(pathRow);
    main->addLayout(buttons);
    resize(420, 440);

    const QString folder = start.trimmed();
    // An empty start folder is matched against the root path, so the tree opens on the root's
    // drive.
    const int drive = driveOf(drives(), folder.isEmpty() ? QDir::rootPath() : folder);
    DriveComboBox1->setCurrentIndex(drive);
    // showDrive is also called directly, because setCurrentIndex emits no change when the index is
    // already the current one.
    showDrive(drive);
    // Only an existing folder is selected; otherwise Label3 keeps showing the drive root.
    if (!folder.isEmpty() && QFileInfo(folder).isDir())
        setPath(folder);
    DispFormPos(this, FormPlacement::ScreenCentre);
}

void TDlgSelectPath::showDrive(int index)
{
    const QString root = QDir::fromNativeSeparators(DriveComboBox1->itemText(index));
    // An empty item text, as at index -1 when the list is empty, leaves the tree and the label
    // untouched.
    if (root.isEmpty())
        return;
    DirectoryListBox1->setRootIndex(m_model->index(root));
    Label3->setText(QDir::toNativeSeparators(root));
}

QString TDlgSelectPath::path() const { return Label3->text(); }

void TDlgSelectPath::setPath(const QString& folder)
{
    // Separators are turned into / before the model lookup, and the label shows the cleaned path
    // even when the model has no index for it.
    const QString clean = QDir::cleanPath(QDir::fromNativeSeparators(folder.trimmed()));
    const QModelIndex index = m_model->index(clean);
    if (index.isValid()) {
        DirectoryListBox1->setCurrentIndex(index);
        DirectoryListBox1->scrollTo(index);
    }
    Label3->setText(QDir::toNativeSeparators(clean));
}
