#pragma once

#include "clips/ClipEnums.h"

#include <QSet>
#include <QString>
#include <QStringList>

#include <optional>

class PatternTimeouts;

// Decides whether a copied text is a secret and why. Thread-safe: the tables and
// patterns are built once and only read.
namespace SensitiveDetector {

// Clipboard formats that mark a copy as secret, matched exactly.
const QSet<QString> &concealedTypes();

// Applications whose every text copy is secret, by application identifier, matched
// exactly (intake applies it).
const QSet<QString> &concealedSources();

// Lifetime of a secret clip, in seconds.
constexpr int ttlSeconds = 3600;

// A rule whose patterns run out of time anywhere gives its reason, so that a text that
// could not be checked is never treated as ordinary; the time-out is recorded.
std::optional<SensitiveReason> detect(const QString &text, const QStringList &pasteboardTypes,
                                      PatternTimeouts &timeouts);

// The same, logging any time-out itself.
std::optional<SensitiveReason> detect(const QString &text, const QStringList &pasteboardTypes);

// The Luhn check over a list of digit values.
bool luhn(const QList<int> &digits);

} // namespace SensitiveDetector
