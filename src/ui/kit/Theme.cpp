/*
 * Turns the theme into concrete values: shelf tints as light and dark colour pairs, and fonts
 * built from a design (a family fallback list and a style hint), a weight, and a design size
 * converted to Qt points. The text-style font and every named card font go through the sized font
 * function, so they share the same fallbacks and conversion, and monospaced fonts also pass
 * through asTyped.
 */
#include "ui/kit/Theme.h"

namespace {

// Design sizes are points at 72 per inch; Qt's points are at 96 pixels to 72 points.
constexpr qreal pointsPerDesignPoint = 0.75;

// Each design's family, then the CJK family of its kind, then colour emoji, which none of
// the others draws.
QStringList families(Theme::Design design)
{
    const QString emoji = QStringLiteral("Noto Color Emoji");
    switch (design) {
    case Theme::Design::Serif:
        return {QStringLiteral("Noto Serif"), QStringLiteral("Noto Serif CJK SC"), emoji};
    case Theme::Design::Monospaced:
        return {QStringLiteral("JetBrains Mono"), QStringLiteral("Noto Sans Mono CJK SC"), emoji};
    case Theme::Design::Default:
    case Theme::Design::Rounded:
        break;
    }
    // Rounded has no face of its own and shares Default's sans-serif list, as it shares the
    // SansSerif hint below.
    return {QStringLiteral("Inter"), QStringLiteral("Noto Sans CJK SC"), emoji};
}

QFont::StyleHint styleHint(Theme::Design design)
{
    switch (design) {
    case Theme::Design::Serif:
        return QFont::Serif;
    case Theme::Design::Monospaced:
        return QFont::Monospace;
    case Theme::Design::Default:
    case Theme::Design::Rounded:
        break;
    }
    return QFont::SansSerif;
}

} // namespace

namespace Theme {

DynamicColor pigment(Collection shelf)
{
    switch (shelf) {
    case Collection::Read:
        return {0xDD7A3E, 0xE8905A};
    case Collection::Ideas:
        return {0xD2A62C, 0xE2BA4A};
    case Collection::Reference:
        return {0x957356, 0xB08F70};
    case Collection::Prompts:
        return {0x4F7CC0, 0x7298D8};
    case Collection::Tools:
        return {0x8B72C6, 0xA38DD8};
    case Collection::Code:
        return {0x2F9793, 0x4BB3AE};
    case Collection::Skills:
        return {0xB8559A, 0xD070B2};
    case Collection::People:
        return {0x4F9660, 0x6AB47C};
    case Collection::Shop:
        break;
    }
    // Shop falls through to this pink.
    return {0xDB7E98, 0xE996AD};
}

QFont font(qreal size, QFont::Weight weight, Design design)
{
    QFont result;
    result.setFamilies(families(design));
    result.setStyleHint(styleHint(design));
    // A 13 design size becomes 9.75 Qt points, which is 9.75 × 96 / 72 = 13 px at 96 dpi.
    result.setPointSizeF(size * pointsPerDesignPoint);
    result.setWeight(weight);
    // Code is always a clip's own text.
    return design == Design::Monospaced ? asTyped(result) : result;
}

QFont asTyped(QFont font)
{
    // Latin text then skips shaping and its ligatures; scripts that need shaping keep it.
    font.setStyleStrategy(QFont::StyleStrategy(font.styleStrategy() | QFont::PreferNoShaping));
    return font;
}

qreal designSize(TextStyle style)
{
    switch (style) {
    case TextStyle::LargeTitle:
        return 26;
    case TextStyle::Title:
        return 22;
    case TextStyle::Title2:
        return 17;
    case TextStyle::Title3:
        return 15;
    case TextStyle::Headline:
    case TextStyle::Body:
        return 13;
    case TextStyle::Callout:
        return 12;
    case TextStyle::Subheadline:
        return 11;
    case TextStyle::Footnote:
    case TextStyle::Caption:
    case TextStyle::Caption2:
        break;
    }
    // Footnote, Caption and Caption2 all fall through to 10 design points.
    return 10;
}

QFont font(TextStyle style, Design design)
{
    // Headline and Body both have 13 design points, so the demibold weight alone tells them apart.
    const QFont::Weight weight = style == TextStyle::Headline ? QFont::DemiBold : QFont::Normal;
    return font(designSize(style), weight, design);
}

namespace Font {

QFont cardTitle()
{
    // Card title and body both use 13.5 design points, 10.125 Qt points, and differ only in
    // weight.
    return font(13.5, QFont::DemiBold);
}

QFont cardBody()
{
    return font(13.5);
}

QFont meta()
{
    return font(13);
}

QFont detailTitle()
{
    return font(25, QFont::DemiBold, Design::Serif);
}

QFont readTitle()
{
    return font(21, QFont::DemiBold, Design::Serif);
}

} // namespace Font

} // namespace Theme
