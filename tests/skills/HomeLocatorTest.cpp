/*
 * Tests HomeLocator::realHome. It takes HOME only when HOME names an absolute folder that exists;
 * otherwise it still returns an absolute path, never the unusable value.
 */
#include "skills/HomeLocator.h"

#include <QDir>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// Sets HOME for one scope and restores the saved value on destruction, so each case sees only its
// own value.
class HomeVariable
{
public:
    explicit HomeVariable(const QByteArray &value)
        : m_saved(qgetenv("HOME"))
    {
        qputenv("HOME", value);
    }
    ~HomeVariable() { qputenv("HOME", m_saved); }

private:
    QByteArray m_saved;
};

TEST(HomeLocator, TakesHomeOnlyWhenItIsAnAbsoluteExistingFolder)
{
    QTemporaryDir folder;
    {
        const HomeVariable home(QFile::encodeName(folder.path()));
        EXPECT_EQ(HomeLocator::realHome(), folder.path());
    }
    // A relative path, a path that does not exist, and an empty value.
    for (const QByteArray &unusable :
         {QByteArray("relative/home"), QByteArray("/no/such/home"), QByteArray()}) {
        const HomeVariable home(unusable);
        const QString found = HomeLocator::realHome();
        EXPECT_TRUE(QDir::isAbsolutePath(found)) << found.toStdString();
        EXPECT_NE(found, QString::fromUtf8(unusable)) << unusable.toStdString();
    }
}

} // namespace
