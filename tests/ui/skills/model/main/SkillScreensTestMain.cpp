#include "skills/TestHome.h"

#include <QCoreApplication>

#include <gtest/gtest.h>

// The models read the real home and the temporary folder: every test sees private ones.
int main(int argc, char **argv)
{
    const TestHome testHome;
    QCoreApplication app(argc, argv);
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
