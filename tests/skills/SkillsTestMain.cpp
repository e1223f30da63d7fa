#include "TestHome.h"

#include <QCoreApplication>

#include <gtest/gtest.h>

// The skills engine works in the home and temporary folders: every test sees private ones,
// never the real home.
int main(int argc, char **argv)
{
    const TestHome testHome;
    QCoreApplication app(argc, argv);
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
