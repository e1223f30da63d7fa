#pragma once

#include "clips/Clip.h"
#include "present/DisplayCalendar.h"
#include "present/DisplayContext.h"
#include "present/SourceName.h"
#include "ui/cards/ShelfMeta.h"

#include <QDateTime>
#include <QUuid>

// Clips and display settings the card tests share.
namespace CardSamples {

inline QDateTime now()
{
    return QDateTime(QDate(2026, 3, 10), QTime(15, 0), QTimeZone::utc());
}

inline Clip clip(ClipKind kind, const QString &text)
{
    Clip made;
    made.id = QUuid::createUuid();
    made.createdAt = now().addSecs(-300);
    made.updatedAt = made.createdAt;
    made.kind = kind;
    made.text = text;
    made.aiState = AIState::Done;
    return made;
}

// The names and calendar the tests pin: no installed applications, English, UTC.
struct Display
{
    SourceName names;
    // Off until a test holds the library.
    HeldLibrary held;
    DisplayContext context{names, DisplayCalendar{QLocale(QLocale::English), QTimeZone::utc()},
                           QStringLiteral("/home/ada"), &held};
};

// A shelf line as it reads: the tab's word, then the rest.
inline QString lineText(const ShelfMeta::Record &line)
{
    return line.word.text() + line.rest.text();
}

} // namespace CardSamples
