#pragma once
#include <QByteArray>
#include <QtEndian>

// What the hewu-xlsread helper writes on its standard output: a run of frames, each a type byte,
// the payload's length (4 bytes, big-endian) and the payload. Text is UTF-8.
namespace XlsFrames {
enum Type : char {
    SheetName = 'S', // one per sheet, in order (listing a workbook)
    Row = 'R',       // a new row begins (reading a sheet); empty payload
    Cell = 'C',      // the next cell of the current row
    Percent = 'P',   // the part of the sheet read so far: one byte, 0 to 100
    Failed = 'E',    // the file cannot be read, with the reason; the last frame
    Done = 'Z',      // everything was written; the last frame
};

constexpr int kHeaderBytes = 5;
// No payload is longer: a sheet name or a value of the longest text, 4 bytes a character.
constexpr quint32 kMaxPayload = 256 * 1024;

inline void append(QByteArray& out, Type type, const QByteArray& payload = {})
{
    char header[kHeaderBytes];
    header[0] = type;
    qToBigEndian<quint32>(quint32(payload.size()), header + 1);
    out.append(header, kHeaderBytes);
    out.append(payload);
}
}
