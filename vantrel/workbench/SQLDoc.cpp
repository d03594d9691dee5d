/*
 * Keeps the script's data source and start text beside the editor text. The data source is taken
 * from $(.ActiveDSN) when the document is made and again after each successful open; SetDSN and
 * SetStartText store only a changed value and signal only when asked to.
 */
#include "workbench/SQLDoc.h"

#include "engine/Makros.h"

CSQLDoc::CSQLDoc(QObject* parent) : CZSciDoc(parent)
{
    TakeActiveDSN();
}

void CSQLDoc::SetDSN(const CZDSN& dsn, bool notify)
{
    if (dsn.GetAsString() == m_dsn.GetAsString())
        return;
    m_dsn = dsn;
    if (notify)
        emit DSNChanged();
}

void CSQLDoc::TakeActiveDSN()
{
    const CZDSN active(LE::MAKROS::Makro(QStringLiteral("$(.ActiveDSN)")));
    // An invalid active data source, or one of type DSN_NONE, leaves the current one.
    if (active.IsValid() && active.GetType() != CZDSN::DSN_NONE)
        m_dsn = active;
}

void CSQLDoc::SetStartText(const QString& text, bool notify, bool run)
{
    if (text.isEmpty() || text == m_startText)
        return;
    m_startText = text;
    if (notify)
        emit StartTextChanged(text, run);
}

bool CSQLDoc::OnOpenDocument(const QString& path, QString& error)
{
    if (!CZSciDoc::OnOpenDocument(path, error))
        return false;
    TakeActiveDSN();
    return true;
}
