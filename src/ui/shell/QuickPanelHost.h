#pragma once

#include "capture/HotKeyCombo.h"

#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>

#include <functional>
#include <utility>

// What the shell asks of the quick panel: its hot key, showing it with a query, the
// "Copied" notice, the self-test's keyboard check, and word of each showing.
class QuickPanelHost
{
public:
    using LogLine = std::function<void(const QString &line)>;

    virtual ~QuickPanelHost() = default;

    // Registers the global hot key; a refused grab is logged, not reported.
    virtual void install() = 0;
    virtual void show(const QString &query) = 0;
    // Replaces the hot key and stores it; false, with the previous one registered again,
    // when it is not usable or the system refuses it.
    virtual bool setHotKey(const HotKeyCombo &combo) = 0;
    // The short notice beside the pointer after a copy.
    virtual void showCopied(const QString &text) = 0;
    // Opens the panel, presses Escape twice, reports three lines, then calls done.
    virtual void selfTestEscape(LogLine log, std::function<void()> done) = 0;
    // Runs the action each time the panel shows, whoever opened it, while the receiver
    // lives. A host without a panel of its own never shows one.
    virtual void whenShown(QObject *receiver, std::function<void()> action)
    {
        Q_UNUSED(receiver)
        Q_UNUSED(action)
    }
    // Runs the action each time setHotKey replaces the hot key, while the receiver lives.
    void whenHotKeyChanged(QObject *receiver, std::function<void()> action)
    {
        m_hotKeyWatchers.append({receiver, std::move(action)});
    }

protected:
    // A host calls this once its new hot key is registered and stored.
    void hotKeyChanged()
    {
        m_hotKeyWatchers.removeIf([](const auto &watcher) { return !watcher.first; });
        // A copy: an action may add a watcher.
        const auto watchers = m_hotKeyWatchers;
        for (const auto &[receiver, action] : watchers) {
            if (receiver)
                action();
        }
    }

private:
    QList<std::pair<QPointer<QObject>, std::function<void()>>> m_hotKeyWatchers;
};
