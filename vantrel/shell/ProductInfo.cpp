/*
 * Gives the product name, the build's VTL_VERSION, and a line joining both.
 */
#include "shell/ProductInfo.h"

namespace ProductInfo {

QString name()
{
    return QStringLiteral("Vantrel");
}

QString version()
{
    return QStringLiteral(VTL_VERSION);
}

QString versionLine()
{
    return QStringLiteral("%1, Version %2").arg(name(), version());
}

}
