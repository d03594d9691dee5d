/*
 * Builds a status bar out of sunken frames. Each frame holds a hidden 16x16 icon label and a
 * CZStatusLabel, and is recorded in m_panes in creation order; that position is the pane index
 * every other method takes. Icons are kept in their own list and chosen by index in SetAt. Each
 * frame uses the bar as its event filter, so a double click on it becomes paneDoubleClicked with
 * the pane's index.
 */
#include "ui/StatusBar.h"

#include "ui/StatusLabel.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>

CZStatusBar::CZStatusBar(QWidget* parent) : QStatusBar(parent)
{
}

int CZStatusBar::AddPane(int width, bool stretch)
{
    auto* frame = new QFrame(this);
    frame->setFrameShape(QFrame::Panel);
    frame->setFrameShadow(QFrame::Sunken);
    auto* layout = new QHBoxLayout(frame);
    layout->setContentsMargins(2, 0, 2, 0);
    layout->setSpacing(3);
    auto* icon = new QLabel(frame);
    icon->setFixedSize(16, 16);
    icon->hide();
    // The frame follows its text: the nominal width, or more for a longer text.
    auto* text = new CZStatusLabel(qMax(0, width - 2 * frame->frameWidth() - 4), frame);
    layout->addWidget(icon);
    layout->addWidget(text, 1);
    frame->installEventFilter(this);
    // Stretching panes share the normal area; the others are added with addPermanentWidget, which
    // Qt places at the right end.
    if (stretch)
        addWidget(frame, 1);
    else
        addPermanentWidget(frame);
    m_panes.append({frame, icon, text, -1});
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
    // An index out of range is ignored, and 0 is returned either way.
    if (pane < 0 || pane >= m_panes.size())
        return 0;
    Pane& entry = m_panes[pane];
    entry.text->setText(text);
    if (iconIndex >= 0 && iconIndex < m_icons.size()) {
        // The stored index is what GetPaneIcon reports.
        entry.iconIndex = iconIndex;
        entry.icon->setPixmap(m_icons.at(iconIndex).pixmap(16, 16));
        entry.icon->show();
    } else {
        entry.iconIndex = -1;
        entry.icon->clear();
        entry.icon->hide();
    }
    // An invalid colour turns auto-fill off and resets the palette, which removes an earlier
    // background.
    entry.frame->setAutoFillBackground(background.isValid());
    QPalette palette = entry.frame->palette();
    palette.setColor(QPalette::Window, background.isValid() ? background : QPalette().color(QPalette::Window));
    entry.frame->setPalette(palette);
    // repaint paints at once, so the change shows even before control returns to the event loop.
    entry.frame->repaint();
    return 0;
}

QString CZStatusBar::GetPaneText(int pane) const
{
    return pane >= 0 && pane < m_panes.size() ? m_panes.at(pane).text->text() : QString();
}

int CZStatusBar::GetPaneIcon(int pane) const
{
    return pane >= 0 && pane < m_panes.size() ? m_panes.at(pane).iconIndex : -1;
}

QFrame* CZStatusBar::GetPaneWidget(int pane) const
{
    return pane >= 0 && pane < m_panes.size() ? m_panes.at(pane).frame : nullptr;
}

bool CZStatusBar::HasPaneIcon(int pane) const
{
    // Visibility stays in step with iconIndex because SetAt sets both.
    return pane >= 0 && pane < m_panes.size() && !m_panes.at(pane).icon->isHidden();
}

void CZStatusBar::SetPaneTip(int pane, const QString& tip)
{
    if (QFrame* frame = GetPaneWidget(pane))
        frame->setToolTip(tip);
}

bool CZStatusBar::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::MouseButtonDblClick) {
        for (int i = 0; i < m_panes.size(); ++i) {
            if (m_panes.at(i).frame == watched) {
                emit paneDoubleClicked(i);
                // Returning true consumes the double click.
                return true;
            }
        }
    }
    return QStatusBar::eventFilter(watched, event);
}
