// Writes the first inputs of the .xls fuzzer: small workbooks as the program's own writer makes
// them (text, numbers, dates, two sheets). hewu-fuzz-seeds <folder>
#include "output/biffwriter.h"
#include <QDir>
#include <cstdio>

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: hewu-fuzz-seeds <folder>\n");
        return 2;
    }
    const QDir dir(QString::fromLocal8Bit(argv[1]));
    BiffWriter small;
    const int s = small.addSheet(QStringLiteral("员工"));
    small.setText(s, 0, 0, QStringLiteral("员工编号"));
    small.setText(s, 0, 1, QStringLiteral("姓名"));
    small.setText(s, 0, 2, QStringLiteral("出生日期"));
    small.setText(s, 1, 0, QStringLiteral("001"));
    small.setText(s, 1, 1, QStringLiteral(" O'Brien \"%\" "));
    small.setNumber(s, 1, 2, 32994, QStringLiteral("yyyy\\-mm\\-dd"));
    small.setNumber(s, 2, 0, 12.5, QStringLiteral("#,##0.00"));
    small.setNumber(s, 2, 2, 45356.5, QStringLiteral("yyyy\\-mm\\-dd hh:mm"));
    const int t = small.addSheet(QStringLiteral("第二页"));
    small.setText(t, 3, 5, QStringLiteral("😀"));
    BiffWriter empty;
    empty.addSheet(QStringLiteral("空"));
    return small.save(dir.filePath("small.xls")) && empty.save(dir.filePath("empty.xls")) ? 0 : 1;
}
