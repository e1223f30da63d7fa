#pragma once

#include "clips/ClipEnums.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

// The user's notion of a kind: a group of clip kinds, the last three narrowed to file
// clips by the extension of their path. Stored and exchanged by its raw text.
enum class KindFilter { Links, Images, Files, Code, Text, Colours, Documents, Video, Audio };

QString rawText(KindFilter value);
template<> std::optional<KindFilter> fromRawText<KindFilter>(const QString &text);

// Every group in declaration order.
const QList<KindFilter> &allKindFilters();
// The groups that menus and counts show first: links to colours.
const QList<KindFilter> &primaryKindFilters();

QList<ClipKind> kinds(KindFilter group);
// Lower case, without the dot; empty for the primary groups.
QStringList extensions(KindFilter group);

// The lower-case words that name a group in a search ("type:img").
const QHash<QString, KindFilter> &kindFilterWords();
