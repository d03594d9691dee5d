#include "support/TestEnvironment.h"

#include <QCoreApplication>

int main(int argc, char** argv)
{
    // Before anything can touch ODBC, HOME or the locale.
    vtltest::TestEnvironment::setUp();
    QCoreApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    const int result = RUN_ALL_TESTS();
    vtltest::TestEnvironment::tearDown();
    return result;
}
