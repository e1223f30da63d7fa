#pragma once

#include "base/Clock.h"
#include "clips/Clip.h"
#include "present/ClipVerb.h"

#include <QHash>
#include <QList>
#include <QObject>
#include <QUuid>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>

class Clipboard;
class FileRevealer;
class LibraryViewState;
class UrlOpener;

// Carries out what the library window does to a clip: the primary action with its "Copied"
// flash, every verb of a card's menu and of the inspector, and the menu itself. Addresses
// reach the desktop only through the opener's checks. Main thread only.
class ClipActionRunner : public QObject
{
    Q_OBJECT

public:
    static constexpr std::chrono::milliseconds flashTime{1600};

    struct Services
    {
        LibraryViewState &state;
        Clipboard &clipboard;
        UrlOpener &opener;
        FileRevealer &revealer;
        Clock &clock;
        // The host's primary action: puts the clip on the clipboard, and tells whether it did.
        std::function<bool(const Clip &)> onActivate;
        // Absent without a server.
        std::function<void(const SkillRepoRef &)> onInstallSkill;
        std::function<void(const QUuid &)> openReader;
    };

    // One entry of a card's context menu.
    struct MenuEntry
    {
        QString label;
        // Absent for the primary action.
        std::optional<ClipVerb> verb;
        bool dividerBefore = false;
        bool destructive = false;
    };

    explicit ClipActionRunner(Services services, QObject *parent = nullptr);
    ~ClipActionRunner() override;

    static QList<MenuEntry> menu(const Clip &clip);

    // Where the addresses of the verbs go.
    UrlOpener &opener() const { return m_services.opener; }

    void run(const ClipVerb &verb, const Clip &clip);
    // The host's primary action, the flash, and for a secret its deletion once it is on the
    // clipboard.
    void activate(const Clip &clip);
    // Shows "Copied" for the clip, and takes it away after flashTime unless another clip's
    // flash has replaced it.
    void flash(const QUuid &clip);

private:
    void copy(const QString &text);
    void reveal(const Clip &clip);
    // The verb's text as the whole clip gives it: a list carries a long text cut. None when
    // the whole clip cannot be read.
    std::optional<QString> wholeText(const ClipVerb &verb, const Clip &clip);
    std::optional<Clip> whole(const Clip &clip);

    Services m_services;
    quint64 m_nextFlash = 0;
    QHash<quint64, std::shared_ptr<Clock::Wait>> m_flashes;
};
