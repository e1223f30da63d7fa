#pragma once

#include <QString>
#include <QUrl>

#include <optional>

// The web page of a GitHub repository, built from an owner and a name that other installers
// may have written: each goes in as one encoded path segment, so "a/b?x#y" or ".." can never
// lead anywhere else. None when either is empty, "." or "..".
namespace GitHubAddress {

std::optional<QUrl> repository(const QString &owner, const QString &repo);

} // namespace GitHubAddress
