/*
 * Reads workbooks through the hewu-xlsread helper process instead of in this one. open() runs the
 * helper in names mode and keeps the sheet names; read() runs it again for one sheet and rebuilds
 * the rows from its frames. For each run, runHelper owns the process: it parses output as it
 * arrives, enforces the silence timeout, forwards progress and kills the helper on any failure.
 * The helper program and the timeout are process-wide, shared by every reader.
 */
#include "admin/services/xlsreader.h"
#include "admin/services/xlsframes.h"
#include "data/apppaths.h"
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>

namespace {
// Empty means the default helper found through AppPaths.
QString g_helper;
// Milliseconds allowed for the helper to start and for it to stay silent while running.
int g_quietMs = 30000;

// The reason for a file the helper cannot read, by what the file claims to be.
QString unreadableReason(const QString& path)
{
    QFile f(path);
    // A file that cannot be opened or lacks the four zip bytes gets the Excel 97-2003 wording.
    const bool zip = f.open(QIODevice::ReadOnly) && f.read(4) == QByteArray("PK\x03\x04", 4);
    return zip ? QStringLiteral("not a readable Excel workbook") : QStringLiteral("not a readable Excel 97-2003 workbook");
}

QString limitsArgument(const SheetLimits& l)
{
    // Seven numbers in SheetLimits field order; only that order tells the fields apart.
    return QStringLiteral("%1,%2,%3,%4,%5,%6,%7")
        .arg(l.maxFileBytes)
        .arg(l.maxUnpackedBytes)
        .arg(l.maxSheets)
        .arg(l.maxRows)
        .arg(l.maxColumns)
        .arg(l.maxCells)
        .arg(l.maxTextLength);
}

// Takes a frame of the helper's answer other than Percent, Failed and Done; false when the
// frame does not belong there.
using FrameSink = std::function<bool(char type, const QByteArray& payload)>;

// Runs the helper with the arguments and hands its frames to the sink as they come. True when
// the helper finished normally; false with its own reason when it refused the file, "cancelled"
// when progress said stop, and the unreadable reason for anything else: it could not start,
// crashed, went silent, ended early or wrote a frame that is malformed or out of place.
bool runHelper(const QStringList& arguments, const FrameSink& sink, const SheetReader::Progress& progress,
               QString* error, const QString& unreadableText)
{
    auto unreadable = [&unreadableText] { return unreadableText; };
    QProcess process;
    process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    process.start(XlsReader::helper(), arguments, QIODevice::ReadOnly);
    // Every failure path kills the helper and waits for it, so none outlives the call.
    auto stop = [&process](QString* error, const QString& reason) {
        process.kill();
        process.waitForFinished(-1);
        *error = reason;
        return false;
    };
    if (!process.waitForStarted(g_quietMs))
        return stop(error, unreadable() + QStringLiteral(" (the reader cannot be started)"));

    QByteArray buffer;
    char last = 0; // Failed or Done once the closing frame came
    QString reason;
    int percent = 0;
    int shown = -1;
    QElapsedTimer quiet;
    quiet.start();
    QElapsedTimer sinceShown;
    sinceShown.start();
    for (;;) {
        // Whether the helper was running is taken before the read, so output written just before
        // it exits is still read; the loop ends only after a read found nothing once it had
        // stopped.
        const bool running = process.state() != QProcess::NotRunning;
        if (running)
            process.waitForReadyRead(50);
        const QByteArray chunk = process.readAll();
        if (!chunk.isEmpty()) {
            quiet.restart();
            buffer.append(chunk);
            qsizetype at = 0;
            while (buffer.size() - at >= XlsFrames::kHeaderBytes) {
                const char type = buffer[at];
                const quint32 length = qFromBigEndian<quint32>(buffer.constData() + at + 1);
                // A length above kMaxPayload or any frame after the closing one fails at once,
                // without waiting for the payload.
                if (length > XlsFrames::kMaxPayload || last)
                    return stop(error, unreadable());
                // A frame whose payload has not fully arrived stays in the buffer for the next
                // chunk.
                if (buffer.size() - at - XlsFrames::kHeaderBytes < qsizetype(length))
                    break;
                const QByteArray payload = buffer.mid(at + XlsFrames::kHeaderBytes, length);
                at += XlsFrames::kHeaderBytes + length;
                bool fits = true;
                switch (type) {
                case XlsFrames::Done:
                    fits = payload.isEmpty();
                    last = type;
                    break;
                case XlsFrames::Failed:
                    reason = QString::fromUtf8(payload).left(200);
                    last = type;
                    break;
                case XlsFrames::Percent:
                    fits = length == 1 && uchar(payload[0]) <= 100;
                    percent = fits ? uchar(payload[0]) : 0;
                    break;
                default:
                    fits = sink(type, payload);
                    break;
                }
                if (!fits)
                    return stop(error, unreadable());
            }
            buffer.remove(0, at);
        } else if (!running) {
            break;
        } else if (quiet.elapsed() > g_quietMs) {
            return stop(error, unreadable() + QStringLiteral(" (the reader does not answer)"));
        }
        // Progress runs on each change and at least every 100 ms, so a cancel is noticed while the
        // helper works silently.
        if (progress && (percent != shown || sinceShown.elapsed() >= 100)) {
            shown = percent;
            sinceShown.restart();
            if (!progress(percent))
                return stop(error, QStringLiteral("cancelled"));
        }
    }
    process.waitForFinished(-1);
    const bool exited = process.exitStatus() == QProcess::NormalExit;
    // Success needs no partial frame left, a normal exit with code 0 and a Done frame.
    if (buffer.isEmpty() && exited && process.exitCode() == 0 && last == XlsFrames::Done)
        return true;
    // The helper's own reason, cut to 200 characters, is shown only with exit code 1 and a Failed
    // frame.
    if (buffer.isEmpty() && exited && process.exitCode() == 1 && last == XlsFrames::Failed && !reason.isEmpty())
        *error = reason;
    else
        *error = unreadable();
    return false;
}
}

