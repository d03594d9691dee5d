/*
 * Answers the library version from the VTL_VERSION macro, fixed at build time.
 */
#include "ZToolsVersion.h"

QString ZToolsVersion()
{
    return QStringLiteral(VTL_VERSION);
}
