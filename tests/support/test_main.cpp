#include <QApplication>
#include <gtest/gtest.h>

// One QApplication for every test executable: widgets, timers, queued signals
// and Qt SQL all expect one to exist.
int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
