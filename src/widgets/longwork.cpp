#include "widgets/longwork.h"
#include "data/appinfo.h"
#include <QApplication>
#include <QCloseEvent>
#include <QEventLoop>
#include <QKeyEvent>
#include <QProgressBar>
#include <QProgressDialog>
#include <QPushButton>
#include <QThread>
#include <QTimer>
#include <algorithm>
#include <atomic>

namespace {
// The progress dialog: without a cancel button, Esc and closing the window do nothing.
class LongWorkDialog : public QProgressDialog {
public:
    LongWorkDialog(QWidget* parent, bool cancellable) : QProgressDialog(parent), m_cancellable(cancellable) {}

protected:
    void keyPressEvent(QKeyEvent* e) override
    {
        if (e->key() == Qt::Key_Escape && !m_cancellable) {
            e->accept();
            return;
        }
        QProgressDialog::keyPressEvent(e);
    }
    void closeEvent(QCloseEvent* e) override
    {
        if (!m_cancellable) {
            e->ignore();
            return;
        }
        QProgressDialog::closeEvent(e);
    }
    void reject() override
    {
        if (m_cancellable)
            QProgressDialog::reject();
    }

private:
    bool m_cancellable;
};

QString stepLine(const QString& title, const WorkProgress::Snapshot& s)
{
    QString text = title;
    if (!s.text.isEmpty())
        text += QStringLiteral("\n") + s.text;
    if (s.steps > 1)
        text += QStringLiteral("（第 %1 步，共 %2 步）").arg(s.step).arg(s.steps);
    if (s.total > 0)
        text += QStringLiteral("\n%1 / %2").arg(s.done).arg(s.total);
    return text;
}
}

bool RunLongWork(QWidget* parent, const QString& title, const std::function<bool(WorkProgress&)>& work,
                 LongWorkCancel cancel)
{
    WorkProgress progress;
    std::atomic<bool> result{false};
    const bool cancellable = cancel == LongWorkCancel::Yes;

    LongWorkDialog dialog(parent, cancellable);
    dialog.setObjectName("dlgLongWork");
    dialog.setWindowTitle(AppInfo::messageTitle());
    dialog.setWindowModality(Qt::ApplicationModal);
    dialog.setAutoClose(false);
    dialog.setAutoReset(false);
    dialog.setMinimumDuration(0);
    dialog.setMinimumWidth(420);
    dialog.setRange(0, 0);
    dialog.setLabelText(stepLine(title, {}));
    if (cancellable) {
        auto* button = new QPushButton(QStringLiteral("取消"), &dialog);
        button->setObjectName("btnCancel");
        dialog.setCancelButton(button);
        QObject::connect(&dialog, &QProgressDialog::canceled, &dialog, [&] {
            progress.cancel();
            dialog.setLabelText(title + QStringLiteral("\n正在取消…"));
        });
    } else {
        dialog.setCancelButton(nullptr);
    }

    QThread* thread = QThread::create([&] { result = work(progress); });
    QEventLoop loop;
    QObject::connect(thread, &QThread::finished, &loop, &QEventLoop::quit);
    QTimer poll;
    poll.setInterval(50);
    QObject::connect(&poll, &QTimer::timeout, &dialog, [&] {
        if (progress.cancelled())
            return;
        const WorkProgress::Snapshot s = progress.snapshot();
        dialog.setLabelText(stepLine(title, s));
        if (s.total > 0) {
            // The bar counts in thousandths, so any total fits its int range.
            dialog.setRange(0, 1000);
            dialog.setValue(int(std::min<qint64>(1000, s.done * 1000 / s.total)));
        } else if (dialog.maximum() != 0) {
            dialog.setRange(0, 0);
        }
    });

    QApplication::setOverrideCursor(Qt::BusyCursor);
    dialog.show();
    poll.start();
    thread->start();
    loop.exec();
    thread->wait();
    delete thread;
    poll.stop();
    QApplication::restoreOverrideCursor();
    return result && !progress.cancelled();
}
