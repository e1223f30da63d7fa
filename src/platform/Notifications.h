#pragma once

#include <QObject>
#include <QString>

#include <functional>

// One desktop notification. Notifications of the same key replace each other.
struct Notice
{
    QString key;
    QString title;
    // Plain text: a service that draws markup gets it escaped.
    QString body;
};

// The desktop's notifications. Calls answer asynchronously, on the calling thread.
class Notifications : public QObject
{
    Q_OBJECT

public:
    using Answer = std::function<void(bool)>;

    using QObject::QObject;

    // Whether notifications can be shown at all.
    virtual void authorize(Answer answer) = 0;
    // Whether the desktop allows notices now, as the permission screens show it: a service
    // holds the name or the bus can start one on demand. Nothing here ever refuses; an
    // answer that does not come within a second reads as not yet.
    virtual void isAuthorized(Answer answer) = 0;
    // Asks the bus to start the notification service; the answer tells whether one runs.
    virtual void requestNotifications(Answer answer) = 0;
    // Shows the notice; the answer tells whether it was taken.
    virtual void post(const Notice &notice, Answer answer) = 0;

signals:
    // The user clicked the notice of this key.
    void activated(const QString &key);
};
