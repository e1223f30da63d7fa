#pragma once

#include "clips/ClipEnums.h"
#include "clips/SkillRepoRef.h"
#include "clips/TextCut.h"

#include <QDateTime>
#include <QJsonObject>
#include <QString>
#include <QStringList>
#include <QUuid>

#include <optional>

// The record of one copied item. Fields that the server's filing fills come through
// sync; the user fields record the user's own choices; intake fills the rest.
struct Clip
{
    QUuid id;
    QDateTime createdAt;
    QDateTime updatedAt = createdAt; // left out in construction: the creation time
    std::optional<QDateTime> deletedAt;
    ClipKind kind = ClipKind::Text;
    QString text;
    QString contentHash;
    std::optional<QString> sourceApp;
    std::optional<QString> sourceURL;
    std::optional<SensitiveReason> sensitive;
    AIState aiState = AIState::Pending;
    std::optional<Tier> tier;
    std::optional<Collection> collection;
    QStringList tags;
    std::optional<QString> title;
    std::optional<QString> summary;
    std::optional<QString> imageURL;
    std::optional<QString> site;
    std::optional<SkillRepoRef> skillRepo;
    bool pinned = false;
    int copyCount = 1;
    ClipOrigin origin = ClipOrigin::User;
    std::optional<QString> agentClient;
    std::optional<QDateTime> expiresAt;
    bool kept = false;
    std::optional<QDateTime> readAt;
    std::optional<QString> note;
    std::optional<QStringList> userTags;
    std::optional<Collection> userCollection;
    std::optional<int> readingMinutes;
    std::optional<QStringList> keyPoints;
    std::optional<int> readingValue;
    std::optional<QString> readingReason;
    std::optional<QString> ruleSite;
    // When the server last refused the clip's change for want of room on the account: the
    // change stays here, unsent and winning over older copies the server sends, until there
    // may be room. Stored, never sent.
    std::optional<QDateTime> roomRefusedAt;
    // Set when text holds only the beginning of the clip's text, as lists read it; not
    // stored or sent.
    std::optional<TextCut> cut;

    // The user's shelf wins over the server's.
    std::optional<Collection> shelf() const;
    // The user's tags, even an empty list, win over the server's.
    QStringList displayTags() const;
    // A link on the read shelf that is neither read nor deleted.
    bool isUnread() const;
    // What the whole text gives: the cut's counts, or those of the text itself.
    TextCut textCounts() const;

    // Keys are the field names; absent optionals are left out; dates as IsoDate.
    QJsonObject toJson() const;
    // Fails as a whole on a missing required key, a value of the wrong type or an
    // enumeration text outside its table. Unknown keys are ignored.
    static std::optional<Clip> fromJson(const QJsonObject &object);

    friend bool operator==(const Clip &, const Clip &) = default;
};
