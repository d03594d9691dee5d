/*
 * Draws the program's pictures with QPainter at run time. One routine paints a database cylinder
 * with a lightning bolt at any pixel size. Both the multi-size application icon and the splash
 * picture reuse it. The splash adds a framed light vertical gradient, the name and a subtitle
 * whose font shrinks until it fits.
 */
#include "resources/Artwork.h"

#include <QFontMetricsF>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

namespace Artwork {

namespace {
// All geometry is a fraction of size, so the same shape scales. At size 32 the body starts near
// (4.5, 5.8), measures about 23 x 21, and the lid ellipse is 6.4 high.
QPixmap DrawIcon(int size)
{
    QPixmap pixmap(size, size);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    const qreal s = size;
    const QRectF body(s * 0.14, s * 0.18, s * 0.72, s * 0.66);
    const qreal lid = s * 0.2;
    QLinearGradient shade(body.topLeft(), body.topRight());
    shade.setColorAt(0, QColor(30, 80, 160));
    shade.setColorAt(0.5, QColor(70, 130, 210));
    shade.setColorAt(1, QColor(25, 70, 140));
    painter.setPen(QPen(QColor(15, 40, 90), s / 32.0));
    painter.setBrush(shade);
    // The outline runs down the left side, along the lower half of the bottom ellipse, up the
    // right side, and back over the upper half of the top ellipse. The full lid ellipse is painted
    // over it afterwards so the top reads as a face.
    QPainterPath cylinder;
    cylinder.moveTo(body.left(), body.top() + lid / 2);
    cylinder.lineTo(body.left(), body.bottom() - lid / 2);
    cylinder.arcTo(QRectF(body.left(), body.bottom() - lid, body.width(), lid), 180, 180);
    cylinder.lineTo(body.right(), body.top() + lid / 2);
    cylinder.arcTo(QRectF(body.left(), body.top(), body.width(), lid), 0, 180);
    painter.drawPath(cylinder);
    painter.setBrush(QColor(120, 175, 235));
    painter.drawEllipse(QRectF(body.left(), body.top(), body.width(), lid));
    QPainterPath bolt;
    bolt.moveTo(s * 0.56, s * 0.32);
    bolt.lineTo(s * 0.38, s * 0.58);
    bolt.lineTo(s * 0.5, s * 0.58);
    bolt.lineTo(s * 0.42, s * 0.8);
    bolt.lineTo(s * 0.64, s * 0.5);
    bolt.lineTo(s * 0.52, s * 0.5);
    bolt.closeSubpath();
    painter.setPen(QPen(QColor(120, 80, 0), s / 48.0));
    painter.setBrush(QColor(255, 205, 40));
    painter.drawPath(bolt);
    return pixmap;
}
}

QIcon ApplicationIcon()
{
    QIcon icon;
    // Each size is painted directly rather than resized, so QIcon can pick the pixmap nearest the
    // size it needs.
    for (int size : {16, 24, 32, 48, 64, 128})
        icon.addPixmap(DrawIcon(size));
    return icon;
}

QPixmap SplashPicture()
{
    QPixmap pixmap(420, 200);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    QLinearGradient band(0, 0, 0, 200);
    band.setColorAt(0, QColor(245, 248, 252));
    band.setColorAt(1, QColor(205, 220, 240));
    painter.setPen(QPen(QColor(60, 90, 140), 1));
    painter.setBrush(band);
    // Half-pixel offsets and a width one less than the pixmap keep the 1-pixel border inside the
    // 420 x 200 area.
    painter.drawRoundedRect(QRectF(0.5, 0.5, 419, 199), 10, 10);
    painter.drawPixmap(24, 36, DrawIcon(96));
    QFont title = painter.font();
    title.setPixelSize(40);
    title.setBold(true);
    painter.setFont(title);
    painter.setPen(QColor(25, 55, 110));
    painter.drawText(QRectF(140, 40, 260, 60), Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("Vantrel"));
    // The subtitle takes the room right of the icon; a wide font gets smaller instead of losing letters.
    const QString subtitleText = QStringLiteral("Arbeitsplatz für ODBC-Datenquellen");
    const QRectF subtitleRect(140, 96, 420 - 140 - 12, 30);
    QFont subtitle = painter.font();
    subtitle.setBold(false);
    // Tries 15 down to 8 pixels against the 268-pixel width. If none fits, the font stays at 8,
    // the last size set.
    for (int size = 15; size >= 8; --size) {
        subtitle.setPixelSize(size);
        if (QFontMetricsF(subtitle).horizontalAdvance(subtitleText) <= subtitleRect.width())
            break;
    }
    painter.setFont(subtitle);
    painter.drawText(subtitleRect, Qt::AlignLeft | Qt::AlignVCenter, subtitleText);
    return pixmap;
}

QIcon EmptyIcon()
{
    // A real transparent pixmap gives a non-null 16 x 16 icon, unlike a default QIcon.
    QPixmap pixmap(16, 16);
    pixmap.fill(Qt::transparent);
    return QIcon(pixmap);
}

}
