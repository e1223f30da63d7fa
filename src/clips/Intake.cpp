/*
 * Picks one of three builders by what the copy holds: a non-empty file list wins over an image,
 * and an image wins over text. Each builder starts from freshClip, then sets its own text, hash
 * and AI state. Only text goes through the secret and kind detectors, which share one
 * PatternTimeouts, so a copy logs its time-outs at most once.
 */
#include "clips/Intake.h"

#include "base/PatternTimeouts.h"
#include "base/SecureRandom.h"
#include "base/TextTrim.h"
#include "clips/ContentHash.h"
#include "clips/KindDetector.h"
#include "clips/SensitiveDetector.h"

namespace {

// Gives a new random id and stamps both created and updated times with the copy's time; fields not
// set here keep Clip's defaults.
Clip freshClip(const CopyEvent &event, ClipKind kind, QString text, QString contentHash)
{
    return Clip{
        .id = SecureRandom::uuid(),
        .createdAt = event.at,
        .updatedAt = event.at,
        .kind = kind,
        .text = std::move(text),
        .contentHash = std::move(contentHash),
        .sourceApp = event.sourceApp,
    };
}

Clip fileClip(const CopyEvent &event)
{
    const QString paths = event.files->join(QLatin1Char('\n'));
    // The hash is over the newline-joined paths, so the same files in another order hash
    // differently.
    Clip clip = freshClip(event, ClipKind::File, paths, ContentHash::ofText(paths));
    clip.aiState = AIState::Done;
    return clip;
}

Clip imageClip(const CopyEvent &event)
{
    QString caption = QStringLiteral("Image");
    if (event.imageSize) {
        // For a 640 by 480 copy the caption reads "Image · 640×480"; without a size it stays
        // "Image".
        caption +=
            QStringLiteral(" · %1×%2").arg(event.imageSize->width).arg(event.imageSize->height);
    }
    Clip clip = freshClip(event, ClipKind::Image, caption, ContentHash::ofData(*event.image));
    clip.sourceURL = event.sourceURL;
    clip.aiState = AIState::Done;
    return clip;
}

std::optional<SensitiveReason> secretReason(const CopyEvent &event, PatternTimeouts &timeouts)
{
    // The source check is an exact, case-sensitive lookup and comes before any pattern runs.
    if (event.sourceApp && SensitiveDetector::concealedSources().contains(*event.sourceApp))
        return SensitiveReason::Concealed;
    return SensitiveDetector::detect(event.text, event.pasteboardTypes, timeouts);
}

std::optional<Clip> textClip(const CopyEvent &event)
{
    if (trimmedView(event.text).isEmpty())
        return std::nullopt;

    // Declared here so both detectors record into it before the single logOnce.
    PatternTimeouts timeouts;
    const std::optional<SensitiveReason> reason = secretReason(event, timeouts);
    const ClipKind kind = KindDetector::detect(event.text, timeouts);
    timeouts.logOnce();

    Clip clip = freshClip(event, kind, event.text, ContentHash::ofText(event.text));
    clip.sensitive = reason;
    // A secret stays local and loses its source address; any other text waits for AI filing.
    clip.aiState = reason ? AIState::LocalOnly : AIState::Pending;
    if (!reason)
        clip.sourceURL = event.sourceURL;
    return clip;
}

} // namespace

namespace Intake {

std::optional<Clip> clip(const CopyEvent &event)
{
    // An empty file list falls through to the image and text checks.
    if (event.files && !event.files->isEmpty())
        return fileClip(event);
    if (event.image)
        return imageClip(event);
    return textClip(event);
}

} // namespace Intake
