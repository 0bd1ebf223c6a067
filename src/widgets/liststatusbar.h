#pragma once
#include <QList>
#include <QStatusBar>

class QLabel;

// The status bar of a list or statistics screen (StatusBar1): a row of text panels, named
// panel0, panel1, ...; each is at least as wide as asked, and the panels with a stretch share
// what is left.
class ListStatusBar : public QStatusBar {
    Q_OBJECT
public:
    struct Panel {
        int minWidth = 0;
        int stretch = 0;
        QString text;        // what it shows from the start
        bool right = false;  // text at the right edge
        int margin = 0;      // left and right
    };
    ListStatusBar(const QList<Panel>& panels, QWidget* parent);

    int count() const { return int(m_panels.size()); }
    // Empty for a panel the bar does not have.
    QString text(int panel) const;
    void setText(int panel, const QString& text);

private:
    QList<QLabel*> m_panels;
};

// The program's name as the list screens show it at the right of their status bar.
QString ProgramPanelText();
