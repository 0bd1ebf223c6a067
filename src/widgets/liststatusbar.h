#pragma once
#include <QList>
#include <QStatusBar>

class QLabel;

// The status bar of a window (StatusBar1): a row of text panels, named panel0, panel1, ...;
// each is at least as wide as asked (exactly, when fixed), and the panels with a stretch share
// what is left.
class ListStatusBar : public QStatusBar {
    Q_OBJECT
public:
    struct Panel {
        int minWidth = 0;
        int stretch = 0;
        QString text{};         // what it shows from the start
        bool right = false;     // text at the right edge
        int margin = 0;         // left and right
        bool fixed = false;     // exactly minWidth wide
        bool framed = false;    // drawn as a framed panel
        bool permanent = false; // kept at the bar's right end, after the others
    };
    ListStatusBar(const QList<Panel>& panels, QWidget* parent);

    int count() const { return int(m_panels.size()); }
    // Empty for a panel the bar does not have.
    QString text(int panel) const;
    void setText(int panel, const QString& text);
    // The panel's label (for its colours); nullptr for a panel the bar does not have.
    QLabel* panel(int panel) const;

private:
    QList<QLabel*> m_panels;
};

// The program's name as the list screens show it at the right of their status bar.
QString ProgramPanelText();
