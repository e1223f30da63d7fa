#include "server/articles/HtmlReader.h"

#include <libxml/HTMLparser.h>
#include <libxml/dict.h>
#include <vector>

HtmlStartTag::HtmlStartTag(QByteArrayView name, const unsigned char *const *attributes)
    : m_name(name)
    , m_attributes(attributes)
{}

std::optional<QString> HtmlStartTag::attribute(QByteArrayView name) const
{
    if (!m_attributes)
        return std::nullopt;
    for (const unsigned char *const *at = m_attributes; *at; at += 2) {
        if (QByteArrayView(reinterpret_cast<const char *>(at[0])) == name)
            return at[1] ? QString::fromUtf8(reinterpret_cast<const char *>(at[1])) : QString();
    }
    return std::nullopt;
}

namespace HtmlReader {

namespace {

// Every mistake the parser reports costs it far more than reading a character does, and many
// of them also cost a walk over the elements still open: a page whose mistakes pass this
// budget, each charged its fixed cost and the number of open elements, is read no further.
constexpr qint64 htmlMistakeCost = 64;
constexpr qint64 htmlMistakeBudget = htmlMistakeCost << 18;

// The parser checks each attribute of a start tag against the ones before it: a tag with
// more than this many, duplicates counted, ends the page before it.
constexpr int maxHtmlAttributes = 128;

// Past this many bytes of distinct names the parser refuses new ones, so that one start tag
// holds no more than a few thousand attributes by the time it is seen.
constexpr size_t maxHtmlNameBytes = 16 * 1024;

constexpr int htmlChunkBytes = 64 * 1024;

QByteArrayView nameView(const xmlChar *name)
{
    return QByteArrayView(reinterpret_cast<const char *>(name));
}

// Turns the parser's callbacks into balanced events: it may report the end of an element
// that is not the innermost one open, or stop without ending them at all.
class HtmlEventStream
{
public:
    explicit HtmlEventStream(HtmlSink &sink)
        : m_sink(sink)
    {}

    void setParser(htmlParserCtxtPtr parser) { m_parser = parser; }

    void open(const xmlChar *name, const xmlChar **attributes)
    {
        if (m_stopped)
            return;
        if (attributeCount(attributes) + m_repeatedAttributes > maxHtmlAttributes) {
            stop();
            return;
        }
        m_repeatedAttributes = 0;
        flushText();
        m_open.push_back(name);
        m_sink.open(HtmlStartTag(nameView(name), attributes));
    }

    void close(const xmlChar *name)
    {
        if (m_stopped)
            return;
        m_repeatedAttributes = 0;
        flushText();
        for (auto at = m_open.size(); at > 0; --at) {
            if (nameView(m_open[at - 1]) == nameView(name)) {
                closeDownTo(at - 1);
                return;
            }
        }
    }

    void text(const xmlChar *characters, int length)
    {
        if (m_stopped)
            return;
        m_repeatedAttributes = 0;
        m_text.append(reinterpret_cast<const char *>(characters), length);
    }

    void mistake(int code)
    {
        m_mistakeWork += htmlMistakeCost + m_parser->nameNr;
        if (code == XML_ERR_ATTRIBUTE_REDEFINED)
            ++m_repeatedAttributes;
        if (m_mistakeWork > htmlMistakeBudget || m_repeatedAttributes > maxHtmlAttributes)
            stop();
    }

    void finish()
    {
        flushText();
        closeDownTo(0);
    }

private:
    static int attributeCount(const xmlChar **attributes)
    {
        int count = 0;
        for (const xmlChar **at = attributes; at && *at; at += 2)
            ++count;
        return count;
    }

    // The parser may still report the start tag it was reading when it stopped.
    void stop()
    {
        m_stopped = true;
        xmlStopParser(m_parser);
    }

    void flushText()
    {
        if (m_text.isEmpty())
            return;
        m_sink.text(QString::fromUtf8(m_text));
        m_text.clear();
    }

    void closeDownTo(size_t depth)
    {
        while (m_open.size() > depth) {
            const xmlChar *name = m_open.back();
            m_open.pop_back();
            m_sink.close(nameView(name));
        }
    }

    HtmlSink &m_sink;
    htmlParserCtxtPtr m_parser = nullptr;
    std::vector<const xmlChar *> m_open; // the parser's own names, alive as long as it is
    QByteArray m_text;
    qint64 m_mistakeWork = 0;
    int m_repeatedAttributes = 0; // in the start tag being read
    bool m_stopped = false;
};

HtmlEventStream &streamOf(void *context)
{
    return *static_cast<HtmlEventStream *>(context);
}

htmlSAXHandler eventHandler()
{
    htmlSAXHandler handler{};
    handler.startElement = [](void *context, const xmlChar *name, const xmlChar **attributes) {
        streamOf(context).open(name, attributes);
    };
    handler.endElement = [](void *context, const xmlChar *name) { streamOf(context).close(name); };
    handler.characters = [](void *context, const xmlChar *characters, int length) {
        streamOf(context).text(characters, length);
    };
    handler.ignorableWhitespace = handler.characters;
    handler.cdataBlock = handler.characters;
    // The structured handler takes every mistake, so none is printed.
    handler.initialized = XML_SAX2_MAGIC;
    handler.serror = [](void *context, xmlErrorPtr error) {
        streamOf(context).mistake(error->code);
    };
    return handler;
}

} // namespace

void read(const QByteArray &utf8, HtmlSink &sink)
{
    static const bool initialised = (xmlInitParser(), true);
    Q_UNUSED(initialised);
    HtmlEventStream stream(sink);
    htmlSAXHandler handler = eventHandler();
    const htmlParserCtxtPtr parser =
        htmlCreatePushParserCtxt(&handler, &stream, nullptr, 0, nullptr, XML_CHAR_ENCODING_UTF8);
    if (!parser)
        return;
    // The text is already decoded: a charset the page declares must not decode it again.
    htmlCtxtUseOptions(parser, HTML_PARSE_NONET | HTML_PARSE_RECOVER | HTML_PARSE_NOERROR |
                                   HTML_PARSE_NOWARNING | HTML_PARSE_IGNORE_ENC);
    xmlDictSetLimit(parser->dict, maxHtmlNameBytes);
    stream.setParser(parser);
    for (qsizetype at = 0; at < utf8.size() && parser->instate != XML_PARSER_EOF;
         at += htmlChunkBytes) {
        const int size = int(std::min<qsizetype>(htmlChunkBytes, utf8.size() - at));
        htmlParseChunk(parser, utf8.constData() + at, size, 0);
    }
    htmlParseChunk(parser, nullptr, 0, 1);
    stream.finish();
    htmlFreeParserCtxt(parser);
}

} // namespace HtmlReader
