#pragma once

#include "present/DisplayContext.h"

class Clock;
class KitImages;

// What kit widgets take from their host: how clips are displayed, the one clock, and the
// shared caches. The host owns everything here and outlives the widgets.
struct KitContext
{
    const DisplayContext &display;
    Clock &clock;
    KitImages &images;
};
