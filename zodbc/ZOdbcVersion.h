#pragma once

#include <QString>

// The library's own version, "major.minor.patch.build".
QString ZOdbcVersion();
