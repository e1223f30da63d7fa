#include "base/TextTrim.h"

// QChar::isSpace() is exactly the set above; QString::trimmed() uses it.
QString trimWhitespaceAndNewlines(const QString &text)
{
    return text.trimmed();
}

QStringView trimmedView(QStringView text)
{
    return text.trimmed();
}
