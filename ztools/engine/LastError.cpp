/*
 * Keeps an owner's last error text. SetLastError also writes it into the .LastError macro and
 * sends it as an error report, and GetLastError can clear it.
 */
#include "engine/LastError.h"

#include "engine/Makros.h"
#include "engine/ReportReceiver.h"

QString CZLastError::GetLastError(int reset)
{
    const QString text = m_lastError;
    if (reset)
        ResetLastError();
    return text;
}

void CZLastError::ResetLastError()
{
    m_lastError.clear();
}

void CZLastError::SetLastError(const QString& text)
{
    m_lastError = text;
    LE::MAKROS::SetMakroValue(QStringLiteral(".LastError"), text);
    SendErrorReport(text, nullptr);
}
