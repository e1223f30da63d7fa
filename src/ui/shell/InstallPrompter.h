#pragma once

#include "api/APIClient.h"

#include <QHash>
#include <QObject>
#include <QPointer>
#include <QSet>
#include <QUrl>

class InstallRequests;
class Notifications;
struct Notice;

// Turns each install request from the phone into one notification per run, and brings a
// clicked one back as an install address, which opens the request's install sheet. A
// request refused for want of permission is not asked about again in the same run.
// Main thread only.
class InstallPrompter : public QObject
{
    Q_OBJECT

public:
    explicit InstallPrompter(Notifications &notifications, QObject *parent = nullptr);
    ~InstallPrompter() override;

    // Starts announcing the requests: at once, then whenever they change. Once only.
    void start(InstallRequests &requests);

    static QUrl url(const InstallRequest &request);
    static Notice notice(const InstallRequest &request);

    // An install address for a request still pending resolves it for installing.
    void open(const QUrl &url, InstallRequests &requests);

signals:
    // A notification was clicked: route its address.
    void clicked(const QString &url);
    // A request was taken up: show the library window, where its sheet is.
    void installOpened();

private:
    void announceAll();
    void announce(const InstallRequest &request);

    Notifications &m_notifications;
    QPointer<InstallRequests> m_requests;
    QSet<QString> m_announced;
    QHash<QString, QUrl> m_urls;
};
