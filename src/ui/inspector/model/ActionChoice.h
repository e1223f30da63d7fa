#pragma once

#include "clips/Clip.h"
#include "present/ClipVerb.h"

#include <QList>

class AddressDetector;

// The detail view's row of actions: one lead and a few others, out of what a clip offers.
struct ActionChoice
{
    ClipVerb lead{ClipVerb::Action::Primary};
    QList<ClipVerb> others;

    // The offered verbs of the clip without the ones this row never shows.
    static QList<ClipVerb> candidates(const Clip &clip, bool onMac,
                                      const AddressDetector *addresses = nullptr);
    static ActionChoice from(const QList<ClipVerb> &candidates);
    static ActionChoice of(const Clip &clip, bool onMac, const AddressDetector *addresses = nullptr)
    {
        return from(candidates(clip, onMac, addresses));
    }
    // The primary action beside another lead shows only its symbol.
    bool iconOnly(const ClipVerb &other, bool iconsOnly) const;

    friend bool operator==(const ActionChoice &, const ActionChoice &) = default;
};
