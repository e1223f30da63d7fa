// The front matter of a skill's SKILL.md, as text and as a file of any bytes.

#include "FuzzSupport.h"
#include "skills/FrontMatter.h"

#include <QStringDecoder>

using FuzzSupport::require;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes = FuzzSupport::bytesOf(data, size);
    const QString file = FuzzSupport::scratch() + QStringLiteral("/SKILL.md");
    FuzzSupport::writeFile(file, bytes);
    const QMap<QString, QString> read = FrontMatter::read(file);
    // Only a cut at the limit is forgiven; any other byte that is not UTF-8 loses it all.
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    // The decoder decodes, and finds an error, only as its result is taken.
    const QString decoded = decoder.decode(bytes);
    const bool wellFormed = !decoder.hasError();
    require(wellFormed || bytes.size() > FrontMatter::maxReadBytes || read.isEmpty(),
            "a file that is not UTF-8 has no front matter");

    // A file of well-formed UTF-8 reads as its text does; a byte order mark is left to read().
    const QString text = QString::fromUtf8(bytes);
    const QMap<QString, QString> parsed = FrontMatter::parse(text);
    if (!text.startsWith(QChar::ByteOrderMark)) {
        FuzzSupport::writeFile(file, text.toUtf8());
        require(FrontMatter::read(file) == parsed, "a UTF-8 file reads as its text");
    }
    for (auto entry = parsed.begin(); entry != parsed.end(); ++entry)
        require(!entry.value().isEmpty(), "no key is kept without a value");
    return 0;
}
