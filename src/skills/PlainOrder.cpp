#include "skills/PlainOrder.h"

#include <algorithm>

namespace PlainOrder {

bool less(const QString &a, const QString &b)
{
    // UTF-16 code units would put U+E000...U+FFFF after the characters beyond U+FFFF.
    const QList<uint> left = a.normalized(QString::NormalizationForm_C).toUcs4();
    const QList<uint> right = b.normalized(QString::NormalizationForm_C).toUcs4();
    return std::lexicographical_compare(left.begin(), left.end(), right.begin(), right.end());
}

QStringList sorted(QStringList texts)
{
    std::stable_sort(texts.begin(), texts.end(), less);
    return texts;
}

} // namespace PlainOrder
