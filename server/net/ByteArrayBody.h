#pragma once

// Boost.Beast stays in this header and the listener's sources: nothing else includes it.

#include <QByteArray>

#include <algorithm>
#include <boost/beast/core/buffer_traits.hpp>
#include <boost/beast/core/buffers_range.hpp>
#include <boost/beast/http/message.hpp>
#include <boost/optional.hpp>

// A request body read straight into the QByteArray the endpoints take, grown as its bytes
// arrive: no room is taken for a declared length before the bytes come, and no copy is made
// after. Room doubles as it fills, up to the declared length, so that a large body is moved
// a few times while it arrives, not once per read.
struct ByteArrayBody
{
    using value_type = QByteArray;

    class reader
    {
    public:
        template<bool isRequest, class Fields>
        reader(boost::beast::http::header<isRequest, Fields> &, value_type &body)
            : m_body(body)
        {}

        void init(const boost::optional<std::uint64_t> &length, boost::beast::error_code &error)
        {
            m_declared = length ? qsizetype(*length) : 0;
            error = {};
        }

        template<class ConstBufferSequence>
        std::size_t put(const ConstBufferSequence &buffers, boost::beast::error_code &error)
        {
            const qsizetype needed = m_body.size() + qsizetype(boost::beast::buffer_bytes(buffers));
            if (needed > m_body.capacity()) {
                const qsizetype doubled = std::max(needed, 2 * m_body.capacity());
                m_body.reserve(m_declared >= needed ? std::min(doubled, m_declared) : doubled);
            }
            std::size_t taken = 0;
            for (const auto buffer : boost::beast::buffers_range_ref(buffers)) {
                m_body.append(static_cast<const char *>(buffer.data()), qsizetype(buffer.size()));
                taken += buffer.size();
            }
            error = {};
            return taken;
        }

        void finish(boost::beast::error_code &error) { error = {}; }

    private:
        value_type &m_body;
        qsizetype m_declared = 0;
    };
};
