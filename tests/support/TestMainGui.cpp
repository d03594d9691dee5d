/*
 * Starts a GUI test process: the isolated environment first, then the offscreen Qt platform unless
 * one is already chosen, then every Google test.
 */
#include "support/TestEnvironment.h"

#include <QApplication>

#include <cstdlib>

int main(int argc, char** argv)
{
    vtltest::TestEnvironment::setUp();
    if (!std::getenv("QT_QPA_PLATFORM"))
        ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    const int result = RUN_ALL_TESTS();
    vtltest::TestEnvironment::tearDown();
    return result;
}