QString XlsReader::helper()
{
    return g_helper.isEmpty() ? AppPaths::helperProgram(QStringLiteral("hewu-xlsread")) : g_helper;
}

void XlsReader::setHelper(const QString& program) { g_helper = program; }

int XlsReader::quietTimeout() { return g_quietMs; }

void XlsReader::setQuietTimeout(int ms) { g_quietMs = ms; }

std::unique_ptr<XlsReader> XlsReader::open(const QString& path, QString* error, const SheetLimits& limits)
{
    if (QFileInfo(path).size() > limits.maxFileBytes) {
        *error = QStringLiteral("the file is too large");
        return nullptr;
    }
    auto r = std::unique_ptr<XlsReader>(new XlsReader);
    // The helper gets an absolute path, so the result does not depend on its working directory.
    r->m_path = QFileInfo(path).absoluteFilePath();
    r->m_unreadable = unreadableReason(r->m_path);
    r->m_limits = limits;
    QStringList& names = r->m_names;
    const bool ok = runHelper(
        {QStringLiteral("names"), r->m_path, limitsArgument(limits)},
        [&](char type, const QByteArray& payload) {
            // Only SheetName frames fit, at most maxSheets of them, each name at most 255
            // characters.
            if (type != XlsFrames::SheetName || names.size() >= limits.maxSheets)
                return false;
            names << QString::fromUtf8(payload);
            return names.last().size() <= 255;
        },
        {}, error, r->m_unreadable);
    if (!ok)
        return nullptr;
    // A helper that ended with Done but listed no sheet still makes the file unreadable.
    if (names.isEmpty()) {
        *error = r->m_unreadable;
        return nullptr;
    }
    return r;
}

bool XlsReader::read(int index, SheetTable* table, QString* error, const Progress& progress)
{
    if (index < 0 || index >= m_names.size()) {
        *error = QStringLiteral("no such sheet");
        return false;
    }
    QList<QStringList> rows;
    qint64 cells = 0;
    const SheetLimits& limits = m_limits;
    const bool ok = runHelper(
        {QStringLiteral("sheet"), m_path, limitsArgument(limits), QString::number(index)},
        [&](char type, const QByteArray& payload) {
            if (type == XlsFrames::Row) {
                // A Row frame must be empty and within maxRows; a Cell frame before any Row,
                // beyond maxColumns in its row or beyond maxCells in the sheet is out of place.
                if (!payload.isEmpty() || rows.size() >= limits.maxRows)
                    return false;
                rows.append(QStringList());
                return true;
            }
            if (type != XlsFrames::Cell || rows.isEmpty() || rows.last().size() >= limits.maxColumns
                || ++cells > limits.maxCells)
                return false;
            rows.last() << QString::fromUtf8(payload);
            return rows.last().last().size() <= limits.maxTextLength;
        },
        progress, error, m_unreadable);
    if (!ok)
        return false;
    if (progress)
        progress(100);
    // The helper's rows may be ragged; makeTable pads them and checks the limits again.
    return SheetText::makeTable(std::move(rows), limits, table, error);
}
