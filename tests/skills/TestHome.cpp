/*
 * Makes a fresh folder holding home and tmp under the process's starting temporary folder, points
 * HOME and TMPDIR into it, and on destruction removes the whole folder, reporting rather than
 * throwing if that fails.
 */
#include "TestHome.h"

#include "skills/PlainTree.h"

#include <QFile>

#include <cstdio>
#include <cstdlib>
#include <sys/stat.h>

namespace {

// The temporary folder the process started with: later TestHomes (an unprivileged child's)
// are made there, not inside the first one.
QByteArray outerTemp()
{
    // The static fixes the value at the first call, before any TestHome has changed TMPDIR.
    static const QByteArray folder =
        qEnvironmentVariableIsEmpty("TMPDIR") ? QByteArray("/tmp") : qgetenv("TMPDIR");
    return folder;
}

} // namespace

TestHome::TestHome()
{
    QByteArray pattern = outerTemp() + "/quillmoor-skills-XXXXXX";
    // mkdtemp fills in the XXXXXX in place; without a private folder no test may run, so the
    // process stops.
    if (::mkdtemp(pattern.data()) == nullptr) {
        std::perror("mkdtemp");
        std::abort();
    }
    m_root = QFile::decodeName(pattern);
    ::mkdir(QFile::encodeName(home()).constData(), 0700);
    ::mkdir(QFile::encodeName(temp()).constData(), 0700);
    qputenv("HOME", QFile::encodeName(home()));
    qputenv("TMPDIR", QFile::encodeName(temp()));
    qunsetenv("XDG_DATA_HOME");
}

TestHome::~TestHome()
{
    // An exception must not leave the destructor, so a failed removal is only printed.
    try {
        PlainTree::remove(m_root);
    } catch (const std::exception &error) {
        std::fprintf(stderr, "test home not removed: %s\n", error.what());
    }
}

QString TestHome::home() const
{
    return m_root + QStringLiteral("/home");
}

QString TestHome::temp() const
{
    return m_root + QStringLiteral("/tmp");
}
