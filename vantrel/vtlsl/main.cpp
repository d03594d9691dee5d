#include "shell/ProductInfo.h"
#include "vtlsl/VtlslOptions.h"

#include <QCoreApplication>

#include <cstdio>

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    VtlslOptions options;
    QString error;
    if (!options.Parse(QCoreApplication::arguments(), error)) {
        std::fprintf(stderr, "vtlsl: %s\n%s", qPrintable(error), qPrintable(VtlslOptions::Usage()));
        return 2;
    }
    if (options.help) {
        std::fputs(qPrintable(VtlslOptions::Usage()), stdout);
        return 0;
    }
    std::fprintf(stderr, "vtlsl (%s): Der Skript-Interpreter ist noch nicht eingebaut.\n",
                 qPrintable(ProductInfo::versionLine()));
    return 2;
}
