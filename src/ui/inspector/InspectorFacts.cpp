/*
 * Turns one clip into the ordered list of labelled facts under the detail view: topics, worth,
 * parameters, source, link, copy time, expiry and sync. Each fact is added only when the clip has
 * something to show for it, except the source and copy time, which always appear. The helpers
 * fromName, linkLine and copiedLine build single value strings and are also callable on their own.
 */
#include "ui/inspector/InspectorFacts.h"

#include "present/ClipDisplay.h"
#include "present/PromptParams.h"
#include "present/SourceName.h"

#include <QCoreApplication>

namespace InspectorFacts {

namespace {

// The context "InspectorFacts" matches the one used by QT_TRANSLATE_NOOP below, so the marked
// strings find their translations.
QString word(const char *english)
{
    return QCoreApplication::translate("InspectorFacts", english);
}

QString parameters(const QString &text)
{
    QStringList written;
    // A pair with a value becomes "--name value", and one without becomes "--name". Items are
    // joined by two spaces, so {a: 1, b: ""} gives "--a 1  --b".
    for (const auto &[name, value] : PromptParams::of(text))
        written.append(value.isEmpty() ? QStringLiteral("--") + name
                                       : QStringLiteral("--%1 %2").arg(name, value));
    return written.join(QStringLiteral("  "));
}

Fact worth(const Clip &clip)
{
    // The caller must have checked readingValue, because it is dereferenced without a test.
    const int value = *clip.readingValue;
    const QString reason = clip.readingReason.value_or(QString());
    return {.type = Fact::Type::Worth,
            .label = word(QT_TRANSLATE_NOOP("InspectorFacts", "Worth")),
            .rating = value,
            .reason = reason,
            .accessibleName = QString::number(value) +
                              word(QT_TRANSLATE_NOOP("InspectorFacts", " of 5 stars. ")) + reason};
}

} // namespace

QList<Fact> of(const Clip &clip, const ClipDisplay &display, const SourceName &names, bool editing)
{
    const bool secret = clip.sensitive.has_value();
    const QString topicsLabel = word(QT_TRANSLATE_NOOP("InspectorFacts", "Topics"));
    QList<Fact> facts;
    // A sensitive clip never gets the editor. While editing, it falls back to read-only topics,
    // and only if it has any.
    if (editing && !secret)
        facts.append({.type = Fact::Type::TopicsEditor, .label = topicsLabel});
    else if (!clip.displayTags().isEmpty())
        facts.append({.type = Fact::Type::Topics,
                      .label = topicsLabel,
                      .value = clip.displayTags().join(QStringLiteral(" · "))});

    // Links never get a worth row, even when they carry a reading value.
    if (clip.readingValue && clip.kind != ClipKind::Url)
        facts.append(worth(clip));

    // Parameters appear only for clips on the prompts shelf whose text yields at least one pair.
    if (clip.shelf() == Collection::Prompts) {
        const QString written = parameters(clip.text);
        if (!written.isEmpty())
            facts.append({.type = Fact::Type::Parameters,
                          .label = word(QT_TRANSLATE_NOOP("InspectorFacts", "Parameters")),
                          .value = written});
    }

    facts.append({.type = Fact::Type::From,
                  .label = word(QT_TRANSLATE_NOOP("InspectorFacts", "From")),
                  .value = fromName(clip, names)});

    if (const std::optional<QString> link = linkLine(clip))
        facts.append({.type = Fact::Type::Link,
                      .label = clip.kind == ClipKind::Url
                                   ? word(QT_TRANSLATE_NOOP("InspectorFacts", "Link"))
                                   : word(QT_TRANSLATE_NOOP("InspectorFacts", "Page")),
                      .value = *link});

    facts.append({.type = Fact::Type::Copied,
                  .label = word(QT_TRANSLATE_NOOP("InspectorFacts", "Copied")),
                  .value = copiedLine(clip, display.now, display.calendar)});

    // The expiry shows only for agent clips that are not kept and have an expiry time.
    if (clip.origin == ClipOrigin::Agent && !clip.kept && clip.expiresAt)
        facts.append({.type = Fact::Type::Expires,
                      .label = word(QT_TRANSLATE_NOOP("InspectorFacts", "Expires")),
                      .value = display.calendar.relativePhrase(*clip.expiresAt, display.now)});

    if (!display.stays().isEmpty())
        facts.append(
            {.type = Fact::Type::Stays,
             .label = word(QT_TRANSLATE_NOOP("InspectorFacts", "Sync")),
             .value = display.heldUntilSignIn
                          ? word(QT_TRANSLATE_NOOP("InspectorFacts",
                                                   "Stays on this device until you sign in"))
                          : word(QT_TRANSLATE_NOOP("InspectorFacts", "Stays on this device"))});
    return facts;
}

QString fromName(const Clip &clip, const SourceName &names)
{
    if (clip.origin == ClipOrigin::Agent)
        return clip.agentClient.value_or(word(QT_TRANSLATE_NOOP("InspectorFacts", "An agent")));
    return names.of(clip.sourceApp).value_or(word(QT_TRANSLATE_NOOP("InspectorFacts", "Unknown")));
}

std::optional<QString> linkLine(const Clip &clip)
{
    // A secret's address can carry the secret itself (a token in a query).
    if (clip.sensitive)
        return std::nullopt;
    if (clip.kind == ClipKind::Url)
        return ClipDisplay::bareURL(clip.text);
    if (!clip.sourceURL)
        return std::nullopt;
    return ClipDisplay::bareURL(*clip.sourceURL);
}

QString copiedLine(const Clip &clip, const QDateTime &now, const DisplayCalendar &calendar)
{
    // Dates are compared on the display calendar, so "Today" follows that calendar's day and not
    // the raw timestamps.
    QString line = calendar.dateOf(clip.createdAt) == calendar.dateOf(now)
                       ? word(QT_TRANSLATE_NOOP("InspectorFacts", "Today, ")) +
                             calendar.shortTime(clip.createdAt)
                       : calendar.dayAndShortTime(clip.createdAt, u"yMMMd");
    // A count of 1 adds nothing, and a count of 2 adds " · 2 times".
    if (clip.copyCount >= 2)
        line += QStringLiteral(" · ") + QString::number(clip.copyCount) +
                word(QT_TRANSLATE_NOOP("InspectorFacts", " times"));
    return line;
}

} // namespace InspectorFacts
