/*
 * Lets Google Test print a CopyEvent through PrintTo, so a failing comparison shows its fields.
 * Image bytes shrink to their count, and rich text to its RTF and HTML sizes. Absent optionals are
 * either left out or shown as "-".
 */
#pragma once

#include "clips/CopyEvent.h"
#include "common/QtPrinters.h"

#include <ostream>

// Readable failure messages for copy events; image bytes are summarised by their size.
inline void PrintTo(const CopyEvent &event, std::ostream *out)
{
    *out << "{text ";
    PrintTo(event.text, out);
    if (event.image)
        *out << ", image " << event.image->size() << " bytes";
    if (event.imageSize)
        *out << ", size " << event.imageSize->width << 'x' << event.imageSize->height;
    if (event.files) {
        *out << ", files ";
        PrintTo(*event.files, out);
    }
    *out << ", types ";
    PrintTo(event.pasteboardTypes, out);
    // A rich part lacking RTF or HTML shows -1 for it, which keeps it apart from an empty one of
    // size 0.
    if (event.rich) {
        *out << ", rtf " << (event.rich->rtf() ? event.rich->rtf()->size() : -1) << ", html "
             << (event.rich->html() ? event.rich->html()->size() : -1);
    }
    *out << ", app " << event.sourceApp.value_or(QStringLiteral("-")).toStdString() << ", page "
         << event.sourceURL.value_or(QStringLiteral("-")).toStdString() << ", at "
         << event.at.toString(Qt::ISODateWithMs).toStdString() << '}';
}
