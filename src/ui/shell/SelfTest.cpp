/*
 * Runs a self-test requested at launch after a wait on the clock, then exits through the exit
 * callback with code 0. The quick panel test hands logging and the exit to the host's Escape
 * check. The library test logs a summary line, one line for each of the newest clips, and a
 * warning for each failed read. m_wait keeps what the clock returns for the pending wait.
 */
#include "ui/shell/SelfTest.h"

#include "base/Log.h"
#include "base/TextLength.h"
#include "store/LibraryFilter.h"
#include "store/LibraryStore.h"
#include "ui/shell/QuickPanelHost.h"

#include <QDir>

#include <pwd.h>
#include <unistd.h>

using namespace Qt::StringLiterals;

SelfTest::SelfTest(LibraryStore &store, QuickPanelHost &quickPanel, Clock &clock, Exit exit,
                   QObject *parent)
    : QObject(parent)
    , m_store(store)
    , m_quickPanel(quickPanel)
    , m_clock(clock)
    , m_exit(std::move(exit))
{}

SelfTest::~SelfTest() = default;

void SelfTest::runIfRequested(LaunchOptions::SelfTest mode)
{
    switch (mode) {
    case LaunchOptions::SelfTest::None:
        return;
    case LaunchOptions::SelfTest::QuickPanel:
        m_wait = m_clock.after(quickPanelWait, [this] {
            m_quickPanel.selfTestEscape(
                [](const QString &line) { qCInfo(Log::selftest, "selftest %s", qPrintable(line)); },
                [this] { m_exit(0); });
        });
        return;
    case LaunchOptions::SelfTest::Library:
        // Exits with 0 even when warnings were logged; the warnings appear only in the log.
        m_wait = m_clock.after(libraryWait, [this] { finish(libraryLines(m_store, realHome())); });
        return;
    }
}

void SelfTest::finish(const QStringList &lines)
{
    for (const QString &line : lines)
        qCInfo(Log::selftest, "%s", qPrintable(line));
    m_exit(0);
}

QString SelfTest::realHome()
{
    // The password database gives the account's home regardless of HOME. An entry with no
    // directory, or an empty one, falls back to Qt's home path, which follows HOME.
    if (const passwd *entry = getpwuid(getuid()); entry && entry->pw_dir && *entry->pw_dir)
        return QString::fromLocal8Bit(entry->pw_dir);
    return QDir::homePath();
}

QStringList SelfTest::libraryLines(LibraryStore &store, const QString &home)
{
    QStringList warnings;
    QList<Clip> clips;
    // Each read has its own try, so a failed fetch still logs the cursor, and a failed cursor read
    // still logs the fetched count.
    try {
        LibraryFilter filter;
        filter.scope = LibraryFilter::Scope::timeline();
        filter.limit = fetchLimit;
        filter.sort = LibraryFilter::Sort::Newest;
        clips = store.fetch(filter);
    } catch (const std::exception &error) {
        warnings.append(u"selftest warning: fetch failed: "_s + QString::fromUtf8(error.what()));
    }
    // Stays "nil" when no cursor is stored or the read threw.
    QString cursor = u"nil"_s;
    try {
        if (const std::optional<QString> stored = store.meta(u"sync.cursor"_s))
            cursor = *stored;
    } catch (const std::exception &error) {
        warnings.append(u"selftest warning: cursor read failed: "_s +
                        QString::fromUtf8(error.what()));
    }
    QStringList lines{
        u"selftest sandbox=false clips=%1 cursor=%2 home=%3"_s.arg(clips.size()).arg(cursor, home)};
    // Takes up to clipLines of the newest clips, fewer when fewer were fetched.
    for (const Clip &clip : clips.mid(0, clipLines)) {
        try {
            lines.append(u"selftest clip kind=%1 ai=%2 chars=%3 sensitive=%4"_s
                             .arg(rawText(clip.kind), rawText(clip.aiState))
                             .arg(characterCount(store.whole(clip).value_or(clip).text))
                             .arg(clip.sensitive ? u"true"_s : u"false"_s));
        } catch (const std::exception &error) {
            warnings.append(u"selftest warning: whole clip read failed: "_s +
                            QString::fromUtf8(error.what()));
        }
    }
    // Warnings follow all the summary and clip lines.
    return lines + warnings;
}

#include "moc_SelfTest.cpp"
