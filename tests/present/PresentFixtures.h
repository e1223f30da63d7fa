/*
 * Shared fixtures for the presentation tests. They give a fixed moment and a US English calendar
 * to look from, a clip factory, and a fake application index and address detector that the tests
 * fill in. A gtest printer for clip details is also here.
 */
#pragma once

#include "clips/Clip.h"
#include "platform/AddressDetector.h"
#include "platform/ApplicationIndex.h"
#include "present/ClipDisplay.h"
#include "present/DisplayCalendar.h"

#include <QHash>
#include <QTimeZone>

#include <atomic>
#include <ostream>

// Wednesday 12 March 2025, 12:00 UTC: the moment the tests look from.
inline QDateTime testNow()
{
    return QDateTime(QDate(2025, 3, 12), QTime(12, 0), QTimeZone::utc());
}

// Defaults to UTC, so times read as they stand in testNow().
inline DisplayCalendar usEnglish(const QTimeZone &timeZone = QTimeZone::utc())
{
    return {QLocale(QLocale::English, QLocale::UnitedStates), timeZone};
}

// A filed user clip made five minutes before testNow().
inline Clip clipOf(ClipKind kind, const QString &text)
{
    Clip clip;
    // A fixed id keeps the clip the same in every run.
    clip.id = QUuid(QStringLiteral("{5c6f1e2a-3b4d-4e5f-8a9b-0c1d2e3f4a5b}"));
    clip.createdAt = testNow().addSecs(-300);
    clip.kind = kind;
    clip.text = text;
    clip.aiState = AIState::Done;
    return clip;
}

// The change of a case that leaves its clip as made.
inline void unchanged(Clip &)
{}

class FakeApplicationIndex : public ApplicationIndex
{
public:
    QHash<QString, QString> names;
    QHash<QString, QString> icons;
    // Counts name lookups only. It is atomic and mutable because the const lookup may run on
    // several threads at once.
    mutable std::atomic<int> lookups = 0;

    std::optional<QString> applicationName(const QString &identifier) const override
    {
        ++lookups;
        const auto found = names.constFind(identifier);
        if (found == names.constEnd())
            return std::nullopt;
        return *found;
    }

    std::optional<QString> iconName(const QString &identifier) const override
    {
        const auto found = icons.constFind(identifier);
        if (found == icons.constEnd())
            return std::nullopt;
        return *found;
    }
};

// Takes the first occurrence of a marker text as the address.
class FakeAddressDetector : public AddressDetector
{
public:
    QString address;

    std::optional<QString> firstAddress(const QString &text) const override
    {
        // An empty marker never matches, so a detector left unset finds no address.
        if (address.isEmpty() || !text.contains(address))
            return std::nullopt;
        return address;
    }
};

inline void PrintTo(const ClipDisplay::Detail &detail, std::ostream *out)
{
    // The names follow the order of ClipDisplay::Detail::Type, whose value is used as the index.
    static const char *const types[] = {"text", "code", "secret", "skeleton", "none"};
    *out << types[int(detail.type)] << "(\"" << detail.text.toStdString() << "\")";
}
