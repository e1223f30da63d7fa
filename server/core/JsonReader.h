#pragma once

#include <QByteArrayView>
#include <QJsonValue>
#include <QList>
#include <QString>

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

    struct Result
    {
        QJsonValue value;
        QList<Flaw> flaws;
        QString error; // empty when the text is JSON
    };

    static Result read(QByteArrayView text);

    static constexpr int maxDepth = 512;
};
