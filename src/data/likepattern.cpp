#include "data/likepattern.h"

namespace Like {

QString escaped(const QString& typed)
{
    QString out;
    out.reserve(typed.size() + 4);
    for (const QChar c : typed) {
        if (c == QLatin1Char('\\') || c == QLatin1Char('%') || c == QLatin1Char('_'))
            out += QLatin1Char('\\');
        // SQLite reads a pattern only up to a NUL, which would cut it short and let too much
        // match. The escape put before it leaves the pattern ending in an escape with nothing
        // after it, which matches no value: the typed text is in no row.
        if (c.isNull())
            out += QLatin1Char('\\');
        out += c;
    }
    return out;
}

QString contains(const QString& typed) { return QLatin1Char('%') + escaped(typed) + QLatin1Char('%'); }

QString prefix(const QString& typed) { return escaped(typed) + QLatin1Char('%'); }
}
