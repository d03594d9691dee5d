#include "ui/StatusBar.h"

#include <QEvent>
#include <QLabel>

CZStatusBar::CZStatusBar(QWidget* parent) : QStatusBar(parent)
{
}

int CZStatusBar::AddPane(int width, bool stretch)
{
    auto* label = new QLabel(this);
    label->setFrameShape(QFrame::Panel);
    label->setFrameShadow(QFrame::Sunken);
    if (width > 0)
        label->setMinimumWidth(width);
    label->installEventFilter(this);
    if (stretch)
        addWidget(label, 1);
    else
        addPermanentWidget(label);
    m_panes.append({label, -1});
    return int(m_panes.size()) - 1;
}

int CZStatusBar::AddIcon(const QIcon& icon)
{
    if (icon.isNull())
        return -1;
    m_icons.append(icon);
    return int(m_icons.size()) - 1;
}

int CZStatusBar::SetAt(int pane, const QString& text, int iconIndex, const QColor& background)
{
    if (pane < 0 || pane >= m_panes.size())
        return 0;
    Pane& entry = m_panes[pane];
    entry.label->setText(text);
    if (iconIndex >= 0 && iconIndex < m_icons.size()) {
        entry.icon = iconIndex;
        entry.label->setPixmap(m_icons.at(iconIndex).pixmap(16, 16));
        if (!text.isEmpty())
            entry.label->setToolTip(text);
    } else {
        entry.icon = -1;
        if (text.isEmpty())
            entry.label->clear();
    }
    entry.label->setAutoFillBackground(background.isValid());
    QPalette palette = entry.label->palette();
    palette.setColor(QPalette::Window, background.isValid() ? background : QPalette().color(QPalette::Window));
    entry.label->setPalette(palette);
    entry.label->repaint();
    return 0;
}

QString CZStatusBar::GetPaneText(int pane) const
{
    return pane >= 0 && pane < m_panes.size() ? m_panes.at(pane).label->text() : QString();
}

int CZStatusBar::GetPaneIcon(int pane) const
{
    return pane >= 0 && pane < m_panes.size() ? m_panes.at(pane).icon : -1;
}

QLabel* CZStatusBar::GetPaneLabel(int pane) const
{
    return pane >= 0 && pane < m_panes.size() ? m_panes.at(pane).label : nullptr;
}

void CZStatusBar::SetPaneTip(int pane, const QString& tip)
{
    if (QLabel* label = GetPaneLabel(pane))
        label->setToolTip(tip);
}

bool CZStatusBar::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::MouseButtonDblClick) {
        for (int i = 0; i < m_panes.size(); ++i) {
            if (m_panes.at(i).label == watched) {
                emit paneDoubleClicked(i);
                return true;
            }
        }
    }
    return QStatusBar::eventFilter(watched, event);
}
