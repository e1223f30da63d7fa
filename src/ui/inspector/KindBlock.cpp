/*
 * Chooses a clip's content block by checking in order. A sensitive clip is a secret, then a
 * skill-repository clip is checked, and then the kind decides. Plain text kinds fall through to a
 * text box, unless the text is already the headline or matches the title. The other functions
 * supply the texts and line limits that these blocks show.
 */
#include "ui/inspector/KindBlock.h"

#include "present/TextHelpers.h"

namespace KindBlock {

Block of(const Clip &clip, bool textIsHeadline)
{
    // Sensitivity is checked first, so a sensitive clip gets the secret block whatever its kind.
    if (clip.sensitive)
        return Block::Secret;
    if (clip.skillRepo)
        return Block::SkillRepository;
    switch (clip.kind) {
    case ClipKind::Json:
    case ClipKind::Command:
    case ClipKind::Code:
        return Block::Code;
    case ClipKind::Color:
        // A colour clip whose text does not parse gets no block.
        return ClipColor::parse(clip.text) ? Block::Colour : Block::None;
    case ClipKind::Url:
        return Block::None;
    case ClipKind::File:
        return Block::Files;
    case ClipKind::Markdown:
        return Block::Markdown;
    case ClipKind::Image:
        // An image clip gets a block only when text follows its blank line.
        return recognisedText(clip.text) ? Block::ImageText : Block::None;
    case ClipKind::Email:
    case ClipKind::Phone:
    case ClipKind::Number:
    case ClipKind::Text:
        break;
    }
    if (textIsHeadline)
        return Block::None;
    // A text equal to the title once trimmed is already shown as the title, so no box repeats it.
    return clip.title && QStringView(clip.text).trimmed() == *clip.title ? Block::None
                                                                         : Block::TextBox;
}

std::optional<QString> recognisedText(const QString &text)
{
    // Example: "shot.png\n\n  Hello " gives "Hello". A text with no blank line, or with only
    // whitespace after the first one, gives nothing.
    const qsizetype gap = text.indexOf(QStringLiteral("\n\n"));
    if (gap < 0)
        return std::nullopt;
    QString recognised = text.mid(gap + 2).trimmed();
    if (recognised.isEmpty())
        return std::nullopt;
    return recognised;
}

QStringList filePaths(const QString &text)
{
    return splitLines(text, Qt::SkipEmptyParts);
}

QList<ColourRow> colourRows(const ClipColor &color)
{
    // Each channel is shown with three decimals, so 0.5 becomes "0.500".
    const auto fraction = [](double value) { return QString::number(value, 'f', 3); };
    return {
        {QStringLiteral("Hex"), color.hex()},
        {QStringLiteral("RGB"), color.rgb()},
        {QStringLiteral("SwiftUI"),
         QStringLiteral("Color(red: %1, green: %2, blue: %3)")
             .arg(fraction(color.red), fraction(color.green), fraction(color.blue))},
    };
}

std::optional<int> markdownLines(bool compact)
{
    return compact ? std::optional<int>(14) : std::nullopt;
}

int imageTextLines(bool compact)
{
    return compact ? 6 : 30;
}

std::optional<int> textBoxLines(bool compact)
{
    return compact ? std::optional<int>(6) : std::nullopt;
}

} // namespace KindBlock
