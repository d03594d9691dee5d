/*
 * Declares the product name, the version and one line that joins them.
 */
#pragma once

#include <QString>

namespace ProductInfo {

QString name();
QString version();
// "Vantrel, Version 1.0.0.0"
QString versionLine();

}
