/*
 * Builds inspectors for hosts outside the library window: a compact preview for the quick panel,
 * editable reader details, and a fixed sample page for snapshots. The two factories return
 * functions that hold the given context and stores by reference, so those objects must outlive the
 * returned functions.
 */
#include "ui/inspector/InspectorFactories.h"

#include "base/SecureRandom.h"
#include "clips/Clip.h"
#include "ui/clipkit/KitContext.h"
#include "ui/inspector/ClipInspector.h"
#include "ui/inspector/ReaderDetails.h"
#include "ui/kit/Theme.h"

#include <QVBoxLayout>

namespace InspectorFactories {

namespace {

constexpr int sampleWidth = 420;
constexpr int sampleInset = 20;

// A fixed sample clip. Only its id, which is fresh on each run, and its timestamps change from run
// to run.
Clip makeDigestClip(const QDateTime &now)
{
    Clip clip;
    clip.id = SecureRandom::uuid();
    clip.createdAt = now;
    clip.updatedAt = now;
    clip.kind = ClipKind::Url;
    clip.text = QStringLiteral("https://example.org/essays/the-long-history-of-sourdough");
    clip.aiState = AIState::Done;
    clip.tier = Tier::Keeper;
    clip.collection = Collection::Read;
    clip.tags = {QStringLiteral("baking"), QStringLiteral("history")};
    clip.title = QStringLiteral("The long history of sourdough, from the Nile to your kitchen");
    clip.summary = QStringLiteral("How wild yeast and patience made bread for five thousand years, "
                                  "and why home bakers took it up again.");
    clip.site = QStringLiteral("example.org");
    clip.readingMinutes = 51;
    clip.keyPoints =
        QStringList{QStringLiteral("Leavened bread began by accident, in Egypt, with wild yeast."),
                    QStringLiteral("Bakers kept their starters alive for generations."),
                    QStringLiteral("Commercial yeast made bread fast and sourdough rare."),
                    QStringLiteral("A long cold rise is what gives the loaf its flavour.")};
    clip.readingValue = 5;
    clip.readingReason = QStringLiteral("In-depth · Original · Practical");
    return clip;
}

// Made once, on first use, as the snapshot run's sample.
const Clip &digestClip(const QDateTime &now)
{
    // The clip is built on the first call with that call's time. Later calls return the same clip
    // and ignore their argument.
    static const Clip sample = makeDigestClip(now);
    return sample;
}

} // namespace

std::function<QWidget *(const Clip &, QWidget *)> quickPanelPreview(const KitContext &kit)
{
    // The kit is captured by reference. Each call makes a new compact inspector under the given
    // parent.
    return [&kit](const Clip &clip, QWidget *parent) {
        auto *inspector = new ClipInspector(kit, parent);
        inspector->show(clip, {.compact = true});
        return inspector;
    };
}

std::function<QWidget *(const Clip &)> readerDetails(const KitContext &kit, LibraryStore &store,
                                                     const LibraryEdits &edits, FilingRules &rules)
{
    // All four objects are captured by reference, and each call builds new details for the clip it
    // is given.
    return [&kit, &store, &edits, &rules](const Clip &clip) {
        return new ReaderDetails(kit, store, edits, rules, clip);
    };
}

QWidget *digestSample(const KitContext &kit)
{
    // The sheet has no parent, so whoever calls this owns it.
    auto *paper = new QWidget;
    paper->setAutoFillBackground(true);
    QPalette sheet = paper->palette();
    // The paper colour is resolved once, when the sheet is built.
    sheet.setColor(QPalette::Window, Theme::paper.resolve(paper));
    paper->setPalette(sheet);
    paper->setFixedWidth(sampleWidth);
    auto *column = new QVBoxLayout(paper);
    column->setContentsMargins(sampleInset, sampleInset, sampleInset, sampleInset);
    auto *inspector = new ClipInspector(kit, paper);
    inspector->show(digestClip(kit.clock.now()), {});
    column->addWidget(inspector);
    // As tall as the width it is drawn at needs: the inspector's own width hint is wider.
    paper->setFixedHeight(column->totalHeightForWidth(sampleWidth));
    return paper;
}

} // namespace InspectorFactories
