/*
 * Pairs each clip enumeration with its raw texts in one table, and makes all conversions from that
 * table. rawText scans it for the case, fromRawText for an exact UTF-16 text match, and allCases
 * lists its cases in table order. A new case needs an entry in its table and the table's size
 * raised to match. A case missing from its table reaches Q_UNREACHABLE in lookUpText.
 */
#include "clips/ClipEnums.h"

#include <array>
#include <utility>

namespace {

// N is the entry count and must match the initializer list.
template<typename Enum, std::size_t N>
using RawTable = std::array<std::pair<Enum, const char16_t *>, N>;

// The order here is the order allClipKinds returns.
constexpr RawTable<ClipKind, 12> kindTable{{
    {ClipKind::Url, u"url"},
    {ClipKind::Email, u"email"},
    {ClipKind::Phone, u"phone"},
    {ClipKind::Color, u"color"},
    {ClipKind::Number, u"number"},
    {ClipKind::Json, u"json"},
    {ClipKind::Command, u"command"},
    {ClipKind::Code, u"code"},
    {ClipKind::Markdown, u"markdown"},
    {ClipKind::Text, u"text"},
    {ClipKind::Image, u"image"},
    {ClipKind::File, u"file"},
}};

// The order here is the order allCollections returns.
constexpr RawTable<Collection, 9> collectionTable{{
    {Collection::Read, u"read"},
    {Collection::Ideas, u"ideas"},
    {Collection::Reference, u"reference"},
    {Collection::Prompts, u"prompts"},
    {Collection::Tools, u"tools"},
    {Collection::Code, u"code"},
    {Collection::Skills, u"skills"},
    {Collection::People, u"people"},
    {Collection::Shop, u"shop"},
}};

constexpr RawTable<AIState, 4> aiStateTable{{
    {AIState::LocalOnly, u"local_only"},
    {AIState::Pending, u"pending"},
    {AIState::Done, u"done"},
    {AIState::Failed, u"failed"},
}};

constexpr RawTable<Tier, 3> tierTable{{
    {Tier::Keeper, u"keeper"},
    {Tier::Normal, u"normal"},
    {Tier::Ephemeral, u"ephemeral"},
}};

constexpr RawTable<ClipOrigin, 2> originTable{{
    {ClipOrigin::User, u"user"},
    {ClipOrigin::Agent, u"agent"},
}};

constexpr RawTable<SensitiveReason, 7> reasonTable{{
    {SensitiveReason::Concealed, u"concealed"},
    {SensitiveReason::ApiKey, u"api_key"},
    {SensitiveReason::PrivateKey, u"private_key"},
    {SensitiveReason::Otp, u"otp"},
    {SensitiveReason::CardNumber, u"card_number"},
    {SensitiveReason::CnID, u"cn_id"},
    {SensitiveReason::PasswordLike, u"password_like"},
}};

template<typename Enum, std::size_t N>
QString lookUpText(const RawTable<Enum, N> &table, Enum value)
{
    // A linear scan; no table has more than 12 entries.
    for (const auto &[entry, text] : table) {
        if (entry == value)
            return QString::fromUtf16(text);
    }
    // Reached only by a case that has no entry in its table.
    Q_UNREACHABLE();
    return {};
}

template<typename Enum, std::size_t N>
std::optional<Enum> lookUpValue(const RawTable<Enum, N> &table, const QString &text)
{
    for (const auto &[entry, raw] : table) {
        // Exact and case-sensitive: "URL" matches no kind, only "url" does.
        if (text == QStringView(raw))
            return entry;
    }
    return std::nullopt;
}

template<typename Enum, std::size_t N> QList<Enum> allCases(const RawTable<Enum, N> &table)
{
    QList<Enum> cases;
    for (const auto &entry : table)
        cases.append(entry.first);
    return cases;
}

} // namespace

QString rawText(ClipKind value)
{
    return lookUpText(kindTable, value);
}
QString rawText(Collection value)
{
    return lookUpText(collectionTable, value);
}
QString rawText(AIState value)
{
    return lookUpText(aiStateTable, value);
}
QString rawText(Tier value)
{
    return lookUpText(tierTable, value);
}
QString rawText(ClipOrigin value)
{
    return lookUpText(originTable, value);
}
QString rawText(SensitiveReason value)
{
    return lookUpText(reasonTable, value);
}

template<> std::optional<ClipKind> fromRawText<ClipKind>(const QString &text)
{
    return lookUpValue(kindTable, text);
}

template<> std::optional<Collection> fromRawText<Collection>(const QString &text)
{
    return lookUpValue(collectionTable, text);
}

template<> std::optional<AIState> fromRawText<AIState>(const QString &text)
{
    return lookUpValue(aiStateTable, text);
}

template<> std::optional<Tier> fromRawText<Tier>(const QString &text)
{
    return lookUpValue(tierTable, text);
}

template<> std::optional<ClipOrigin> fromRawText<ClipOrigin>(const QString &text)
{
    return lookUpValue(originTable, text);
}

template<> std::optional<SensitiveReason> fromRawText<SensitiveReason>(const QString &text)
{
    return lookUpValue(reasonTable, text);
}

const QList<ClipKind> &allClipKinds()
{
    // Built once, on the first call; initialization of a function-local static is thread-safe in
    // C++.
    static const QList<ClipKind> cases = allCases(kindTable);
    return cases;
}

const QList<Collection> &allCollections()
{
    static const QList<Collection> cases = allCases(collectionTable);
    return cases;
}

// Shop is the one shelf whose name differs from its capitalized raw text.
QString englishName(Collection collection)
{
    switch (collection) {
    case Collection::Read:
        return QStringLiteral("Read");
    case Collection::Ideas:
        return QStringLiteral("Ideas");
    case Collection::Reference:
        return QStringLiteral("Reference");
    case Collection::Prompts:
        return QStringLiteral("Prompts");
    case Collection::Tools:
        return QStringLiteral("Tools");
    case Collection::Code:
        return QStringLiteral("Code");
    case Collection::Skills:
        return QStringLiteral("Skills");
    case Collection::People:
        return QStringLiteral("People");
    case Collection::Shop:
        return QStringLiteral("Shopping");
    }
    // Reached only by a value outside the enumeration's cases.
    Q_UNREACHABLE();
    return {};
}
