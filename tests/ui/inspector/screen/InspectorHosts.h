/*
 * Test hosts that record each inspector callback into public fields, and the four option sets
 * built from them: library with perform and editing, reader with editing and detailsOnly, quick
 * panel compact, and gallery empty. The callbacks capture this, so an InspectorHosts must outlive
 * any inspector holding its options.
 */
#pragma once

#include "ui/inspector/ClipInspector.h"

#include <QList>
#include <QString>

// The four ways hosts set the inspector up, with what each host's callbacks received.
struct InspectorHosts
{
    struct Host
    {
        QString name;
        ClipInspector::Options options;
    };

    QList<ClipVerb> performed;
    QList<std::optional<Collection>> shelves;
    QList<std::optional<QStringList>> tags;
    QStringList notes;
    int ruleUndos = 0;

    ClipEditing editing()
    {
        // The callbacks are given in order: shelf, tags, note, then rule undo.
        return {[this](std::optional<Collection> shelf) { shelves.append(shelf); },
                [this](const std::optional<QStringList> &list) { tags.append(list); },
                [this](const QString &note) { notes.append(note); }, [this] { ++ruleUndos; }};
    }

    ClipInspector::Options library()
    {
        return {.perform = [this](const ClipVerb &verb) { performed.append(verb); },
                .editing = editing()};
    }
    ClipInspector::Options reader() { return {.editing = editing(), .detailsOnly = true}; }
    static ClipInspector::Options quickPanel() { return {.compact = true}; }
    static ClipInspector::Options gallery() { return {}; }

    QList<Host> all()
    {
        return {{QStringLiteral("library"), library()},
                {QStringLiteral("reader"), reader()},
                {QStringLiteral("quick panel"), quickPanel()},
                {QStringLiteral("gallery"), gallery()}};
    }
};
