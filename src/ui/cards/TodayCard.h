#pragma once

#include "store/TodaySummary.h"
#include "ui/cards/TodayCardRecord.h"
#include "ui/clipkit/IndexCard.h"

#include <functional>

struct KitContext;

// The day at a glance on one index card: the date, what was copied and filed, the busiest
// shelves and the clips worth opening next. Pressing anywhere on a listed row hands its clip
// to the host.
class TodayCard : public IndexCard
{
    Q_OBJECT

public:
    using Open = std::function<void(const Clip &clip)>;

    TodayCard(const KitContext &context, const TodaySummary &today, bool compact, Open onOpen,
              QWidget *parent = nullptr);

    void setToday(const TodaySummary &today);
    const TodaySummary &today() const { return m_today; }
    bool isCompact() const { return m_compact; }

    // Made for the clock's day when last drawn.
    const TodayCardRecord &record() const;

    // Never squeezed below what it shows, whether or not it fits its content: a host too
    // short for it scrolls it instead.
    bool hasHeightForWidth() const override { return true; }

private:
    friend class TodayCardContent;
    void recount();
    void open(qsizetype row) const;

    const KitContext &m_context;
    TodaySummary m_today;
    bool m_compact;
    Open m_onOpen;
    mutable std::optional<TodayCardRecord> m_record;
    mutable QDate m_recordDay;
};
