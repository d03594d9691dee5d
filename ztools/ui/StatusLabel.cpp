/*
 * Sizes and paints a label for a status pane. sizeHint asks for at least the nominal width.
 * minimumSizeHint lets the label shrink down to m_minimumCharacters average characters. paintEvent
 * elides plain text that no longer fits and moves the full text into the tool tip.
 */
#include "ui/StatusLabel.h"

#include <QPainter>
#include <QStyle>

CZStatusLabel::CZStatusLabel(int nominalWidth, QWidget* parent) : QLabel(parent), m_nominal(nominalWidth)
{
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
}

QSize CZStatusLabel::sizeHint() const
{
    const QSize text = QLabel::sizeHint();
    return {qMax(m_nominal, text.width()), text.height()};
}

QSize CZStatusLabel::minimumSizeHint() const
{
    // A few letters; the layout gives more whenever it can.
    return {qMin(sizeHint().width(), fontMetrics().averageCharWidth() * m_minimumCharacters),
            QLabel::minimumSizeHint().height()};
}

void CZStatusLabel::SetMinimumCharacters(int characters)
{
    m_minimumCharacters = qMax(0, characters);
    // updateGeometry makes the layout ask for the new minimum.
    updateGeometry();
}

void CZStatusLabel::paintEvent(QPaintEvent* event)
{
    const QRect area = contentsRect().adjusted(margin(), margin(), -margin(), -margin());
    const QString shown = text();
    if (shown.isEmpty() || textFormat() == Qt::RichText || fontMetrics().horizontalAdvance(shown) <= area.width()) {
        // The tip is cleared so that one left over from an earlier elided text does not linger.
        setToolTip(QString());
        QLabel::paintEvent(event);
        return;
    }
    // Cut with "…" rather than in the middle of a letter.
    setToolTip(shown);
    QPainter painter(this);
    // The pen uses the foreground role for the current enabled state.
    painter.setPen(palette().color(isEnabled() ? QPalette::Active : QPalette::Disabled, foregroundRole()));
    painter.drawText(area, QStyle::visualAlignment(layoutDirection(), alignment()),
                     fontMetrics().elidedText(shown, Qt::ElideRight, area.width()));
}
