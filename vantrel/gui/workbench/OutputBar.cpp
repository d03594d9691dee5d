/*
 * Shows the interpreter's reports as a read-only, unwrapped text log docked in a script window.
 * Lines arrive through OnLineAdded from the COutputPane base. Each line is appended and the view
 * is scrolled to the end. Clear may be called from the script's thread, so the base's state and
 * the text are reset on this object's thread.
 */
#include "workbench/OutputBar.h"

#include "engine/CrossThread.h"
#include "engine/Report.h"

#include <QFontDatabase>
#include <QPlainTextEdit>
#include <QScrollBar>

COutputBar::COutputBar(QWidget* parent)
    : CZDockablePane(QStringLiteral("Ausgabe"), parent), m_edit(new QPlainTextEdit(this))
{
    setObjectName(QStringLiteral("Ausgabe"));
    SetName(QStringLiteral("Ausgabe"));
    m_edit->setObjectName(QStringLiteral("OutputEdit"));
    m_edit->setReadOnly(true);
    m_edit->setLineWrapMode(QPlainTextEdit::NoWrap);
    m_edit->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    m_edit->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    m_edit->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    QPalette palette = m_edit->palette();
    palette.setColor(QPalette::Base, Qt::black);
    palette.setColor(QPalette::Text, QColor(192, 192, 192));
    m_edit->setPalette(palette);
    setWidget(m_edit);
    // Focus given to the dock pane passes on to the text.
    setFocusProxy(m_edit);
}

COutputBar::~COutputBar() = default;

void COutputBar::Clear()
{
    // CONSOLE CLEAR comes from the script's thread.
    RunOnThreadOf(this, [this] {
        COutputPane::Clear();
        m_edit->clear();
    });
}

void COutputBar::OnLineAdded(const QString& line, const CZReport& report)
{
    m_edit->appendPlainText(line);
    // Jumping to the maximum keeps the newest line in view even after the user has scrolled up.
    m_edit->verticalScrollBar()->setValue(m_edit->verticalScrollBar()->maximum());
    // Only error reports bring the pane forward, and only while auto-show is on.
    if (report.GetKind() == CZReport::KindError && m_autoShow) {
        show();
        raise();
    }
}

void COutputBar::focusInEvent(QFocusEvent* event)
{
    CZDockablePane::focusInEvent(event);
    m_edit->setFocus();
}
