#include <QCoreApplication>

#include <gtest/gtest.h>

// Tests of code that posts events or runs timers need an application object.
int main(int argc, char **argv)
{
    ::testing::InitGoogleTest(&argc, argv);
    QCoreApplication app(argc, argv);
    return RUN_ALL_TESTS();
}
