/*
 * Wraps a Boost.Beast response parser, which takes an HTTP response in chunks of any size and
 * exposes its status, headers and body. The state moves from Reading to Complete or Failed once,
 * and all later input is ignored. The custom body keeps the first `cap` bytes; a longer page ends
 * as Complete with the rest dropped. `finish` settles responses that end with the connection's
 * close.
 */
#include "server/articles/PageResponseReader.h"

#include <algorithm>
#include <boost/asio/buffer.hpp>
#include <boost/beast/core/buffers_range.hpp>
#include <boost/beast/http/error.hpp>
#include <boost/beast/http/parser.hpp>
#include <cstdint>
#include <limits>

namespace beast = boost::beast;
namespace http = beast::http;

// Keeps a page's first bytes up to its cap; the byte past the cap stops the parse with
// body_limit. The parser's own body limit would refuse a longer page whole, before its first
// byte, where a page cut at the cap still has its article.
struct PageReaderCappedBody
{
    // The bytes kept so far, and the cap set by the `PageResponseReader` constructor.
    struct value_type
    {
        QByteArray bytes;
        qsizetype cap = 0;
    };

    class reader
    {
    public:
        template<bool isRequest, class Fields>
        reader(http::header<isRequest, Fields> &, value_type &body)
            : m_body(body)
        {}

        // The announced Content-Length is not compared with the cap; `put` enforces the cap as
        // bytes arrive.
        void init(const boost::optional<std::uint64_t> &, beast::error_code &error) { error = {}; }

        // Returns the bytes consumed. For example, with a cap of 10 and 8 bytes kept, a 5-byte
        // buffer keeps 2 and returns 2 with `body_limit`. Exactly filling the cap raises no error;
        // the next byte does.
        template<class Buffers> std::size_t put(const Buffers &buffers, beast::error_code &error)
        {
            error = {};
            std::size_t kept = 0;
            for (const auto buffer : beast::buffers_range_ref(buffers)) {
                const qsizetype room = m_body.cap - m_body.bytes.size();
                const qsizetype size = qsizetype(buffer.size());
                m_body.bytes.append(static_cast<const char *>(buffer.data()), std::min(room, size));
                kept += std::size_t(std::min(room, size));
                if (size > room) {
                    error = http::error::body_limit;
                    break;
                }
            }
            return kept;
        }

        void finish(beast::error_code &error) { error = {}; }

    private:
        value_type &m_body;
    };
};

struct PageResponseReader::Parser : http::response_parser<PageReaderCappedBody>
{};

PageResponseReader::PageResponseReader(qsizetype maxBodyBytes, qsizetype maxHeadBytes)
    : m_parser(std::make_unique<Parser>())
{
    // A header larger than this fails the parse instead of growing without bound.
    m_parser->header_limit(std::uint32_t(maxHeadBytes));
    // The body keeps to the cap itself, so body_limit can only come from it. (boost::none
    // would not do: it compares as smaller than any Content-Length.)
    m_parser->body_limit(std::numeric_limits<std::uint64_t>::max());
    // Eager parsing lets one `put` call run from the header into the body, rather than stopping
    // after the header.
    m_parser->eager(true);
    m_parser->get().body().cap = maxBodyBytes;
}

PageResponseReader::~PageResponseReader() = default;

// The parser may take only part of the input, for instance when a header or chunk line is still
// incomplete. The remainder stays in `m_unread` and is offered again, together with the next
// bytes.
void PageResponseReader::feed(const QByteArray &bytes)
{
    if (m_state != State::Reading)
        return;
    m_unread += bytes;
    beast::error_code error;
    std::size_t used = 0;
    do {
        used = m_parser->put(
            boost::asio::const_buffer(m_unread.constData(), std::size_t(m_unread.size())), error);
        m_unread.remove(0, qsizetype(used));
    } while (!error && used > 0 && !m_parser->is_done() && !m_unread.isEmpty());

    // `need_more` only means waiting for more bytes; the unconsumed remainder is kept.
    if (error == http::error::need_more)
        return;
    if (error == http::error::body_limit) {
        m_truncated = true;
        m_state = State::Complete;
    } else if (error) {
        m_state = State::Failed;
    } else if (m_parser->is_done()) {
        m_state = State::Complete;
    }
    // Once the state has settled, leftover bytes can never be parsed, so they are released.
    if (m_state != State::Reading)
        m_unread.clear();
}

// Called when the peer closes. If no bytes arrived at all, `is_done` is false and the fetch fails.
// `put_eof` completes a body delimited by the close, and a response cut short errors.
void PageResponseReader::finish()
{
    if (m_state != State::Reading)
        return;
    beast::error_code error;
    if (m_parser->got_some())
        m_parser->put_eof(error);
    m_state = !error && m_parser->is_done() ? State::Complete : State::Failed;
}

// Gives 0 until the status line and headers are parsed.
int PageResponseReader::status() const
{
    return m_parser->is_header_done() ? int(m_parser->get().result_int()) : 0;
}

// Beast matches field names case-insensitively. A missing header gives an empty array, and the
// value is copied out.
QByteArray PageResponseReader::header(const QByteArray &name) const
{
    const beast::string_view value =
        m_parser->get()[beast::string_view(name.constData(), std::size_t(name.size()))];
    return QByteArray(value.data(), qsizetype(value.size()));
}

const QByteArray &PageResponseReader::body() const
{
    return m_parser->get().body().bytes;
}
