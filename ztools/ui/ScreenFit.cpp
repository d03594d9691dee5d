/*
 * Shrinks and moves dialogs so that they fit inside the available area of their screen. Install
 * creates one filter owned by the application object and installs it. From then on every Show
 * event of a top-level QDialog runs Fit with that dialog's screen, or with the primary screen. Fit
 * works on the client geometry: it removes the frame margins from the area, bounds the size, then
 * clamps the position.
 */
#include "ui/ScreenFit.h"

#include <QApplication>
#include <QDialog>
#include <QEvent>
#include <QScreen>
#include <QStyle>
#include <QWidget>

#include <algorithm>

void CZScreenFit::Install()
{
    // The static pointer keeps repeated calls from adding a second filter. Without qApp nothing is
    // installed, and a later call can try again.
    static CZScreenFit* filter = nullptr;
    if (!filter && qApp) {
        filter = new CZScreenFit(qApp);
        qApp->installEventFilter(filter);
    }
}

void CZScreenFit::Fit(QWidget* window, const QRect& available)
{
    if (!window || available.isEmpty())
        return;
    // Before the window manager has framed the window its frame is unknown: leave room for a title.
    QMargins frame(window->geometry().left() - window->frameGeometry().left(),
                   window->geometry().top() - window->frameGeometry().top(),
                   window->frameGeometry().right() - window->geometry().right(),
                   window->frameGeometry().bottom() - window->geometry().bottom());
    if (frame.isNull())
        frame = QMargins(0, window->style()->pixelMetric(QStyle::PM_TitleBarHeight, nullptr, window), 0, 0);
    const QRect room = available.marginsRemoved(frame);
    // The minimum size hint counts only up to the room. Example: size 1200x900, room 1000x700,
    // minimum hint 800x750 gives 1000x700.
    const QSize size = window->size().boundedTo(room.size()).expandedTo(window->minimumSizeHint().boundedTo(room.size()));
    if (size != window->size())
        window->resize(size);
    QPoint topLeft = window->geometry().topLeft();
    // The max guards against an upper bound below the lower one. Example: room 0..999 and width
    // 1000 gives an upper bound of 999-1000+1=0, so x becomes 0.
    topLeft.setX(std::clamp(topLeft.x(), room.left(), std::max(room.left(), room.right() - window->width() + 1)));
    topLeft.setY(std::clamp(topLeft.y(), room.top(), std::max(room.top(), room.bottom() - window->height() + 1)));
    if (topLeft != window->geometry().topLeft())
        window->move(topLeft - QPoint(frame.left(), frame.top()));
}

bool CZScreenFit::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::Show) {
        auto* dialog = qobject_cast<QDialog*>(watched);
        if (dialog && dialog->isWindow()) {
            QScreen* screen = dialog->screen() ? dialog->screen() : QGuiApplication::primaryScreen();
            if (screen)
                Fit(dialog, screen->availableGeometry());
        }
    }
    return QObject::eventFilter(watched, event);
}
