#include "shell/ProductInfo.h"

#include <cstdio>

int main()
{
    std::fprintf(stderr, "vtlsl (%s): Der Skript-Interpreter ist noch nicht eingebaut.\n",
                 qPrintable(ProductInfo::versionLine()));
    return 2;
}
