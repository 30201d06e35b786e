#include <QApplication>
#include <gtest/gtest.h>

// One QApplication for every test executable: widgets, timers, queued signals
// and Qt SQL all expect one to exist.
int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // Where the built programs (kiv-relay-sim, kiv-monitor) and the sources
    // are, for tests started by ctest and by hand alike.
    if (qEnvironmentVariableIsEmpty("KIV_BIN_DIR"))
        qputenv("KIV_BIN_DIR", KIV_DEFAULT_BIN_DIR);
    if (qEnvironmentVariableIsEmpty("KIV_SOURCE_DIR"))
        qputenv("KIV_SOURCE_DIR", KIV_DEFAULT_SOURCE_DIR);
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
