#pragma once

#include "api/SyncMessages.h"
#include "clips/Clip.h"

#include <QList>

// What the server's reply to a push says of each clip of the batch.
struct PushAnswer
{
    // Taken, or refused as stale: the server holds a newer copy, which the pull brings.
    QList<Clip> synced;
    // Refused for good ("clip too large", a field it could not read): kept on this device.
    QList<Clip> setAside;
    // Refused for want of room ("over quota"), for now. A deletion is never among them: the
    // server had no room for the tombstone of a clip it never held, so nothing of it is lost
    // there, and it is set aside.
    QList<Clip> waiting;
    // A deletion of the batch was taken, which may have made room.
    bool deletionTaken = false;

    static PushAnswer of(const PushResult &reply, const QList<Clip> &batch);

    bool namesNone() const { return synced.isEmpty() && setAside.isEmpty() && waiting.isEmpty(); }
};
