/*
 * Answers the library version from the VTL_VERSION macro, fixed at build time.
 */
#include "ZOdbcVersion.h"

QString ZOdbcVersion()
{
    return QStringLiteral(VTL_VERSION);
}
