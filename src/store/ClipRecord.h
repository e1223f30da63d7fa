#pragma once

#include "clips/Clip.h"

#include <QStringList>
#include <QVariantList>

class Row;

// The row form of a clip in table "clip": the clip's fields plus the sync bookkeeping.
struct ClipRecord
{
    Clip clip;
    bool dirty = true;                 // local changes the server has not acknowledged
    std::optional<QDateTime> syncedAt; // when the server last acknowledged or supplied it
    // The identifier as the row read holds it, which may be in either case; empty for a
    // record not read from a row.
    QString storedId;

    // Every column the record writes: the fields in their order, then what a list reads in
    // place of a long text.
    static const QStringList &columns();
    // The values of columns(), in that order, in their stored forms.
    QVariantList values() const;
    // The columns a list selects: a text longer than a list carries only by its beginning,
    // with its counts, so that reading the row never touches the rest of it.
    static const QString &listedColumns();

    // Reads a row. Stored values the program does not write fall back instead of failing:
    // an unknown kind reads as text, an unknown state as pending, an unknown optional
    // enumeration or undecodable list as absent, undecodable tags as no tags.
    static ClipRecord fromRow(const Row &row);
    static Clip clipFromRow(const Row &row);
    // A row of listedColumns(): a long text only by its beginning, with its cut.
    static Clip listedClipFromRow(const Row &row);
    // What a list reads in place of a text longer than it carries, the values of the last
    // three columns(): its counts and beginning; NULLs for a text a list carries whole.
    static QVariantList listedTextValues(const QString &text);

    // The identifier as stored: upper-case UUID text.
    static QString idText(const QUuid &id);
};
