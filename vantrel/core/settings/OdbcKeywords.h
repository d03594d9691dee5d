#pragma once

#include <QStringList>

// The reserved keywords of ODBC, upper case, in no meaningful order.
const QStringList& OdbcKeywords();
