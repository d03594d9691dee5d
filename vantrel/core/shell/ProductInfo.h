#pragma once

#include <QList>
#include <QPair>
#include <QString>

namespace ProductInfo {

QString name();
QString version();
// "Vantrel, Version 1.0.0.0"
QString versionLine();
// The product line the About box shows as its header.
QString productLine();
// Major and minor number: "1.0".
QString shortVersion();
// The day this program was compiled, "dd.MM.yyyy".
QString buildDate();
// The libraries the program is built on, each with its version: Qt as loaded, the others as
// compiled against.
QList<QPair<QString, QString>> libraries();

}
