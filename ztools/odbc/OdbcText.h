#pragma once

#include <QByteArray>
#include <QString>

#include <sql.h>
#include <sqlext.h>

// SQLWCHAR is two bytes here, the same UTF-16 units as QChar.
static_assert(sizeof(SQLWCHAR) == sizeof(QChar), "SQLWCHAR must be UTF-16");

namespace vtlodbc {

// Statements go to the driver manager as narrow text in the process locale (UTF-8). The drivers
// here have no wide entry points, and the manager's own wide-to-narrow conversion loses every
// character outside the BMP; a driver with wide entry points gets the same text converted up.
inline QByteArray Narrow(const QString& text)
{
    return text.toLocal8Bit();
}

inline QString FromWide(const SQLWCHAR* text, qsizetype length)
{
    return QString::fromUtf16(reinterpret_cast<const char16_t*>(text), length);
}

}
