#pragma once

#include "clips/Clip.h"
#include "ui/cards/TodayCard.h"
#include "ui/inspector/ClipInspector.h"
#include "ui/kit/IndexCard.h"
#include "ui/kit/KitContext.h"

#include <QPointer>
#include <QScrollArea>
#include <QUuid>
#include <QWidget>

#include <optional>

class ClipActionRunner;
class CopiedCapsule;
class LibraryViewState;

// Beside the grid: the selected clip pulled out as a large index card carrying its inspector,
// with "Copied" over it while its flash lasts, or, with nothing selected, the day's card. A clip
// opened from the day's card becomes the selection. Keeps no state of its own. Main thread only.
class SideColumn : public QWidget
{
    Q_OBJECT

public:
    static constexpr int verticalPadding = 14;
    static constexpr int trailingPadding = 20;
    static constexpr int capsuleLift = 30;

    SideColumn(LibraryViewState &state, ClipActionRunner &runner, const KitContext &kit,
               QString imagesFolder, QWidget *parent = nullptr);

    // Each null while not shown.
    IndexCard *pulledCard() const { return m_pulled; }
    TodayCard *todayCard() const { return m_today; }
    CopiedCapsule *capsule() const { return m_capsule; }
    ClipInspector *inspector() const { return m_inspector; }
    const std::optional<QUuid> &pulledClip() const { return m_pulledId; }

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void refresh();
    void showPulled(const Clip &clip);
    void showToday();
    void dropPulled();
    void dropToday();
    void placeChildren();

    LibraryViewState &m_state;
    ClipActionRunner &m_runner;
    const KitContext &m_kit;
    QString m_imagesFolder;
    std::optional<QUuid> m_pulledId;
    QPointer<IndexCard> m_pulled;
    QPointer<ClipInspector> m_inspector;
    QPointer<QScrollArea> m_todayScroll;
    QPointer<TodayCard> m_today;
    CopiedCapsule *m_capsule;
};
