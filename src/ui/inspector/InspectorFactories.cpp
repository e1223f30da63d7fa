#include "ui/inspector/InspectorFactories.h"

#include "clips/Clip.h"
#include "ui/inspector/ClipInspector.h"
#include "ui/inspector/ReaderDetails.h"
#include "ui/kit/KitContext.h"
#include "ui/kit/Theme.h"

#include <QVBoxLayout>

namespace InspectorFactories {

namespace {

constexpr int sampleWidth = 420;
constexpr int sampleInset = 20;

Clip digestClip(const QDateTime &now)
{
    Clip clip;
    clip.id = QUuid(QStringLiteral("{6d1f0c9e-51a4-4f0b-9d8e-2b7c3a1e4f60}"));
    clip.createdAt = now.addSecs(-25 * 60);
    clip.kind = ClipKind::Url;
    clip.text = QStringLiteral("https://example.org/notes/sourdough-at-home");
    clip.title = QStringLiteral("Sourdough at home, without the fuss");
    clip.site = QStringLiteral("example.org");
    clip.aiState = AIState::Done;
    clip.collection = Collection::Read;
    clip.readingMinutes = 9;
    clip.readingValue = 4;
    clip.readingReason = QStringLiteral("Clear steps, honest about failures");
    clip.summary = QStringLiteral("A starter, a loaf a week and the few habits that make it work.");
    clip.keyPoints = QStringList{QStringLiteral("Feed the starter at the same hour each day."),
                                 QStringLiteral("A long cold rise gives the flavour."),
                                 QStringLiteral("Bake hotter and longer than feels right.")};
    clip.tags = {QStringLiteral("baking"), QStringLiteral("food")};
    return clip;
}

} // namespace

std::function<QWidget *(const Clip &, QWidget *)> quickPanelPreview(const KitContext &kit)
{
    return [&kit](const Clip &clip, QWidget *parent) {
        auto *inspector = new ClipInspector(kit, parent);
        inspector->show(clip, {.compact = true});
        return inspector;
    };
}

std::function<QWidget *(LibraryModel &, const Clip &)> readerDetails(const KitContext &kit)
{
    return [&kit](LibraryModel &model, const Clip &clip) {
        return new ReaderDetails(kit, model, clip);
    };
}

QWidget *digestSample(const KitContext &kit)
{
    auto *paper = new QWidget;
    paper->setAutoFillBackground(true);
    QPalette sheet = paper->palette();
    sheet.setColor(QPalette::Window, Theme::paper.resolve(paper));
    paper->setPalette(sheet);
    paper->setFixedWidth(sampleWidth);
    auto *column = new QVBoxLayout(paper);
    column->setContentsMargins(sampleInset, sampleInset, sampleInset, sampleInset);
    auto *inspector = new ClipInspector(kit, paper);
    inspector->show(digestClip(kit.clock.now()), {});
    column->addWidget(inspector);
    paper->adjustSize();
    return paper;
}

} // namespace InspectorFactories
