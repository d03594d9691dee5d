/*
 * Holds one user message and renders it for display. The two-argument Set keeps the previous
 * detail and the three-argument one replaces it, which is how the header's Set... helpers decide
 * whether a detail survives. GetText joins the parts present, and Category and Title map a kind
 * code to a console slot and a dialog title.
 */
#include "engine/Report.h"

void CZReport::Set(int kind, const QString& text)
{
    m_kind = kind;
    m_text = text;
}

void CZReport::Set(int kind, const QString& text, const QString& detail)
{
    Set(kind, text);
    m_detail = detail;
}

void CZReport::SetOk()
{
    Set(KindInformation, QStringLiteral("Ok."), QString());
}

QString CZReport::GetText() const
{
    QString display;
    display.reserve(m_context.size() + m_detail.size() + m_text.size() + 8);
    if (!m_context.isEmpty())
        display += m_context + QLatin1String(" > ");
    if (!m_detail.isEmpty())
        display += QLatin1Char('(') + m_detail + QLatin1String("): ");
    display += m_text;
    return display;
}

int CZReport::Category(int kind)
{
    switch (kind) {
    // Categories follow severity, not the codes: error 16 is category 3, above warning 48 at 2.
    case KindDebug: return 0;
    case KindInformation: return 1;
    case KindWarning: return 2;
    case KindError: return 3;
    default: return 4;
    }
}

QString CZReport::Title(int kind)
{
    switch (kind) {
    case KindDebug: return QStringLiteral("System-Meldung (Debug)");
    case KindInformation: return QStringLiteral("Information.");
    case KindWarning: return QStringLiteral("Warnung!");
    case KindError: return QStringLiteral("Fehler.");
    default: return QStringLiteral("System-Meldung.");
    }
}

bool CZReport::operator==(const CZReport& other) const
{
    return m_kind == other.m_kind && m_text == other.m_text && m_source == other.m_source
        && m_context == other.m_context && m_detail == other.m_detail && m_dialog == other.m_dialog;
}
