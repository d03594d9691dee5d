/*
 * Paints the tool bar pictures for the main window's commands. Draw maps a command id from Cmd to
 * a lambda that paints on a 16 x 16 grid, or to null for ids without a picture. ForCommand sets
 * the shared outline colour kInk, then runs the lambda once per pixmap size with the painter
 * scaled. The helpers and lambdas read kInk while they paint, so it must be set before any
 * drawing, and each icon keeps the colour of the call that drew it.
 */
#include "resources/CommandIcons.h"

#include "shell/CommandIds.h"

#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

#include <functional>

namespace CommandIcons {

namespace {

// Every picture is drawn on a 16 x 16 grid and scaled.
using Drawing = std::function<void(QPainter&)>;

// The outline colour of the picture being drawn: dark on a light look, light on a dark one.
QColor kInk(40, 40, 40);
// These fill colours are fixed; only kInk changes between the light and dark looks.
const QColor kPaper(255, 255, 255);
const QColor kBlue(40, 100, 190);
const QColor kGreen(30, 140, 50);
const QColor kRed(200, 40, 40);
const QColor kYellow(240, 200, 60);

// Draws a sheet with its top right corner folded. The outline cuts the corner by 3 units, and the
// two extra lines draw the fold.
void Page(QPainter& p, const QRectF& r)
{
    QPainterPath path;
    path.moveTo(r.topLeft());
    path.lineTo(r.right() - 3, r.top());
    path.lineTo(r.right(), r.top() + 3);
    path.lineTo(r.bottomRight());
    path.lineTo(r.bottomLeft());
    path.closeSubpath();
    p.setPen(QPen(kInk, 1));
    p.setBrush(kPaper);
    p.drawPath(path);
    p.drawLine(QPointF(r.right() - 3, r.top()), QPointF(r.right() - 3, r.top() + 3));
    p.drawLine(QPointF(r.right() - 3, r.top() + 3), QPointF(r.right(), r.top() + 3));
}

// Draws count horizontal rules 2.5 units apart, starting at r.top() and running from r.left() to
// r.right(); the height of r is not used. For example, top 4.5 with count 4 gives rows at 4.5, 7,
// 9.5 and 12. The default colour is read from kInk at each call, so it follows the current look.
void Lines(QPainter& p, const QRectF& r, int count, const QColor& colour = kInk)
{
    p.setPen(QPen(colour, 1));
    for (int i = 0; i < count; ++i) {
        const qreal y = r.top() + i * 2.5;
        p.drawLine(QPointF(r.left(), y), QPointF(r.right(), y));
    }
}

// The triangle is filled with no outline, so its shape has exactly the three given corners.
void Triangle(QPainter& p, QPointF a, QPointF b, QPointF c, const QColor& colour)
{
    p.setPen(Qt::NoPen);
    p.setBrush(colour);
    p.drawPolygon(QPolygonF{a, b, c});
}

// Draws a grey plug body with two prongs to the right and a 2-unit cable stub to the left in the
// given colour: green for connect, ink for disconnect.
void Plug(QPainter& p, const QColor& cable)
{
    p.setPen(QPen(kInk, 1));
    p.setBrush(QColor(200, 200, 200));
    p.drawRoundedRect(QRectF(3.5, 6.5, 6, 6), 1, 1);
    p.drawLine(QPointF(9.5, 8), QPointF(13, 8));
    p.drawLine(QPointF(9.5, 11), QPointF(13, 11));
    p.setPen(QPen(cable, 2));
    p.drawLine(QPointF(3.5, 9.5), QPointF(1, 9.5));
}

// The body rectangle starts 1.5 below the top and ends 1.5 above the bottom, the middles of the
// 3-unit end ellipses. The lighter top ellipse comes last so it covers the body's top edge.
void Cylinder(QPainter& p, const QRectF& r)
{
    p.setPen(QPen(kInk, 1));
    p.setBrush(kBlue.lighter(150));
    p.drawRect(QRectF(r.left(), r.top() + 1.5, r.width(), r.height() - 3));
    p.drawEllipse(QRectF(r.left(), r.bottom() - 3, r.width(), 3));
    p.setBrush(kBlue.lighter(180));
    p.drawEllipse(QRectF(r.left(), r.top(), r.width(), 3));
}

// This blue dot sits on the left of all four bookmark pictures; their right half carries the plus,
// cross or arrow.
void Bookmark(QPainter& p)
{
    p.setPen(QPen(kInk, 1));
    p.setBrush(QColor(0, 128, 255));
    p.drawEllipse(QRectF(1.5, 4.5, 7, 7));
}

// Draws a triangle 8 units wide, centred on x, with its tip at y 3 (up) or 13 (down) and its base
// at y 8. The record pictures add a 2-unit shaft from the base.
void Arrow(QPainter& p, bool up, qreal x, const QColor& colour)
{
    if (up)
        Triangle(p, {x, 3}, {x - 4, 8}, {x + 4, 8}, colour);
    else
        Triangle(p, {x, 13}, {x - 4, 8}, {x + 4, 8}, colour);
}

// Returns a drawing instead of painting at once, so ForCommand can test for null before touching
// kInk and then run the same lambda for every size. Coordinates ending in .5 put 1-unit lines on
// pixel centres, so they stay sharp at 16 pixels.
Drawing Draw(int command)
{
    using namespace Cmd;
    switch (command) {
    case Connect:
        return [](QPainter& p) { Plug(p, kGreen); };
    case Disconnect:
        return [](QPainter& p) {
            Plug(p, kInk);
            p.setPen(QPen(kRed, 2));
            p.drawLine(QPointF(9, 2), QPointF(15, 8));
            p.drawLine(QPointF(15, 2), QPointF(9, 8));
        };
    case FileNew:
        return [](QPainter& p) { Page(p, QRectF(3.5, 1.5, 9, 13)); };
    case FileOpen:
        return [](QPainter& p) {
            p.setPen(QPen(kInk, 1));
            p.setBrush(kYellow);
            p.drawRect(QRectF(1.5, 4.5, 12, 9));
            p.setBrush(kYellow.lighter(120));
            p.drawPolygon(QPolygonF{{3.5, 7.5}, {15.5, 7.5}, {13.5, 13.5}, {1.5, 13.5}});
        };
    case FileSave:
        return [](QPainter& p) {
            p.setPen(QPen(kInk, 1));
            p.setBrush(kBlue);
            p.drawRect(QRectF(1.5, 1.5, 13, 13));
            p.setBrush(kPaper);
            p.drawRect(QRectF(4.5, 1.5, 7, 5));
            p.drawRect(QRectF(3.5, 9.5, 9, 5));
        };
    case EditCut:
        return [](QPainter& p) {
            p.setPen(QPen(kInk, 1.2));
            p.drawLine(QPointF(5, 2), QPointF(10, 10));
            p.drawLine(QPointF(11, 2), QPointF(6, 10));
            p.setBrush(Qt::NoBrush);
            p.drawEllipse(QRectF(2.5, 9.5, 4, 4));
            p.drawEllipse(QRectF(9.5, 9.5, 4, 4));
        };
    case EditCopy:
        return [](QPainter& p) {
            // The second page is drawn last, so it lies over the first.
            Page(p, QRectF(1.5, 1.5, 8, 10));
            Page(p, QRectF(6.5, 4.5, 8, 10));
        };
    case EditPaste:
        return [](QPainter& p) {
            p.setPen(QPen(kInk, 1));
            p.setBrush(QColor(190, 140, 80));
            p.drawRect(QRectF(1.5, 2.5, 10, 12));
            p.setBrush(QColor(200, 200, 200));
            p.drawRect(QRectF(4.5, 1.5, 4, 2));
            // Draws the board and its clip, then a page over the board's lower right corner.
            Page(p, QRectF(7.5, 6.5, 7, 8));
        };
    case EditFind:
        return [](QPainter& p) {
            p.setPen(QPen(kInk, 1.5));
            p.setBrush(QColor(220, 235, 255));
            p.drawEllipse(QRectF(1.5, 1.5, 9, 9));
            // A thicker pen draws the handle from the lens edge toward the corner.
            p.setPen(QPen(kInk, 2.5));
            p.drawLine(QPointF(9.5, 9.5), QPointF(14.5, 14.5));
        };
    case FilePrint:
        return [](QPainter& p) {
            Page(p, QRectF(4.5, 1.5, 7, 6));
            p.setPen(QPen(kInk, 1));
            p.setBrush(QColor(190, 190, 190));
            p.drawRect(QRectF(1.5, 7.5, 13, 5));
            p.setBrush(kPaper);
            p.drawRect(QRectF(4.5, 11.5, 7, 3));
        };
    case AppAbout:
        return [](QPainter& p) {
            p.setPen(QPen(kInk, 1));
            p.setBrush(kBlue);
            p.drawEllipse(QRectF(1.5, 1.5, 13, 13));
            p.setPen(QPen(kPaper, 2));
            p.drawLine(QPointF(8, 7), QPointF(8, 12));
            // With a 2-unit pen, the point becomes a dot above the stem.
            p.drawPoint(QPointF(8, 4.5));
        };
    case ViewSchemaBrowser:
        return [](QPainter& p) {
            p.setPen(QPen(kInk, 1));
            p.drawLine(QPointF(3.5, 4), QPointF(3.5, 12.5));
            p.drawLine(QPointF(3.5, 8.5), QPointF(7, 8.5));
            p.drawLine(QPointF(3.5, 12.5), QPointF(7, 12.5));
            p.setBrush(kYellow);
            p.drawRect(QRectF(1.5, 1.5, 4, 3));
            p.setBrush(kBlue.lighter(150));
            p.drawRect(QRectF(7.5, 7, 7, 3));
            p.drawRect(QRectF(7.5, 11, 7, 3));
        };
    case ViewProperties:
        return [](QPainter& p) {
            p.setPen(QPen(kInk, 1));
            p.setBrush(kPaper);
            p.drawRect(QRectF(1.5, 1.5, 13, 13));
            p.drawLine(QPointF(6.5, 1.5), QPointF(6.5, 14.5));
            // Two columns of four rows each: blue rows left of the divider at 6.5, ink rows right
            // of it.
            Lines(p, QRectF(2.5, 4.5, 3, 0), 4, kBlue);
            Lines(p, QRectF(8, 4.5, 5, 0), 4);
        };
    case ViewConsole:
        return [](QPainter& p) {
            p.setPen(QPen(kInk, 1));
            p.setBrush(kPaper);
            p.drawRect(QRectF(1.5, 2.5, 13, 11));
            p.setBrush(kBlue);
            p.drawRect(QRectF(1.5, 2.5, 13, 2));
            Lines(p, QRectF(3.5, 7, 9, 0), 3);
        };
    case OdbcAdministrator:
        return [](QPainter& p) { Cylinder(p, QRectF(3.5, 1.5, 9, 13)); };
    case DataTypes:
        return [](QPainter& p) {
            p.setPen(QPen(kInk, 1));
            p.setBrush(kPaper);
            p.drawRect(QRectF(1.5, 1.5, 13, 13));
            p.drawLine(QPointF(1.5, 5.5), QPointF(14.5, 5.5));
            p.drawLine(QPointF(1.5, 10), QPointF(14.5, 10));
            p.drawLine(QPointF(6, 1.5), QPointF(6, 14.5));
            p.setPen(QPen(kBlue, 1.5));
            p.drawLine(QPointF(8, 3.5), QPointF(13, 3.5));
            p.drawLine(QPointF(10.5, 3), QPointF(10.5, 5));
        };
    case Check:
        return [](QPainter& p) {
            // Round caps and joins keep the thick tick free of square ends when scaled.
            p.setPen(QPen(kGreen, 2.5, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
            p.setBrush(Qt::NoBrush);
            p.drawPolyline(QPolygonF{{2.5, 8.5}, {6.5, 12.5}, {13.5, 3.5}});
        };
    case Run:
        return [](QPainter& p) { Triangle(p, {3.5, 2}, {3.5, 14}, {13.5, 8}, kGreen); };
    case CancelRun:
        return [](QPainter& p) {
            p.setPen(Qt::NoPen);
            p.setBrush(kRed);
            p.drawRect(QRectF(3, 3, 10, 10));
        };
    case RecordFirst:
        return [](QPainter& p) {
            // A bar above the up arrow marks the first record; RecordLast puts the bar below the
            // down arrow instead.
            p.fillRect(QRectF(4, 2, 8, 1.5), kInk);
            Arrow(p, true, 8, kBlue);
            p.fillRect(QRectF(7, 8, 2, 6), kBlue);
        };
    case RecordPrevious:
        return [](QPainter& p) {
            Arrow(p, true, 8, kBlue);
            p.fillRect(QRectF(7, 8, 2, 6), kBlue);
        };
    case RecordNext:
        return [](QPainter& p) {
            Arrow(p, false, 8, kBlue);
            p.fillRect(QRectF(7, 2, 2, 6), kBlue);
        };
    case RecordLast:
        return [](QPainter& p) {
            Arrow(p, false, 8, kBlue);
            p.fillRect(QRectF(7, 2, 2, 6), kBlue);
            p.fillRect(QRectF(4, 12.5, 8, 1.5), kInk);
        };
    case Comment:
        return [](QPainter& p) {
            p.setPen(QPen(kGreen, 1.6));
            // Draws two slanted strokes followed by three short green rules.
            p.drawLine(QPointF(2, 13), QPointF(6, 3));
            p.drawLine(QPointF(6, 13), QPointF(10, 3));
            Lines(p, QRectF(11, 6, 4, 0), 3, kGreen);
        };
    case BookmarkSet:
        return [](QPainter& p) {
            Bookmark(p);
            p.setPen(QPen(kGreen, 2));
            p.drawLine(QPointF(12, 4), QPointF(12, 12));
            p.drawLine(QPointF(8, 8), QPointF(15.5, 8));
        };
    case BookmarkDelete:
        return [](QPainter& p) {
            Bookmark(p);
            p.setPen(QPen(kRed, 2));
            p.drawLine(QPointF(9.5, 5.5), QPointF(14.5, 10.5));
            p.drawLine(QPointF(14.5, 5.5), QPointF(9.5, 10.5));
        };
    case BookmarkPrevious:
        return [](QPainter& p) {
            Bookmark(p);
            Arrow(p, true, 12, kInk);
        };
    case BookmarkNext:
        return [](QPainter& p) {
            Bookmark(p);
            Arrow(p, false, 12, kInk);
        };
    case ShowLineEnds:
        return [](QPainter& p) {
            // A pilcrow.
            p.setPen(QPen(kInk, 1.2));
            p.setBrush(kInk);
            p.drawEllipse(QRectF(3.5, 2.5, 5, 5));
            p.drawLine(QPointF(8.5, 2.5), QPointF(12.5, 2.5));
            p.drawLine(QPointF(8.5, 2.5), QPointF(8.5, 14));
            p.drawLine(QPointF(11.5, 2.5), QPointF(11.5, 14));
        };
    case ShowWhiteSpace:
        return [](QPainter& p) {
            // Two blanks as dots, then a tab as an arrow.
            p.setPen(Qt::NoPen);
            p.setBrush(kInk);
            // Draws two 2-unit dots at x 1.5 and 5.
            for (const qreal x : {1.5, 5.0})
                p.drawEllipse(QRectF(x, 7, 2, 2));
            p.setPen(QPen(kInk, 1.2));
            p.drawLine(QPointF(8.5, 8), QPointF(14.5, 8));
            p.drawLine(QPointF(12, 5.5), QPointF(14.5, 8));
            p.drawLine(QPointF(12, 10.5), QPointF(14.5, 8));
        };
    default:
        // Null tells ForCommand that the command has no picture.
        return nullptr;
    }
}

}

QIcon ForCommand(int command, bool dark)
{
    // Tested first, so a command without a picture leaves kInk as it was and yields a null QIcon.
    const Drawing draw = Draw(command);
    if (!draw)
        return QIcon();
    // Set before the loop, because the lambdas and helpers read it while painting.
    kInk = dark ? QColor(225, 225, 225) : QColor(40, 40, 40);
    QIcon icon;
    // Each size is painted afresh rather than resized from one pixmap.
    for (const int size : {16, 24, 32}) {
        QPixmap pixmap(size, size);
        pixmap.fill(Qt::transparent);
        QPainter painter(&pixmap);
        painter.setRenderHint(QPainter::Antialiasing);
        // Maps the 16-unit grid onto the pixmap. At 24 pixels the factor is 1.5, so grid point 8
        // lands at pixel 12.
        painter.scale(size / 16.0, size / 16.0);
        draw(painter);
        // Ends painting before the pixmap is added to the icon, since the painter would otherwise
        // stay open on it until its destructor.
        painter.end();
        icon.addPixmap(pixmap);
    }
    return icon;
}

}
