#pragma once

#include "ZDSN.h"
#include "ui/DocManager.h"

#include <QPointer>

class CSQLChildFrame;

// The document manager's record of a script window: the window holds the script itself, this
// record lets the program find it among its documents. It lives as long as the window.
class CScriptDocument : public CZDocument
{
    Q_OBJECT
public:
    CScriptDocument(CZMultiDocTemplate* docTemplate, CSQLChildFrame* window);

    // Null once the window is gone.
    CSQLChildFrame* GetWindow() const { return m_window.data(); }
    CZDSN GetDSN() const;
    // The script window hears of the change (its data source box follows).
    void SetDSN(const CZDSN& dsn);
    // A new text for the script; run it like F5 with run.
    void SetText(const QString& text, bool run);

private:
    QPointer<CSQLChildFrame> m_window;
};
