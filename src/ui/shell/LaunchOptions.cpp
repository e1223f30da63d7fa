/*
 * Turns the launch arguments, without the program name, into a LaunchOptions value: which windows
 * to show, which self-test to run, where and how to write snapshots, and which addresses to route.
 * Both overloads of from and handedOver end in the bool overload; handedOver passes onboardingDone
 * as true, so a handed-over launch shows the welcome only when asked by switch. The remaining
 * static helpers only look at the raw arguments: they spot help and unknown switches and give the
 * text the run prints for them.
 */
#include "ui/shell/LaunchOptions.h"

#include <QSettings>

using namespace Qt::StringLiterals;

LaunchOptions LaunchOptions::from(const QStringList &arguments, bool onboardingDone)
{
    LaunchOptions options;
    const bool snapshot = arguments.contains(u"--snapshot"_s);
    // Any argument beginning with "--selftest", including "--selftest-quickpanel", counts here, so
    // every self-test run skips the first-run welcome.
    bool anySelfTest = false;
    for (const QString &argument : arguments)
        anySelfTest = anySelfTest || argument.startsWith(u"--selftest"_s);
    // Examples: a first run with no switches shows the welcome; a first run with "--snapshot out"
    // does not; "--welcome" shows it on any run.
    options.showWelcome =
        arguments.contains(u"--welcome"_s) || (!onboardingDone && !snapshot && !anySelfTest);
    options.showLibrary = arguments.contains(u"--library"_s) || snapshot;
    // The quick-panel switch is tested first, so with both self-test switches given the run tests
    // the quick panel.
    if (arguments.contains(u"--selftest-quickpanel"_s))
        options.selfTest = SelfTest::QuickPanel;
    else if (arguments.contains(u"--selftest"_s))
        options.selfTest = SelfTest::Library;
    // A trailing "--snapshot" with nothing after it leaves the folder empty while snapshot stays
    // true, and dark then stays false.
    const qsizetype at = arguments.indexOf(u"--snapshot"_s);
    if (at >= 0 && at + 1 < arguments.size())
        options.snapshotFolder = arguments.at(at + 1);
    options.snapshot = snapshot;
    options.dark = options.snapshotFolder.has_value() && arguments.contains(u"--dark"_s);
    for (qsizetype i = 0; i < arguments.size(); ++i) {
        const QString &argument = arguments.at(i);
        if (argument.startsWith(u"-"_s))
            continue;
        if (i > 0 && arguments.at(i - 1) == u"--snapshot"_s)
            continue;
        options.urls.append(argument);
    }
    return options;
}

LaunchOptions LaunchOptions::from(const QStringList &arguments, const QSettings &settings)
{
    // A missing key reads as false, so a settings store that never recorded onboarding counts as a
    // first run.
    return from(arguments, settings.value(onboardingDoneKey, false).toBool());
}

LaunchOptions LaunchOptions::handedOver(const QStringList &arguments)
{
    return from(arguments, true);
}

bool LaunchOptions::asksForSomething() const
{
    return showWelcome || showLibrary || !urls.isEmpty();
}

bool LaunchOptions::unattended() const
{
    return selfTest != SelfTest::None || snapshot;
}

bool LaunchOptions::asksForHelp(const QStringList &arguments)
{
    return arguments.contains(u"--help"_s) || arguments.contains(u"-h"_s);
}

std::optional<QString> LaunchOptions::unknownSwitch(const QStringList &arguments)
{
    static const QStringList known{u"--library"_s, u"--welcome"_s,  u"--snapshot"_s,
                                   u"--dark"_s,    u"--selftest"_s, u"--selftest-quickpanel"_s,
                                   u"--help"_s,    u"-h"_s};
    for (const QString &argument : arguments) {
        // The test is exact and case-sensitive, so "--Library" or "-x" is returned; the first such
        // argument wins.
        if (argument.startsWith(u'-') && !known.contains(argument))
            return argument;
    }
    return std::nullopt;
}

QString LaunchOptions::unknownSwitchLine(const QString &argument)
{
    return u"quillmoor: unknown option %1 (quillmoor --help lists the options)\n"_s.arg(argument);
}

QString LaunchOptions::usage()
{
    return uR"(Usage: quillmoor [options] [quillmoor://...]

Keeps what you copy in a library, from the tray.

Options:
  --library                 open the library window
  --welcome                 show the welcome again
  --snapshot [folder]       write pictures of the windows into the folder and quit
  --dark                    with --snapshot: draw the pictures in the dark appearance
  --selftest                check the library and the clipboard, then quit
  --selftest-quickpanel     check the quick panel, then quit
  -h, --help                show these options and quit

With Quillmoor running, --library, --welcome and a quillmoor:// address are handed to it.
)"_s;
}
