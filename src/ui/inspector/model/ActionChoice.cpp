/*
 * Picks the detail view's action row from a clip's secondary verbs. candidates() drops copy, pin,
 * share and delete, and from() chooses a lead and a short list of others. An install-skill verb
 * leads when present, else Read when offered, else the lead stays Primary. iconOnly() draws
 * Primary as a bare symbol whenever something else leads.
 */
#include "ui/inspector/model/ActionChoice.h"

#include <algorithm>

using Action = ClipVerb::Action;

namespace {

bool isAction(const ClipVerb &verb, Action action)
{
    return verb.action() == action;
}

} // namespace

QList<ClipVerb> ActionChoice::candidates(const Clip &clip, bool onMac,
                                         const AddressDetector *addresses)
{
    QList<ClipVerb> offered = ClipVerb::secondary(clip, onMac, addresses);
    offered.removeIf([](const ClipVerb &verb) {
        const Action action = verb.action();
        return action == Action::CopyText || action == Action::Pin || action == Action::Share ||
               action == Action::Delete;
    });
    return offered;
}

ActionChoice ActionChoice::from(const QList<ClipVerb> &candidates)
{
    const ClipVerb primary(Action::Primary);
    const auto install =
        std::find_if(candidates.begin(), candidates.end(),
                     [](const ClipVerb &verb) { return isAction(verb, Action::InstallSkill); });
    const bool offersRead = candidates.contains(ClipVerb(Action::Read));

    ActionChoice choice;
    if (install != candidates.end())
        choice.lead = *install;
    else if (offersRead)
        choice.lead = ClipVerb(Action::Read);

    QList<ClipVerb> others;
    for (const ClipVerb &verb : candidates) {
        // The lead is not repeated and ToggleRead never shows; verbs are compared by value, so a
        // copy of the lead drops out too.
        if (verb != choice.lead && !isAction(verb, Action::ToggleRead))
            others.append(verb);
    }
    // Only the first two of the rest survive: for candidates A, B, C, D with none leading, the
    // others are A and B.
    if (others.size() >= 3)
        others.erase(others.begin() + 2, others.end());

    // Reached only without an install verb. Primary comes first, then the first non-Primary of the
    // two kept, so the row holds at most three buttons.
    if (isAction(choice.lead, Action::Read)) {
        choice.others = {primary};
        const auto next = std::find_if(others.begin(), others.end(), [](const ClipVerb &verb) {
            return !isAction(verb, Action::Primary);
        });
        if (next != others.end())
            choice.others.append(*next);
    } else if (install != candidates.end()) {
        choice.others = {primary};
        for (const ClipVerb &verb : others) {
            if (!isAction(verb, Action::MarkdownLink))
                choice.others.append(verb);
        }
    } else {
        // Primary leads here, and was already filtered out as the lead, so the trimmed list stands
        // as it is.
        choice.others = others;
    }
    return choice;
}

bool ActionChoice::iconOnly(const ClipVerb &other, bool iconsOnly) const
{
    return iconsOnly || (isAction(other, Action::Primary) && !isAction(lead, Action::Primary));
}
