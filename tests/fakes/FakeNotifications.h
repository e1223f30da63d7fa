#pragma once

#include "platform/Notifications.h"

#include <QList>

// Keeps what was asked of the desktop's notifications and answers at once.
class FakeNotifications final : public Notifications
{
public:
    bool granted = true;
    int authorizations = 0;
    // What the permission screens read, how often notifications were asked for, and
    // whether asking starts a service.
    bool authorized = true;
    int requests = 0;
    bool startable = true;
    QList<Notice> posted;

    void authorize(Answer answer) override
    {
        ++authorizations;
        answer(granted);
    }
    void isAuthorized(Answer answer) override { answer(authorized); }
    void requestNotifications(Answer answer) override
    {
        ++requests;
        answer(startable);
    }
    void post(const Notice &notice, Answer answer) override
    {
        posted.append(notice);
        answer(true);
    }
    void click(const QString &key) { emit activated(key); }
};
