/*
 * Builds a RichText by passing each part through keptPart, and gives nothing when neither part
 * survives.
 */
#include "clips/CopyEvent.h"

namespace {

std::optional<QByteArray> keptPart(const std::optional<QByteArray> &part)
{
    // A part of exactly maxPartBytes is kept; one byte more drops it, like an absent or empty
    // part.
    if (!part || part->isEmpty() || part->size() > RichText::maxPartBytes)
        return std::nullopt;
    return part;
}

} // namespace

std::optional<RichText> RichText::make(const std::optional<QByteArray> &rtf,
                                       const std::optional<QByteArray> &html)
{
    RichText rich;
    rich.m_rtf = keptPart(rtf);
    rich.m_html = keptPart(html);
    if (!rich.m_rtf && !rich.m_html)
        return std::nullopt;
    return rich;
}
