#include "workbench/SearchParams.h"

#include "engine/Report.h"
#include "engine/UserInterface.h"
#include "shell/StatusChannel.h"

namespace {
CSearchDialogHost* g_dialogHost = nullptr;
}

bool CSearchParams::Matches(const QString& text) const
{
    // The grid kit's placeholder for cells that hold nothing of the result.
    if (text == QLatin1String("###DUMMY###"))
        return false;
    const Qt::CaseSensitivity cs = m_matchCase ? Qt::CaseSensitive : Qt::CaseInsensitive;
    if (m_wholeWord)
        return text.compare(m_searchText, cs) == 0;
    if (text.isEmpty())
        return m_searchText.isEmpty();
    return text.contains(m_searchText, cs);
}

void CSearchSpace::SetDialogHost(CSearchDialogHost* host)
{
    g_dialogHost = host;
}

CSearchDialogHost* CSearchSpace::GetDialogHost()
{
    return g_dialogHost;
}

CSearchSpace::~CSearchSpace()
{
    // The dialog must not search a space that is gone.
    if (g_dialogHost)
        g_dialogHost->Forget(*this);
}

bool CSearchSpace::Start(QObject* owner)
{
    m_params.m_owner = owner;
    return g_dialogHost && g_dialogHost->ShowFor(*this);
}

bool CSearchSpace::Search()
{
    return false;
}

bool CSearchSpace::SearchNext()
{
    // The status bar shows the search as for one from the dialog (a long one can be cancelled);
    // instead of a message a beep says that there is no further match.
    OnSearchBegin();
    const bool found = Search();
    OnSearchCancelled();
    if (!found && !m_params.m_cancelled)
        CZUserInterface::Current().Beep(CZReport::KindError);
    return found;
}

bool CSearchSpace::SearchPrevious()
{
    m_params.m_searchUp = !m_params.m_searchUp;
    const bool found = SearchNext();
    m_params.m_searchUp = !m_params.m_searchUp;
    return found;
}

bool CSearchSpace::CheckCancel()
{
    m_params.m_cancelled = false;
    CZUserInterface& ui = CZUserInterface::Current();
    if (ui.EscapePressed() && ui.Question(QStringLiteral("Abbrechen?")) == CZUserInterface::AnswerYes)
        m_params.m_cancelled = true;
    return m_params.m_cancelled;
}

void CSearchSpace::OnSearchBegin()
{
    m_params.m_cancelled = false;
    // The Escape that closed the find dialog, or any before this search, cancels nothing.
    CZUserInterface::Current().ForgetEscape();
    SetStatusProgress(1);
    SetStatusText(QStringLiteral("Suche... (Abbruch mit Escape)"));
}

void CSearchSpace::OnSearchCancelled()
{
    // Beyond 100: the progress bar goes away.
    SetStatusProgress(101);
    SetStatusText(QStringLiteral("Bereit"));
}

void CSearchSpace::OnSearchFound()
{
    OnSearchCancelled();
}

void CSearchSpace::OnSearchNotFound()
{
    OnSearchCancelled();
    CZUserInterface::Current().Message(QStringLiteral("'%1' nicht gefunden.").arg(m_params.m_searchText),
                                       CZReport::KindInformation);
}

void CSearchSpace::OnSearchStep()
{
    ++m_params.m_position;
    if (m_params.m_total > 0)
        SetStatusProgress(int(qMin<qint64>(100, qint64(m_params.m_position) * 100 / m_params.m_total)));
    SetStatusContext(QString::asprintf("%d;%d", m_params.m_position, m_params.m_total));
}
