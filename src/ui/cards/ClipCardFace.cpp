/*
 * Maps a clip to its card style, face kind, first tag and picture address as plain functions
 * without widget state. The sensitive flag is checked first in face and content, so it overrides
 * tier and kind. The image check accepts only web addresses with a host, or regular files directly
 * inside the given images folder.
 */
#include "ui/cards/ClipCardFace.h"

#include <QDir>
#include <QFileInfo>

namespace ClipCardFace {

CardFace face(const Clip &clip)
{
    // A sensitive clip is face down even when it is also ephemeral.
    if (clip.sensitive)
        return CardFace::FaceDown;
    if (clip.tier == Tier::Ephemeral)
        return CardFace::Quiet;
    return CardFace::Paper;
}

FaceKind content(const Clip &clip)
{
    if (clip.sensitive)
        return FaceKind::Secret;
    // Kinds with a face of their own return here; email, phone, number and text fall through to
    // the shelf check.
    switch (clip.kind) {
    case ClipKind::Url:
        return clip.skillRepo ? FaceKind::SkillRepo : FaceKind::Link;
    case ClipKind::Color:
        return FaceKind::Colour;
    case ClipKind::Json:
    case ClipKind::Command:
    case ClipKind::Code:
        return FaceKind::Code;
    case ClipKind::Markdown:
        return FaceKind::Markdown;
    case ClipKind::Image:
        return FaceKind::Image;
    case ClipKind::File:
        return FaceKind::File;
    case ClipKind::Email:
    case ClipKind::Phone:
    case ClipKind::Number:
    case ClipKind::Text:
        break;
    }
    const std::optional<Collection> shelf = clip.shelf();
    if (shelf == Collection::Ideas)
        return FaceKind::Quote;
    if (shelf == Collection::Prompts)
        return FaceKind::Prompt;
    // Email and phone clips get lines even off the People shelf.
    if (shelf == Collection::People || clip.kind == ClipKind::Email || clip.kind == ClipKind::Phone)
        return FaceKind::Lines;
    return FaceKind::Text;
}

std::optional<QString> tag(const Clip &clip)
{
    const QStringList tags = clip.displayTags();
    if (tags.isEmpty())
        return std::nullopt;
    return tags.first();
}

std::optional<QUrl> imageURL(const Clip &clip, const QString &imagesFolder)
{
    if (!clip.imageURL)
        return std::nullopt;
    // Strict parsing, then the check below, rejects addresses that do not parse or have no scheme.
    const QUrl url(*clip.imageURL, QUrl::StrictMode);
    if (!url.isValid() || url.scheme().isEmpty())
        return std::nullopt;
    // A non-file address needs http or https, in any case, and a host.
    if (!url.isLocalFile()) {
        const QString scheme = url.scheme().toLower();
        if ((scheme == u"http" || scheme == u"https") && !url.host().isEmpty())
            return url;
        return std::nullopt;
    }
    // An empty folder allows no local picture.
    if (imagesFolder.isEmpty())
        return std::nullopt;
    const QFileInfo file(QDir::cleanPath(url.toLocalFile()));
    // The file's directory must equal the folder exactly, so a file in a subfolder such as
    // images/a/b.png is refused. Symlinks and non-regular files are refused too.
    const bool inFolder = file.absolutePath() == QDir::cleanPath(imagesFolder);
    if (!inFolder || file.isSymLink() || !file.isFile())
        return std::nullopt;
    return url;
}

} // namespace ClipCardFace
