#pragma once
#include "widgets/prompts.h"
#include <cstdio>

// Messages of a benchmark go to the terminal; no dialog ever waits.
class QuietPrompts : public DesktopPrompts {
public:
    int message(const QString& text, int kind) override
    {
        std::fprintf(stderr, "message (%d): %s\n", kind, qPrintable(text));
        return 1;
    }
    void errorBox(const QString& text, const QString& title) override
    {
        std::fprintf(stderr, "%s: %s\n", qPrintable(title), qPrintable(text));
    }
};
