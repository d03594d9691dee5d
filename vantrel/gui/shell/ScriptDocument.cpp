/*
 * Keeps the document manager's record of a script window in step with that window's script, and
 * forwards data source and text to the script while the window lives.
 */
#include "shell/ScriptDocument.h"

#include "workbench/SQLChildFrame.h"
#include "workbench/SQLDoc.h"

CScriptDocument::CScriptDocument(CZMultiDocTemplate* docTemplate, CSQLChildFrame* window)
    : CZDocument(docTemplate), m_window(window)
{
    if (window) {
        SetPathName(window->GetDocument()->GetPathName());
        SetTitle(window->windowTitle());
        // Saved under another name: the record follows the script.
        CSQLDoc* script = window->GetDocument();
        // The connection uses this record as its context, so the link ends when the record is
        // destroyed.
        connect(script, &CSQLDoc::PathChanged, this, [this, script] {
            SetPathName(script->GetPathName());
            SetTitle(script->GetTitle());
        });
    }
}

CZDSN CScriptDocument::GetDSN() const
{
    // Returns an empty CZDSN once the window is gone; SetDSN and SetText then do nothing.
    return m_window ? m_window->GetDocument()->GetDSN() : CZDSN();
}

void CScriptDocument::SetDSN(const CZDSN& dsn)
{
    if (m_window)
        m_window->GetDocument()->SetDSN(dsn, true);
}

void CScriptDocument::SetText(const QString& text, bool run)
{
    if (m_window)
        m_window->GetDocument()->SetStartText(text, true, run);
}
