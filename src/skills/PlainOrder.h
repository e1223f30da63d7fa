#pragma once

#include <QString>
#include <QStringList>

// Plain string order: Unicode scalar values after canonical composition, case-sensitive
// and not localised, so a list reads the same in every language.
namespace PlainOrder {

bool less(const QString &a, const QString &b);
QStringList sorted(QStringList texts);

} // namespace PlainOrder
