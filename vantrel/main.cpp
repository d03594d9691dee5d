#include "shell/ProductInfo.h"

#include <cstdio>

int main()
{
    // The desktop window is not built yet; say so instead of opening an empty frame.
    std::fprintf(stderr, "%s: Die Arbeitsoberfläche ist noch nicht eingebaut. "
                         "Skripte laufen später mit vtlsl.\n",
                 qPrintable(ProductInfo::versionLine()));
    return 1;
}
