#pragma once

#include "api/APIClient.h"
#include "sync/Task.h"
#include "ui/skills/model/SkillEnvironment.h"

#include <QObject>
#include <QPointer>

#include <chrono>
#include <optional>

class InstallRequests;
class LibraryModel;

// Asks the server, in the background, which installed GitHub skills have a newer version,
// and puts the answer into the library model: 20 s after start, then 12 hours after each
// check ends (counting sleep, with a boot-time clock), and when the install sheet closes.
// It shows and reports nothing; a failed check keeps the previous answer. Destroying it
// ends its loop.
class SkillUpdateChecker : public QObject
{
    Q_OBJECT

public:
    static constexpr std::chrono::seconds firstDelay{20};
    static constexpr std::chrono::hours interval{12};

    explicit SkillUpdateChecker(SkillEnvironment environment, QObject *parent = nullptr);
    ~SkillUpdateChecker() override;

    // Starts the loop and hooks the install sheet's closing, once; nothing without a server.
    void start(LibraryModel &model);
    bool started() const { return m_started; }

    // One check: the lock file's GitHub entries go to the server and its answer becomes
    // the model's list. Never fails; without entries the list empties and nothing is sent.
    static Task<void> check(QPointer<InstallRequests> installs, APIClient api);

signals:
    // A check of the loop or of the sheet's closing ended.
    void checked();

private:
    Task<void> loop(QPointer<InstallRequests> installs, APIClient api);
    Task<void> checkOnce(QPointer<InstallRequests> installs, APIClient api);

    SkillEnvironment m_environment;
    bool m_started = false;
};
