#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

#include <optional>

// An element's start tag as the parser reports it: its lower-case name and its attributes
// with character references decoded. Valid only during the call that receives it.
class HtmlStartTag
{
public:
    HtmlStartTag(QByteArrayView name, const unsigned char *const *attributes);

    QByteArrayView name() const { return m_name; }
    // Empty text for an attribute written without a value; nothing when it is absent.
    std::optional<QString> attribute(QByteArrayView name) const;

private:
    QByteArrayView m_name;
    const unsigned char *const *m_attributes;
};

// What a page reads as: element starts and ends, always balanced, and the text between them,
// each run of text in one piece.
class HtmlSink
{
public:
    virtual ~HtmlSink() = default;
    virtual void open(const HtmlStartTag &tag) = 0;
    virtual void close(QByteArrayView name) = 0;
    virtual void text(const QString &text) = 0;
};

// Reads an HTML page given as UTF-8 in one forgiving pass, without building a tree and
// without any network access. Elements still open at the end of the page close there. A page
// whose markup would cost the parser far more than its length (a start tag of very many
// attributes, mistakes under thousands of open elements) is read up to that point.
namespace HtmlReader {

void read(const QByteArray &utf8, HtmlSink &sink);

} // namespace HtmlReader
