/*
 * Answers each question the detail view asks about a clip before it builds widgets: which hero
 * picture leads, which title block, and whether the headline, digest, summary line, meta line,
 * unread dot and reading row show. A clip whose sensitive value is set counts as secret, and the
 * hero, the digest, the summary line and the text or code standing in for the title all turn off
 * for it. Each function reads only its arguments, so results follow the clip afresh on every call.
 */
#include "ui/inspector/model/InspectorContent.h"

#include "base/TextBounds.h"
#include "base/TextLength.h"
#include "present/ClipColor.h"

namespace InspectorContent {

namespace {

// Up to this many user-perceived characters a headline is drawn at a title size.
constexpr qsizetype titleSizedHeadline = 159;

bool isTextLike(ClipKind kind)
{
    return kind == ClipKind::Email || kind == ClipKind::Phone || kind == ClipKind::Number ||
           kind == ClipKind::Text;
}

bool isCode(ClipKind kind)
{
    return kind == ClipKind::Json || kind == ClipKind::Command || kind == ClipKind::Code;
}

std::optional<QUrl> imageAddress(const Clip &clip)
{
    if (!clip.imageURL)
        return std::nullopt;
    // StrictMode refuses malformed addresses, and an address without a scheme, such as a bare
    // path, gives no hero.
    QUrl address(*clip.imageURL, QUrl::StrictMode);
    if (!address.isValid() || address.scheme().isEmpty())
        return std::nullopt;
    return address;
}

} // namespace

bool isSecret(const Clip &clip)
{
    return clip.sensitive.has_value();
}

bool textIsHeadline(const Clip &clip, const ClipDisplay &display)
{
    return display.titleIsRaw && !isSecret(clip) && !clip.skillRepo && isTextLike(clip.kind);
}

bool codeIsTheContent(const Clip &clip, const ClipDisplay &display)
{
    return display.titleIsRaw && !isSecret(clip) && isCode(clip.kind);
}

Hero hero(const Clip &clip, const PictureAtHand &pictureAtHand)
{
    // Checked in order and the first match wins. A file address never passes the http test, so an
    // image clip whose local picture is not at hand gets no hero.
    if (isSecret(clip))
        return Hero::None;
    const std::optional<QUrl> address = imageAddress(clip);
    const bool localFile = address && address->isLocalFile();
    if (clip.kind == ClipKind::Image && localFile && pictureAtHand(*address))
        return Hero::Image;
    if (clip.kind == ClipKind::Color && ClipColor::parse(clip.text))
        return Hero::Swatch;
    // startsWith accepts both http and https.
    if (address && address->scheme().startsWith(u"http"))
        return Hero::WebPicture;
    if (clip.kind == ClipKind::Url && localFile && pictureAtHand(*address))
        return Hero::LinkPicture;
    return Hero::None;
}

QUrl heroAddress(const Clip &clip)
{
    return imageAddress(clip).value_or(QUrl());
}

QString headline(const Clip &clip)
{
    // Trimmed first, so leading blank lines and spaces never stand in the headline.
    return TextBounds::reach(QStringView(clip.text).trimmed()).toString();
}

bool headlineIsLong(const Clip &clip)
{
    // Measures the untrimmed text, unlike headline().
    return hasMoreCharactersThan(clip.text, titleSizedHeadline);
}

bool showsDigest(const Clip &clip)
{
    return clip.keyPoints && !clip.keyPoints->isEmpty() && !isSecret(clip);
}

bool showsSummaryLine(const Clip &clip)
{
    // An empty summary counts as none, and any key points give the line up to the digest, so the
    // two never show together.
    return clip.summary && !clip.summary->isEmpty() && !isSecret(clip) &&
           !(clip.keyPoints && !clip.keyPoints->isEmpty());
}

TitleBlock titleBlock(const Clip &clip, const ClipDisplay &display, bool compact)
{
    // A skill repository has its own block only in the full layout; in the compact layout it falls
    // through to the checks below.
    if (clip.skillRepo && !compact)
        return TitleBlock::SkillRepository;
    if (textIsHeadline(clip, display) || codeIsTheContent(clip, display))
        return TitleBlock::None;
    return TitleBlock::Title;
}

bool showsMetaLine(const Clip &clip, const ClipDisplay &display)
{
    return clip.kind == ClipKind::Url && display.source.has_value();
}

bool showsUnreadDot(const Clip &clip)
{
    // Unread means shelved under Read with no readAt time yet.
    return clip.shelf() == Collection::Read && !clip.readAt;
}

bool showsReadingRow(const Clip &clip)
{
    return clip.kind == ClipKind::Url && clip.readingValue.has_value();
}

int titleLines(bool compact)
{
    return compact ? 2 : 4;
}

} // namespace InspectorContent
