// Test entry point for widget and painting tests: a QApplication runs on the
// main thread (the offscreen platform unless the environment names another).
#include <QApplication>

#include <gtest/gtest.h>

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
