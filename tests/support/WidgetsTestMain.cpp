// Test entry point for widget tests: a QApplication (on the offscreen
// platform under CTest, on a real X display under xvfb-run) for the whole run.
#include <QApplication>

#include <gtest/gtest.h>

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
