/*
 * Supplies QsciPrinter with page decoration. On each page it reserves a band two text lines high
 * at the top for a header and one at the bottom for a footer, shrinking the area the text is laid
 * into. The header text is fixed when the printer is built, so every page shows the same printing
 * moment, while the footer is made per page from the page number.
 */
#include "ui/editor/ZSciPrinter.h"

#include <QDateTime>
#include <QLocale>
#include <QPainter>

CZSciPrinter::CZSciPrinter(const QString& title, bool header, bool footer)
    : m_header(HeaderText(title, QDateTime::currentDateTime())), m_printHeader(header), m_printFooter(footer)
{
}

QString CZSciPrinter::HeaderText(const QString& title, const QDateTime& when)
{
    // An invalid moment yields a fixed marker text instead of an empty date.
    const QString moment = when.isValid() ? QLocale().toString(when, QLocale::ShortFormat)
                                          : QStringLiteral("Invalid DateTime");
    return QStringLiteral("%1 - Gedruckt am %2").arg(title, moment);
}

QString CZSciPrinter::FooterText(int page)
{
    return QStringLiteral("Seite %1").arg(page);
}

void CZSciPrinter::formatPage(QPainter& painter, bool drawing, QRect& area, int pageNumber)
{
    const int height = painter.fontMetrics().height();
    // The pen change is undone by restore, so the text that follows prints with the painter's own
    // settings.
    painter.save();
    painter.setPen(Qt::black);
    if (m_printHeader) {
        // Example: a font height of 12 gives a 24-pixel band, the header baseline at top + 8 +
        // ascent and the rule at top + 19.
        const int band = 2 * height;
        if (drawing) {
            painter.drawText(area.left(), area.top() + band / 3 + painter.fontMetrics().ascent(), m_header);
            painter.drawLine(area.left(), area.top() + band - 5, area.right(), area.top() + band - 5);
        }
        // The area shrinks whether or not drawing is set, so a page measured without drawing
        // splits the same way as the drawn one.
        area.setTop(area.top() + band);
    }
    if (m_printFooter) {
        const int band = 2 * height;
        // The footer's rule lies 5 pixels below the band's top, and its text starts a third of the
        // band below that top.
        const int top = area.bottom() - band;
        if (drawing) {
            painter.drawLine(area.left(), top + 5, area.right(), top + 5);
            painter.drawText(area.left(), area.bottom() - band * 2 / 3 + painter.fontMetrics().ascent(),
                             FooterText(pageNumber));
        }
        area.setBottom(top);
    }
    painter.restore();
}
