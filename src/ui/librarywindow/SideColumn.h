#pragma once

#include "clips/Clip.h"
#include "ui/cards/TodayCard.h"
#include "ui/clipkit/IndexCard.h"
#include "ui/clipkit/KitContext.h"
#include "ui/inspector/ClipInspector.h"

#include <QPointer>
#include <QScrollArea>
#include <QUuid>
#include <QWidget>

#include <optional>

class BreathingTicker;
class ClipActionRunner;
class HUDLabel;
class LibraryViewState;
class SpringMotion;

// Beside the grid: the selected clip pulled out as a large index card carrying its inspector,
// with "Copied" over it while its flash lasts, or, with nothing selected, the day's card. A clip
// opened from the day's card becomes the selection. A new pulled card slides in from the trailing
// edge and the day's card fades in; "Copied" rises from the card's foot. The motions jump under
// reduced motion. Keeps no state of its own. Main thread only.
class SideColumn : public QWidget
{
    Q_OBJECT

public:
    static constexpr int verticalPadding = 14;
    static constexpr int trailingPadding = 20;
    static constexpr int capsuleLift = 30;

    SideColumn(LibraryViewState &state, ClipActionRunner &runner, const KitContext &kit,
               const BreathingTicker &ticker, QString imagesFolder, QWidget *parent = nullptr);

    // Drops what the column shows, once it has left the window.
    void clear();

    // Each null while not shown.
    IndexCard *pulledCard() const { return m_pulled; }
    TodayCard *todayCard() const { return m_today; }
    HUDLabel *capsule() const { return m_capsule; }
    ClipInspector *inspector() const { return m_inspector; }
    const std::optional<QUuid> &pulledClip() const { return m_pulledId; }
    // 0 off at the trailing edge (or faded out), 1 in place.
    qreal entry() const;
    // 0 at the card's foot and faded out, 1 risen in full.
    qreal capsuleRise() const;

signals:
    // The pulled card's inspector was left with Return.
    void typingDone();

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void refresh();
    void showPulled(const Clip &clip);
    void showToday();
    void dropPulled();
    void dropToday();
    void placeChildren();
    void enter();

    LibraryViewState &m_state;
    ClipActionRunner &m_runner;
    const KitContext &m_kit;
    QString m_imagesFolder;
    std::optional<QUuid> m_pulledId;
    QPointer<IndexCard> m_pulled;
    QPointer<ClipInspector> m_inspector;
    QPointer<QScrollArea> m_todayScroll;
    QPointer<TodayCard> m_today;
    HUDLabel *m_capsule;
    SpringMotion *m_entry;
    SpringMotion *m_rise;
};
