#pragma once

#include <QString>

#include <sql.h>
#include <sqlext.h>

// SQLWCHAR is two bytes here, the same UTF-16 units as QChar.
static_assert(sizeof(SQLWCHAR) == sizeof(QChar), "SQLWCHAR must be UTF-16");

namespace vtlodbc {

inline SQLWCHAR* Wide(const QString& text)
{
    return reinterpret_cast<SQLWCHAR*>(const_cast<QChar*>(text.constData()));
}

inline QString FromWide(const SQLWCHAR* text, qsizetype length)
{
    return QString::fromUtf16(reinterpret_cast<const char16_t*>(text), length);
}

}
