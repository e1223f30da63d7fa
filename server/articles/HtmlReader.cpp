#include "server/articles/HtmlReader.h"

#include <libxml/HTMLparser.h>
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

// Every mistake the parser reports costs it far more than reading a character does, so a page
// that is mostly mistakes is read no further than this many.
constexpr int maxHtmlMistakes = 1 << 18;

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
        flushText();
        m_open.push_back(name);
        m_sink.open(HtmlStartTag(nameView(name), attributes));
    }

    void close(const xmlChar *name)
    {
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
        m_text.append(reinterpret_cast<const char *>(characters), length);
    }

    void mistake()
    {
        if (++m_mistakes == maxHtmlMistakes)
            xmlStopParser(m_parser);
    }

    void finish()
    {
        flushText();
        closeDownTo(0);
    }

private:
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
    int m_mistakes = 0;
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
    handler.serror = [](void *context, xmlErrorPtr) { streamOf(context).mistake(); };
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
