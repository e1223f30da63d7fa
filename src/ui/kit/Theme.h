#pragma once

#include "clips/ClipEnums.h"
#include "ui/kit/DynamicColor.h"
#include "ui/kit/Spring.h"

#include <QFont>

// The fixed look of the interface: index cards in a card drawer. Colours are light and dark
// pairs resolved where they are drawn; fonts take design sizes (points at 72 per inch).
namespace Theme {

inline constexpr DynamicColor accent{0x007AFF, 0x0A84FF};
inline constexpr DynamicColor drawer{0xECE9E3, 0x1C1815};
inline constexpr DynamicColor pressboard{0xE3DFD7, 0x2A241F};
inline constexpr DynamicColor paper{0xFFFFFF, 0x2C2621};
inline constexpr DynamicColor paperBack{0xF4F2EC, 0x25201C};
inline constexpr DynamicColor ink{0x1C1B19, 0xF2EEE7};
inline constexpr DynamicColor ink2{0x56524B, 0xBDB5A8};
inline constexpr DynamicColor ink3{0x69655D, 0x9D958A};
inline constexpr DynamicColor ruleRed{0xD4553F, 0xE0705C};
inline constexpr DynamicColor ruleBlue{0xCBD7EA, 0x3A4658};
inline constexpr DynamicColor due{0xB83A26, 0xF08A74};
inline constexpr DynamicColor highlight{0xFFD60A, 0x8A6D00, 0.42, 0.55};

// The levels of the foreground colour.
inline constexpr DynamicColor primary = ink;
inline constexpr DynamicColor secondary{0x1C1B19, 0xF2EEE7, 0.5, 0.5};
inline constexpr DynamicColor tertiary{0x1C1B19, 0xF2EEE7, 0.26, 0.26};
inline constexpr DynamicColor quaternary{0x1C1B19, 0xF2EEE7, 0.1, 0.1};

// The desktop's standard colours, at the published light and dark values.
namespace Platform {
inline constexpr DynamicColor red{0xFF3B30, 0xFF453A};
inline constexpr DynamicColor orange{0xFF9500, 0xFF9F0A};
inline constexpr DynamicColor yellow{0xFFCC00, 0xFFD60A};
inline constexpr DynamicColor green{0x34C759, 0x30D158};
inline constexpr DynamicColor mint{0x00C7BE, 0x63E6E2};
inline constexpr DynamicColor teal{0x30B0C7, 0x40CBE0};
inline constexpr DynamicColor cyan{0x32ADE6, 0x64D2FF};
inline constexpr DynamicColor blue{0x007AFF, 0x0A84FF};
inline constexpr DynamicColor indigo{0x5856D6, 0x5E5CE6};
inline constexpr DynamicColor purple{0xAF52DE, 0xBF5AF2};
inline constexpr DynamicColor pink{0xFF2D55, 0xFF375F};
inline constexpr DynamicColor brown{0xA2845E, 0xAC8E68};
inline constexpr DynamicColor gray{0x8E8E93, 0x8E8E93};
} // namespace Platform

// The tint of a shelf.
DynamicColor pigment(Collection shelf);

enum class Design { Default, Rounded, Serif, Monospaced };

// A font of the interface at a design size; 13 design points draw 13 px at 96 dpi.
QFont font(qreal designSize, QFont::Weight weight = QFont::Normal, Design design = Design::Default);
// The font for a clip's own text, which shows the characters as they are: the faces would
// join "->" and "=>" into arrows, and a command pasted from what was read would differ.
QFont asTyped(QFont font);

// The desktop's text styles.
enum class TextStyle {
    LargeTitle,
    Title,
    Title2,
    Title3,
    Headline,
    Body,
    Callout,
    Subheadline,
    Footnote,
    Caption,
    Caption2,
};
QFont font(TextStyle style, Design design = Design::Default);
qreal designSize(TextStyle style);

namespace Font {
QFont cardTitle();
QFont cardBody();
QFont meta();
QFont detailTitle();
QFont readTitle();
} // namespace Font

namespace Motion {
inline constexpr Spring settle{0.35, 1.0};
inline constexpr Spring lift{0.28, 0.86};
} // namespace Motion

} // namespace Theme
