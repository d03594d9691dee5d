/*
 * Shows one row of the console's log in a dialog and steps through the log with the console's own
 * selection. The dialog keeps no copy of the log: LoadRow reads the row at the console's selection
 * mark each time, and Previous and Next first move the console's selection, then reload. Because
 * the log is newest first, "previous" goes to older rows, which have higher indexes. m_row records
 * the row shown, -1 for none.
 */
#include "shell/ConsoleDlg.h"

#include "shell/ConsoleBar.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>

CConsoleDlg::CConsoleDlg(CConsoleBar& console)
    : CZDialog(QIcon(), QString(), QString(), &console), m_console(console), m_previous(new QToolButton(Body())),
      m_next(new QToolButton(Body())), m_text(new QPlainTextEdit(Body()))
{
    setWindowTitle(QStringLiteral("Vantrel - Meldungen"));
    resize(520, 320);
    QStyle* style = QApplication::style();
    // The down arrow goes to the previous, older message, which sits lower in the newest-first
    // list.
    m_previous->setIcon(style->standardIcon(QStyle::SP_ArrowDown));
    m_previous->setToolTip(QStringLiteral("Vorherige Meldung"));
    m_next->setIcon(style->standardIcon(QStyle::SP_ArrowUp));
    m_next->setToolTip(QStringLiteral("Nächste Meldung"));
    m_text->setReadOnly(true);

    auto* caption = new QLabel(Body());
    SetHeader(caption, QStringLiteral("Meldung"));
    auto* close = new QPushButton(QStringLiteral("Schließen"), Body());
    close->setDefault(true);
    connect(close, &QPushButton::clicked, this, &CConsoleDlg::accept);
    connect(m_previous, &QToolButton::clicked, this, &CConsoleDlg::Previous);
    connect(m_next, &QToolButton::clicked, this, &CConsoleDlg::Next);

    auto* top = new QHBoxLayout;
    top->addWidget(caption, 1);
    top->addWidget(m_previous);
    top->addWidget(m_next);
    auto* bottom = new QHBoxLayout;
    bottom->addStretch(1);
    bottom->addWidget(close);
    auto* layout = new QVBoxLayout(Body());
    layout->addLayout(top);
    layout->addWidget(m_text, 1);
    layout->addLayout(bottom);
    LoadRow();
}

void CConsoleDlg::LoadRow()
{
    const CConsoleLog& log = m_console.Log();
    int mark = m_console.GetSelectionMark();
    // A mark that is unset or past the end falls back to the first row. If even that row cannot be
    // selected, the log is empty and both buttons are disabled.
    if (mark < 0 || mark >= log.GetCount()) {
        if (!m_console.SelectRow(0)) {
            m_row = -1;
            m_previous->setEnabled(false);
            m_next->setEnabled(false);
            return;
        }
        mark = 0;
    }
    m_row = mark;
    const CConsoleLog::Row& row = log.GetRow(mark);
    static const int kinds[] = {CZReport::KindDebug, CZReport::KindInformation, CZReport::KindWarning,
                                CZReport::KindError, CZReport::KindSystem};
    // Clamping keeps a category outside 0..4 from indexing past the table. For example, category 7
    // is shown with the KindSystem title and -1 with the KindDebug title.
    const int kind = kinds[std::clamp(row.category, 0, 4)];
    Header()->SetHeaderData(CConsoleBar::CategoryIcon(row.category), CZReport::Title(kind),
                            QStringLiteral("Zeit:\t%1\nQuelle:\t'%2'").arg(row.time, row.source));
    m_text->setPlainText(row.text);
    // With 3 rows and mark 2 (the oldest), previous is disabled and next is enabled; at mark 0 it
    // is the other way round.
    m_previous->setEnabled(mark < log.GetCount() - 1);
    m_next->setEnabled(mark > 0 && mark < log.GetCount());
}

void CConsoleDlg::Previous()
{
    m_console.MovePrevious();
    LoadRow();
}

void CConsoleDlg::Next()
{
    m_console.MoveNext();
    LoadRow();
}
