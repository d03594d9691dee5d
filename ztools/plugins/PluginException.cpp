/*
 * Stores the message together with a UTF-8 copy, so that what() returns a buffer living as long as
 * the exception.
 */
#include "plugins/PluginException.h"

#include "engine/ReportReceiver.h"

CZPluginException::CZPluginException(const QString& message) : m_message(message), m_utf8(message.toUtf8())
{
}

void CZPluginException::ReportError() const
{
    SendErrorReport(m_message);
}

QString CZPluginException::NotLoaded(const QString& file)
{
    return QStringLiteral("Plugin '%1' konnte nicht geladen werden.").arg(file);
}
