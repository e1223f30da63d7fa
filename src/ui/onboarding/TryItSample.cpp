/*
 * Works on the recent clips without widgets: find picks the sample clip, face reads its stage from
 * whether it has a shelf, statusLine turns that stage into the card's sentence, and copyLink
 * writes the link to a clipboard.
 */
#include "ui/onboarding/TryItSample.h"

#include "platform/Clipboard.h"
#include "platform/ClipboardContent.h"
#include "present/Vocabulary.h"

std::optional<Clip> TryItSample::find(const QList<Clip> &recent)
{
    for (const Clip &clip : recent) {
        // Trimmed, so a copy with a trailing line break still matches; the first match in list
        // order wins.
        if (clip.text.trimmed() == link)
            return clip;
    }
    return std::nullopt;
}

TryItSample::Face TryItSample::face(const std::optional<Clip> &sample)
{
    if (!sample)
        return Face::Offer;
    return sample->shelf() ? Face::Filed : Face::Sorting;
}

QString TryItSample::statusLine(const std::optional<Clip> &sample)
{
    switch (face(sample)) {
    case Face::Offer:
        return tr("Copy this link and watch it file itself.");
    case Face::Sorting:
        return tr("Sorting it…");
    case Face::Filed:
        break;
    }
    return tr("Filed on %1, with a title. That's all you do.").arg(shelfName(*sample->shelf()));
}

void TryItSample::copyLink(Clipboard &clipboard)
{
    ClipboardContent content;
    content.add(ClipboardFormats::plainText, link.toUtf8());
    clipboard.write(content);
}
