#pragma once

// Internal to ZODBC: the one loop over a handle's diagnostic records.

#include "ZDiagnostics.h"

#include <functional>

namespace KELV::ODBC::Internal {

void ReadDiagnostics(SQLSMALLINT handleType, SQLHANDLE handle, const std::function<void(const CSQLDiagRec&)>& take);

}
