/*
 * Runs work on a new thread while a local event loop, which skips user input, turns until the
 * thread's finished signal arrives.
 */
#include "data/aside.h"
#include <QCoreApplication>
#include <QEventLoop>
#include <QThread>

void RunAside(const std::function<void()>& work)
{
    QCoreApplication* app = QCoreApplication::instance();
    if (!app || QThread::currentThread() != app->thread()) {
        work();
        return;
    }
    QThread* worker = QThread::create(work);
    QEventLoop loop;
    QObject::connect(worker, &QThread::finished, &loop, &QEventLoop::quit);
    worker->start();
    loop.exec(QEventLoop::ExcludeUserInputEvents);
    // Waits until the thread has fully ended before it is deleted.
    worker->wait();
    delete worker;
}
