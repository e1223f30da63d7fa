#pragma once

#include "server/articles/HtmlReader.h"

#include <QUrl>

#include <optional>

// Which of a page's pictures belong to its text. A picture is kept when its address,
// resolved against the page, is https with a host, and it shows itself as more than
// decoration: no declared width or height under `smallest` pixels (tracking pixels, icons),
// not hidden, not an .ico file, and no class or id that names an icon, an emoji, an avatar
// or a logo.
namespace ContentPicture {

constexpr int smallest = 64;

// The picture's address when the <img> is one of the text's pictures.
std::optional<QUrl> addressOf(const HtmlStartTag &tag, const QUrl &base);

// The alternative text as a Markdown picture line can carry it: one line, without the
// brackets and parentheses that would end its parts early.
QString altOf(const HtmlStartTag &tag);

} // namespace ContentPicture
