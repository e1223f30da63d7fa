// A push's body, read with its clips set apart from the JSON tree, as the push reads it.

#include "FuzzSupport.h"
#include "clips/ExactUtf8.h"
#include "server/core/JsonReader.h"
#include "server/sync/ClipJson.h"

#include <QJsonArray>

using FuzzSupport::require;

namespace {

QStringList described(const QList<JsonReader::Flaw> &flaws)
{
    // Flaws are compared through their descriptions, so two reads agree when they describe the
    // same flaws.
    QStringList described;
    for (const JsonReader::Flaw &flaw : flaws)
        described.append(flaw.describe());
    return described;
}

// A record holds the object's members, each text among its texts and nowhere else.
bool holdsTheSame(const ClipJson::Element &element, const QJsonValue &value)
{
    // A missing record matches only a value that is not an object.
    if (!element)
        return !value.isObject();
    const QJsonObject object = value.toObject();
    // The two maps together must hold exactly the object's member count; a key in both maps fails
    // below.
    if (!value.isObject() || element->texts.size() + element->others.size() != object.size())
        return false;
    for (auto member = object.begin(); member != object.end(); ++member) {
        // A string member is compared with its stored text after ExactUtf8 decoding, and any other
        // member with the stored JSON value.
        const bool asText =
            member.value().isString()
                ? ExactUtf8::decode(element->texts.value(member.key())) == member.value().toString()
                : element->others.value(member.key()) == member.value();
        if (!asText ||
            (element->texts.contains(member.key()) && element->others.contains(member.key())))
            return false;
    }
    return true;
}

// A clip read from an element keeps the identifier and text it was sent with.
void checkRead(const ClipJson::Element &element)
{
    const ClipJson::Received received = ClipJson::readPushed(element);
    if (!received.clip)
        return;
    // The clip's id must equal the received id in lower case, so an identifier sent in upper case
    // is kept in lower case.
    require(received.clip->id == received.receivedId.toLower(), "the identifier is the one sent");
    require(received.clip->text == ExactUtf8::decode(element->texts.value(QStringLiteral("text"))),
            "the text is the one sent");
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes = FuzzSupport::bytesOf(data, size);
    const JsonReader::Result whole = JsonReader::read(bytes);
    const JsonReader::Result apart = JsonReader::read(bytes, QLatin1StringView("clips"));
    require(apart.error == whole.error, "a text fails alike either way");
    require(described(apart.flaws) == described(whole.flaws), "the same flaws are found");
    // Without a key, the reader never sets a list apart.
    require(!whole.list, "nothing is set apart without a key");

    QJsonValue rest = whole.value;
    QJsonValue clips;
    // The expected remainder is the top object with clips removed, but only when clips is an
    // array; any other top-level value stays as it is.
    if (rest.isObject()) {
        QJsonObject object = rest.toObject();
        clips = object.value(QStringLiteral("clips"));
        if (clips.isArray())
            object.remove(QStringLiteral("clips"));
        rest = object;
    }
    require(apart.value == rest, "what is not set apart reads as it does whole");
    require(apart.list.has_value() == clips.isArray(),
            "only a list of the top object is set apart");
    if (!apart.list)
        return 0;
    const QJsonArray elements = clips.toArray();
    require(apart.list->size() == elements.size(), "the list keeps its every element");
    // Each element set apart must hold what the whole read holds at the same index, and is then
    // read as a pushed clip.
    for (qsizetype index = 0; index < elements.size(); ++index) {
        require(holdsTheSame(apart.list->at(index), elements.at(index)),
                "an element holds what it holds whole");
        checkRead(apart.list->at(index));
    }
    return 0;
}
