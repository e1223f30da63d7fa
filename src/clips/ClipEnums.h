#pragma once

#include <QList>
#include <QString>

#include <optional>

// The enumerations of a clip. Each is stored and exchanged by its raw text;
// fromRawText() is exact and case-sensitive and gives no value for any other text.

enum class ClipKind {
    Url,
    Email,
    Phone,
    Color,
    Number,
    Json,
    Command,
    Code,
    Markdown,
    Text,
    Image,
    File
};

enum class Collection { Read, Ideas, Reference, Prompts, Tools, Code, Skills, People, Shop };

enum class AIState { LocalOnly, Pending, Done, Failed };

enum class Tier { Keeper, Normal, Ephemeral };

enum class ClipOrigin { User, Agent };

enum class SensitiveReason { Concealed, ApiKey, PrivateKey, Otp, CardNumber, CnID, PasswordLike };

QString rawText(ClipKind value);
QString rawText(Collection value);
QString rawText(AIState value);
QString rawText(Tier value);
QString rawText(ClipOrigin value);
QString rawText(SensitiveReason value);

template<typename Enum> std::optional<Enum> fromRawText(const QString &text);

template<> std::optional<ClipKind> fromRawText<ClipKind>(const QString &text);
template<> std::optional<Collection> fromRawText<Collection>(const QString &text);
template<> std::optional<AIState> fromRawText<AIState>(const QString &text);
template<> std::optional<Tier> fromRawText<Tier>(const QString &text);
template<> std::optional<ClipOrigin> fromRawText<ClipOrigin>(const QString &text);
template<> std::optional<SensitiveReason> fromRawText<SensitiveReason>(const QString &text);

// Every case in declaration order.
const QList<ClipKind> &allClipKinds();
const QList<Collection> &allCollections();

// The base text of a shelf's displayed name ("Shopping" for shop).
QString englishName(Collection collection);
