/*
 * Keeps this terminal's receipt roll width in the shared config file and rewrites a receipt's page
 * meta tag to that width. The combo box shows the stored value and stores each entry the user
 * picks.
 */
#include "output/receiptwidth.h"
#include "data/configini.h"
#include <QRegularExpression>

namespace {
const char* const kSection = "config";
const char* const kKey = "ReceiptWidth";
}

int ReceiptRollWidth()
{
    // "80mm" and " 58 " both read as numbers; blank or unparsable text gives 0, and any value
    // other than 58 or 80 also reads as 0.
    const int mm = ConfigIni::shared().readString(kSection, kKey).trimmed().remove("mm").toInt();
    return mm == 58 || mm == 80 ? mm : 0;
}

bool SetReceiptRollWidth(int millimetres)
{
    if (millimetres != 0 && millimetres != 58 && millimetres != 80)
        return false;
    // 0 writes an empty string, so the setting reads back as unset.
    return ConfigIni::shared().writeString(kSection, kKey, millimetres ? QString::number(millimetres) : QString());
}

QString WithReceiptWidth(const QString& html, int millimetres)
{
    if (millimetres <= 0)
        return html;
    // The first meta tag whose name attribute is page, quoted or not.
    static const QRegularExpression metaRx(QStringLiteral("<meta\\b[^>]*\\bname\\s*=\\s*[\"']?page\\b[^>]*>"),
                                           QRegularExpression::CaseInsensitiveOption);
    // A width such as 80 or 80.5 followed by mm, preceded by start, blank, quote or '=' and
    // followed by blank or quote; group 1 keeps the preceding character. With 58, content="80mm
    // auto" becomes content="58mm auto".
    static const QRegularExpression widthRx(QStringLiteral("(^|[\\s\"'=])\\d+(?:\\.\\d+)?mm(?=[\\s\"'])"),
                                            QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch meta = metaRx.match(html);
    if (!meta.hasMatch())
        return html;
    QString tag = meta.captured(0);
    const QRegularExpressionMatch width = widthRx.match(tag);
    if (!width.hasMatch())
        return html; // a sheet of paper, not a roll
    tag.replace(width.capturedStart(0), width.capturedLength(0),
                width.captured(1) + QString::number(millimetres) + QStringLiteral("mm"));
    QString out = html;
    // The changed tag goes back at the position where it was found; only that first tag is
    // touched.
    out.replace(meta.capturedStart(0), meta.capturedLength(0), tag);
    return out;
}

ReceiptWidthBox::ReceiptWidthBox(QWidget* parent) : QComboBox(parent)
{
    addItem(QStringLiteral("按模板"), 0);
    addItem(QStringLiteral("80mm"), 80);
    addItem(QStringLiteral("58mm"), 58);
    setToolTip(QStringLiteral("小票纸宽"));
    reload();
    // activated fires only on the user's choice, so the setCurrentIndex in reload writes nothing.
    connect(this, &QComboBox::activated, this, [this](int index) { SetReceiptRollWidth(itemData(index).toInt()); });
}

void ReceiptWidthBox::reload()
{
    const int i = findData(ReceiptRollWidth());
    // A stored value with no entry shows the first entry.
    setCurrentIndex(i < 0 ? 0 : i);
}
