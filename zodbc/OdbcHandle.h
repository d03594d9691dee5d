#pragma once

// Internal to ZODBC: ownership of ODBC handles and text conversion at the driver manager.
// The handle class is the one of ZTools (header only: nothing of ZTools is linked).

#include "odbc/OdbcHandle.h"

#include <QString>

#include <sql.h>
#include <sqlext.h>
#include <sqlucode.h>

namespace KELV::ODBC::Internal {

using ::COdbcHandle;

// SQLWCHAR is two bytes here, wchar_t four.
inline QString FromWide(const SQLWCHAR* text, qsizetype length)
{
    return QString::fromUtf16(reinterpret_cast<const char16_t*>(text), length);
}

// The driver manager's narrow text (names in its configuration files, connection strings) is in
// the process locale; its wide variants of those calls widen byte by byte, so they are not used.
inline QString FromNarrow(const char* text, qsizetype length = -1)
{
    return QString::fromLocal8Bit(text, length);
}

inline QByteArray ToNarrow(const QString& text)
{
    return text.toLocal8Bit();
}

}
