#pragma once

#include <QString>
#include <QStringList>

#include <optional>

class QSettings;

// What the launch switches ask for. Switches are whole arguments compared case-sensitively;
// only the self-test test for the welcome is a prefix test.
struct LaunchOptions
{
    enum class SelfTest { None, Library, QuickPanel };

    static inline const QString onboardingDoneKey = QStringLiteral("onboardingDone");

    bool showWelcome = false;
    bool showLibrary = false;
    SelfTest selfTest = SelfTest::None;
    // "--snapshot" was given, with or without a folder.
    bool snapshot = false;
    // The folder after the first "--snapshot"; none without one.
    std::optional<QString> snapshotFolder;
    // "--dark" counts only in a snapshot run, which needs a folder.
    bool dark = false;
    // Arguments that are neither switches nor a switch's value: addresses to route.
    QStringList urls;

    // The arguments without the program name.
    static LaunchOptions from(const QStringList &arguments, bool onboardingDone);
    static LaunchOptions from(const QStringList &arguments, const QSettings &settings);

    // A self-test or snapshot switch: such a run never shares a library with another.
    bool unattended() const;

    // What a later launch's arguments, handed to the running copy, ask of it: only what a
    // switch or an address names, never the welcome of a first run.
    static LaunchOptions handedOver(const QStringList &arguments);
    // Whether the options ask for any window or address at all.
    bool asksForSomething() const;

    // "--help" or "-h" among the arguments: the run prints usage() and ends, display or not.
    static bool asksForHelp(const QStringList &arguments);
    static QString usage();
    // The first argument that looks like a switch but is none of usage()'s; such a run prints
    // unknownSwitchLine() and ends with unknownSwitchStatus, display or not.
    static std::optional<QString> unknownSwitch(const QStringList &arguments);
    static QString unknownSwitchLine(const QString &argument);
    static constexpr int unknownSwitchStatus = 2;
};
