#pragma once

#include "platform/FileRevealer.h"

#include <QDBusConnection>
#include <QObject>

#include <chrono>

class UrlOpener;

// Asks the file manager over D-Bus (org.freedesktop.FileManager1.ShowItems) to show the
// files; when no file manager answers in time, opens the folder holding the first path that
// exists instead.
class DesktopFileRevealer final : public QObject, public FileRevealer
{
    Q_OBJECT

public:
    static constexpr std::chrono::milliseconds answerWait{2000};

    explicit DesktopFileRevealer(UrlOpener &opener,
                                 QDBusConnection bus = QDBusConnection::sessionBus(),
                                 QObject *parent = nullptr);

    void reveal(const QStringList &paths) override;

private:
    void openContainingFolder(const QStringList &paths);

    UrlOpener &m_opener;
    QDBusConnection m_bus;
};
