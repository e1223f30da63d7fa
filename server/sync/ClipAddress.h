#pragma once

#include "server/sync/ServerClip.h"

#include <QUrl>

// The web page a clip was saved from: its source page, or for a link clip the link itself.
namespace ClipAddress {

std::optional<QUrl> pageOf(const PushedClip &clip);

// Text as an http or https address with a host.
std::optional<QUrl> webAddress(const QString &text);

// The page's host in lower case without a leading "www.".
std::optional<QString> siteOf(const PushedClip &clip);

} // namespace ClipAddress
