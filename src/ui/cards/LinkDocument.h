#pragma once

#include <QString>
#include <QStringList>

#include <optional>

// A link that points at an office document or an archive, named as the card shows it.
struct LinkDocument
{
    // Lower-cased path extensions, in the order they are tried.
    static const QStringList &extensions();

    // The last path component with percent escapes decoded ("Annual Report.PDF").
    QString name;
    // The lower-cased extension ("pdf").
    QString ext;
    // The host with every "www." taken out.
    QString host;

    // Read from the first line of a link clip's text.
    static std::optional<LinkDocument> of(const QString &text);

    friend bool operator==(const LinkDocument &, const LinkDocument &) = default;
};
