#pragma once

#include <QObject>
#include <QRect>

class QWidget;

// Keeps every dialog inside the available area of its screen: on a small screen, or at twice the
// scale, a dialog larger than the screen is made smaller as far as its layout allows and moved so
// that its frame, and with it its buttons, stays visible.
class CZScreenFit : public QObject
{
    Q_OBJECT
public:
    // Watches the application's dialogs from now on.
    static void Install();
    // Fits the window (its frame included) into the area.
    static void Fit(QWidget* window, const QRect& available);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    using QObject::QObject;
};
