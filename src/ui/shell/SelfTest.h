#pragma once

#include "base/Clock.h"
#include "ui/shell/LaunchOptions.h"

#include <QObject>
#include <QStringList>

#include <chrono>
#include <functional>
#include <memory>

class LibraryStore;
class QuickPanelHost;

// The unattended checks: after a while, report what the library holds (or what the quick
// panel does with Escape) on the self-test channel, then end the process with status 0.
// A failed read adds a warning line; the counts and the status stay.
class SelfTest : public QObject
{
    Q_OBJECT

public:
    static constexpr std::chrono::milliseconds quickPanelWait{3000};
    static constexpr std::chrono::milliseconds libraryWait{25'000};
    static constexpr int fetchLimit = 50;
    static constexpr int clipLines = 5;

    using Exit = std::function<void(int status)>;

    SelfTest(LibraryStore &store, QuickPanelHost &quickPanel, Clock &clock, Exit exit,
             QObject *parent = nullptr);
    ~SelfTest() override;

    // Starts the check the switches ask for, if any; returns at once.
    void runIfRequested(LaunchOptions::SelfTest mode);

    // The library check's lines, each beginning "selftest ".
    static QStringList libraryLines(LibraryStore &store, const QString &home);
    // The user's real home folder: the password database's, else the environment's.
    static QString realHome();

private:
    void finish(const QStringList &lines);

    LibraryStore &m_store;
    QuickPanelHost &m_quickPanel;
    Clock &m_clock;
    Exit m_exit;
    std::unique_ptr<Clock::Wait> m_wait;
};
