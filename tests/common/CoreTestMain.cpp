#include <QCoreApplication>

#include <gtest/gtest.h>

// For tests that need an event loop: queued deliveries, timers.
int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
