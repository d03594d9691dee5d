/*
 * Gives views a stopwatch on a process-wide millisecond clock, a clipboard picture of the view's
 * widget, and help titled after the document. The destructor unregisters the view from its
 * document.
 */
#include "ui/View.h"

#include "ui/Document.h"

#include <QClipboard>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QImage>
#include <QPixmap>
#include <QWidget>

namespace {
qint64 Ticks()
{
    // The timer starts on first use; only differences between readings are used.
    static QElapsedTimer timer;
    if (!timer.isValid())
        timer.start();
    return timer.elapsed();
}

// The strip at the bottom that the picture leaves out.
constexpr int BottomStrip = 15;
}

CZView::~CZView()
{
    // Unregistering keeps the document from holding a pointer to a destroyed view.
    if (m_document)
        m_document->RemoveView(this);
}

void CZView::OnUpdate(CZView*, qintptr, QObject*)
{
}

void CZView::StartTime()
{
    m_start = Ticks();
}

void CZView::StopTime()
{
    m_elapsed = Ticks() - m_start;
}

bool CZView::CopyToClipboard() const
{
    QWidget* widget = GetViewWidget();
    if (!widget)
        return false;
    QRect area = widget->rect();
    // Example: a widget 200 pixels high has bottom 199, which becomes 184, so rows 0 to 184 are
    // kept. A widget 15 pixels high or less leaves an empty area.
    area.setBottom(area.bottom() - BottomStrip);
    if (area.isEmpty())
        return false;
    // Only a QGuiApplication has a clipboard; under a plain QCoreApplication the copy returns
    // false.
    QClipboard* clipboard = qobject_cast<QGuiApplication*>(QCoreApplication::instance())
                                ? QGuiApplication::clipboard()
                                : nullptr;
    if (!clipboard)
        return false;
    clipboard->setImage(widget->grab(area).toImage());
    return true;
}

QString CZView::GetHelpTitle() const
{
    return m_document ? m_document->GetTitle() : QString();
}
