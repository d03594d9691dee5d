/*
 * Provides the small tree images by number. PictureOf turns a number into a shape and colour, and
 * Draw paints that onto an 18 x 18 transparent pixmap. Image builds the pictures for 0 up to Count
 * - 1 once, on its first call, and hands out entries from that list. Numbers without a case get a
 * blank picture.
 */
#include "resources/SchemaImages.h"

#include <QPainter>
#include <QPixmap>

#include <vector>

namespace SchemaImages {

namespace {

enum Shape { Database, Folder, Table, Column, Index, Key, Procedure, Parameter, Driver, Blank };

struct Picture
{
    Shape shape;
    QColor colour;
};

// Image number to picture; a connected data source (the number after its own) shows green.
Picture PictureOf(int index)
{
    const QColor grey(120, 120, 120), blue(40, 100, 190), green(30, 140, 50), yellow(230, 180, 40),
        red(200, 40, 40), violet(130, 70, 170);
    switch (index) {
    case 0: return {Database, blue};
    case 1: case 2: return {Driver, grey};
    case 3: case 6: case 9: return {Folder, yellow};
    case 4: case 7: case 10: return {Database, grey};
    case 5: case 8: case 11: return {Database, green};
    case 12: case 21: case 23: case 25: case 28: case 31: return {Folder, yellow};
    case 13: return {Procedure, violet};
    // Procedure columns share one triangle: numbers 19 and 20 are red, and 14 to 18 are blue.
    case 14: case 15: case 16: case 17: case 18: case 19: case 20: return {Parameter, index >= 19 ? red : blue};
    case 22: return {Table, blue};
    case 24: case 27: case 30: case 33: return {Column, grey};
    case 26: return {Index, blue};
    case 29: return {Key, yellow};
    case 32: return {Key, grey};
    default: return {Blank, grey};
    }
}

QPixmap Draw(const Picture& picture)
{
    QPixmap pixmap(18, 18);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    // The outline is a darker shade of the fill. Table and Column replace the fill with white and
    // paint only a header band in the colour.
    p.setPen(QPen(picture.colour.darker(150), 1));
    p.setBrush(picture.colour);
    switch (picture.shape) {
    case Database:
        p.drawRect(QRectF(3.5, 4.5, 11, 10));
        p.drawEllipse(QRectF(3.5, 2.5, 11, 4));
        p.drawEllipse(QRectF(3.5, 12.5, 11, 4));
        break;
    case Folder:
        p.drawRect(QRectF(1.5, 5.5, 15, 10));
        p.drawRect(QRectF(1.5, 3.5, 6, 2));
        break;
    case Table:
        p.setBrush(Qt::white);
        p.drawRect(QRectF(1.5, 3.5, 15, 11));
        p.fillRect(QRectF(2, 4, 14, 3), picture.colour);
        p.drawLine(QPointF(1.5, 10.5), QPointF(16.5, 10.5));
        p.drawLine(QPointF(8.5, 7), QPointF(8.5, 14.5));
        break;
    case Column:
        p.setBrush(Qt::white);
        p.drawRect(QRectF(5.5, 2.5, 7, 13));
        p.fillRect(QRectF(6, 3, 6, 3), picture.colour);
        break;
    case Index:
        // Draws three bars, each 2 narrower, 2 further right and 4 lower than the last, so all end
        // at 13.5. Bar 0 spans 3.5 to 13.5; bar 2 spans 7.5 to 13.5.
        for (int i = 0; i < 3; ++i)
            p.drawRect(QRectF(3.5 + i * 2, 3.5 + i * 4, 10 - i * 2, 2));
        break;
    case Key:
        p.drawEllipse(QRectF(1.5, 5.5, 7, 7));
        p.drawRect(QRectF(8.5, 8, 8, 2));
        p.drawRect(QRectF(13.5, 10, 2, 3));
        break;
    case Procedure:
        p.drawRoundedRect(QRectF(2.5, 3.5, 13, 11), 3, 3);
        break;
    case Parameter:
        p.drawPolygon(QPolygonF{QPointF(4, 4), QPointF(14, 9), QPointF(4, 14)});
        break;
    case Driver:
        p.drawRect(QRectF(2.5, 5.5, 13, 8));
        p.drawLine(QPointF(5.5, 13.5), QPointF(5.5, 16));
        p.drawLine(QPointF(12.5, 13.5), QPointF(12.5, 16));
        break;
    // Draws nothing, leaving only the transparent pixmap.
    case Blank:
        break;
    }
    return pixmap;
}

}

QIcon Image(int index)
{
    // The list is built once on first use, under C++ static initialisation; later calls only index
    // it.
    static const std::vector<QIcon> images = [] {
        std::vector<QIcon> list;
        for (int i = 0; i < Count; ++i)
            list.emplace_back(Draw(PictureOf(i)));
        return list;
    }();
    // Out-of-range numbers, including negative ones, give a null icon instead of reading outside
    // the list.
    return index >= 0 && index < Count ? images[size_t(index)] : QIcon();
}

}
