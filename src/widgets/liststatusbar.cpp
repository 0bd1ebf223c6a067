/*
 * Builds a status bar of QLabel panels from Panel descriptions and gives access to them by index.
 * An out-of-range index reads as empty text or a null label, and a write to it is ignored, so
 * callers such as the list's count panel need not check the panel count.
 */
#include "widgets/liststatusbar.h"
#include <QLabel>

ListStatusBar::ListStatusBar(const QList<Panel>& panels, QWidget* parent) : QStatusBar(parent)
{
    setObjectName("StatusBar1");
    setSizeGripEnabled(false);
    for (const Panel& p : panels) {
        auto* label = new QLabel(p.text, this);
        // The name comes from the index at creation: the first label is "panel0", the next
        // "panel1".
        label->setObjectName(QStringLiteral("panel%1").arg(m_panels.size()));
        if (p.fixed)
            label->setFixedWidth(p.minWidth);
        else
            label->setMinimumWidth(p.minWidth);
        if (p.margin)
            label->setContentsMargins(p.margin, 0, p.margin, 0);
        if (p.right)
            label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        if (p.framed)
            label->setFrameShape(QFrame::StyledPanel);
        if (p.permanent)
            addPermanentWidget(label, p.stretch);
        else
            addWidget(label, p.stretch);
        m_panels << label;
    }
}

QString ListStatusBar::text(int panel) const
{
    return panel >= 0 && panel < m_panels.size() ? m_panels[panel]->text() : QString();
}

void ListStatusBar::setText(int panel, const QString& text)
{
    if (panel >= 0 && panel < m_panels.size())
        m_panels[panel]->setText(text);
}

QLabel* ListStatusBar::panel(int panel) const
{
    return panel >= 0 && panel < m_panels.size() ? m_panels[panel] : nullptr;
}

QString ProgramPanelText() { return QStringLiteral("禾梧餐饮娱乐管理软件  "); }
