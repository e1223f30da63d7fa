#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QHash>
#include <QJsonObject>
#include <QJsonValue>
#include <QLatin1StringView>
#include <QList>
#include <QString>

#include <optional>

// A strict JSON parser that reads past the values a record could not keep as they were
// sent: a number beyond what a double holds (1e400, -1e400, 1e-400) and a text with an
// unpaired surrogate, escaped or encoded, or bytes that are no UTF-8. Each such value reads
// as null and is reported as a flaw at its place, so that one element of a list can be
// refused alone. Anything else that is not JSON fails the whole text.
class JsonReader
{
public:
    enum class Problem { Number, Surrogate, Encoding };

    // One step of a place: a list's index when it is not negative, else an object's key.
    struct Step
    {
        QString key;
        qsizetype index = -1;
    };

    struct Flaw
    {
        QList<Step> place; // for a key, the place of the object that holds it
        Problem problem;
        bool inKey = false;

        // "\"copyCount\" is a number out of range": the value named by the place's steps
        // from `from` on.
        QString describe(qsizetype from = 0) const;
    };

    // An object with its texts apart from its other members, in UTF-8 with their escapes
    // undone: a long text costs its UTF-8 size until it is decoded once, where a JSON value
    // would hold it and hand out a copy of it.
    struct Record
    {
        QHash<QString, QByteArray> texts;
        QJsonObject others;
    };

    // The elements of a list set apart, each a record, or nothing when it is no object.
    using Records = QList<std::optional<Record>>;

    struct Result
    {
        QJsonValue value;
        QList<Flaw> flaws;
        QString error; // empty when the text is JSON
        // The list set apart from the value, when there is one (see read()).
        std::optional<Records> list;
    };

    // With a key, a list that the top-level object holds under it is set apart from the value
    // as records; anything else under that key stays in the value. Without one, nothing is.
    static Result read(QByteArrayView text, QLatin1StringView listKey = {});

    static constexpr int maxDepth = 512;
};
