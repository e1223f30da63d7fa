/*
 * Gets a skill file's front matter: read opens without blocking, keeps only regular files, reads
 * at most maxReadBytes and decodes UTF-8. parse then reads each line after the opening one until a
 * line that trims to "---", as a key with a one-line value or as the start of a block whose
 * indented lines it gathers. A later stored value of a key replaces an earlier one in the map.
 */
#include "skills/FrontMatter.h"

#include "skills/FileCalls.h"

#include <QStringDecoder>
#include <QStringList>

#include <fcntl.h>
#include <optional>
#include <unistd.h>

namespace FrontMatter {

namespace {

const QStringList blockMarkers = {QStringLiteral(">"), QStringLiteral(">-"), QStringLiteral(">+"),
                                  QStringLiteral("|"), QStringLiteral("|-"), QStringLiteral("|+")};

// Tabs and U+00A0 count as horizontal space, while \r, \v, \f, U+0085, U+2028 and U+2029 are never
// trimmed.
bool isHorizontalSpace(QChar character)
{
    const char16_t code = character.unicode();
    const bool lineBreak = code == u'\n' || code == u'\r' || code == u'\v' || code == u'\f' ||
                           code == 0x85 || code == 0x2028 || code == 0x2029;
    return character.isSpace() && !lineBreak;
}

QString trimmedHorizontally(QStringView text)
{
    qsizetype start = 0;
    qsizetype end = text.size();
    while (start < end && isHorizontalSpace(text[start]))
        ++start;
    while (end > start && isHorizontalSpace(text[end - 1]))
        --end;
    return text.mid(start, end - start).toString();
}

// Strips every leading and trailing quote of either kind, paired or not: "'a'" becomes a, and a
// value of only quotes becomes empty.
QString withoutQuotes(const QString &value)
{
    const auto isQuote = [](QChar character) { return character == u'"' || character == u'\''; };
    qsizetype start = 0;
    qsizetype end = value.size();
    while (start < end && isQuote(value[start]))
        ++start;
    while (end > start && isQuote(value[end - 1]))
        --end;
    return value.mid(start, end - start);
}

// Lines end at a line feed that does not follow a carriage return: a CRLF pair is one
// character of the text, not a line break.
QStringList linesOf(const QString &text)
{
    QStringList lines;
    qsizetype start = 0;
    for (qsizetype at = 0; at < text.size(); ++at) {
        if (text[at] == u'\n' && (at == 0 || text[at - 1] != u'\r')) {
            lines.append(text.mid(start, at - start));
            start = at + 1;
        }
    }
    lines.append(text.mid(start));
    return lines;
}

struct Block
{
    QString key;
    QStringList pieces;
};

// A block with no non-blank line stores nothing and leaves any earlier value of its key in place.
void close(std::optional<Block> &block, QMap<QString, QString> &values)
{
    if (block && !block->pieces.isEmpty())
        values.insert(block->key, block->pieces.join(u' '));
    block.reset();
}

void readLine(const QString &line, std::optional<Block> &block, QMap<QString, QString> &values)
{
    const qsizetype colon = line.indexOf(u':');
    if (colon < 0 || line.startsWith(u' '))
        return;
    const QString key = trimmedHorizontally(QStringView(line).left(colon));
    const QString value = trimmedHorizontally(QStringView(line).mid(colon + 1));
    // A marker must be the whole trimmed value: "key: >" opens a block, but "key: > text" stores
    // "> text".
    if (blockMarkers.contains(value)) {
        block = Block{key, {}};
        return;
    }
    const QString unquoted = withoutQuotes(value);
    // "key:" and "key: ''" store nothing for the key.
    if (!unquoted.isEmpty())
        values.insert(key, unquoted);
}

class ReadOnlyFile
{
public:
    // O_NONBLOCK keeps open from waiting on a FIFO with no writer; isRegular then rejects it
    // before any read.
    explicit ReadOnlyFile(const QString &path)
        : m_descriptor(::open(FileCalls::encoded(path).constData(),
                              O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC))
    {}
    ReadOnlyFile(const ReadOnlyFile &) = delete;
    ReadOnlyFile &operator=(const ReadOnlyFile &) = delete;
    ~ReadOnlyFile()
    {
        if (m_descriptor >= 0)
            ::close(m_descriptor);
    }

    bool isRegular() const
    {
        struct stat status
        {};
        return m_descriptor >= 0 && ::fstat(m_descriptor, &status) == 0 && S_ISREG(status.st_mode);
    }

    // Fills up to limit bytes or stops at end of file, retrying reads interrupted by a signal; any
    // other read error makes the whole result absent.
    std::optional<QByteArray> readStart(qsizetype limit) const
    {
        QByteArray content(limit, Qt::Uninitialized);
        qsizetype filled = 0;
        while (filled < limit) {
            const ssize_t count =
                ::read(m_descriptor, content.data() + filled, size_t(limit - filled));
            if (count < 0 && errno == EINTR)
                continue;
            if (count < 0)
                return std::nullopt;
            if (count == 0)
                break;
            filled += count;
        }
        content.truncate(filled);
        return content;
    }

private:
    int m_descriptor;
};

} // namespace

QMap<QString, QString> parse(const QString &text)
{
    QMap<QString, QString> values;
    if (!text.startsWith(QStringLiteral("---")))
        return values;
    const QStringList lines = linesOf(text);
    std::optional<Block> block;
    // Index 0 is the opening "---" line, so the walk starts at 1; without a closing line, every
    // remaining line is read.
    for (qsizetype at = 1; at < lines.size(); ++at) {
        const QString &line = lines[at];
        const QString trimmed = trimmedHorizontally(line);
        if (trimmed == QStringLiteral("---"))
            break;
        if (block) {
            // Inside a block, lines indented by a space or tab continue it trimmed, and blank
            // lines are skipped; the first other line closes the block and is read as a key line.
            if (line.startsWith(u' ') || line.startsWith(u'\t') || trimmed.isEmpty()) {
                if (!trimmed.isEmpty())
                    block->pieces.append(trimmed);
                continue;
            }
            close(block, values);
        }
        readLine(line, block, values);
    }
    close(block, values);
    return values;
}

QMap<QString, QString> read(const QString &file)
{
    const ReadOnlyFile input(file);
    if (!input.isRegular())
        return {};
    // One byte past the limit tells a file cut at the limit from one that ends there.
    auto content = input.readStart(maxReadBytes + 1);
    if (!content)
        return {};
    // A cut through a character at the limit is left out; any other invalid byte, a last
    // character cut short by the end of the file too, makes the file unreadable as UTF-8.
    const bool cutAtLimit = content->size() > maxReadBytes;
    // For a 300 KiB file, 262145 bytes are read, cutAtLimit is true, and the extra byte is dropped
    // so that exactly maxReadBytes are decoded.
    content->truncate(maxReadBytes);
    QStringDecoder decoder(QStringDecoder::Utf8, cutAtLimit ? QStringDecoder::Flag::Default
                                                            : QStringDecoder::Flag::Stateless);
    const QString text = decoder.decode(*content);
    if (decoder.hasError())
        return {};
    return parse(text);
}

} // namespace FrontMatter
