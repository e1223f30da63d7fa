#pragma once

#include <QString>
#include <QUrl>

// The one door to the desktop's opener. A file: address or a custom scheme can start a
// program here, so only the few kinds of address a screen has reason to open go through,
// and everything else is refused and logged by its scheme alone.
class UrlOpener
{
public:
    enum class Outcome { Opened, Refused, Failed };

    virtual ~UrlOpener() = default;

    // A web page: http and https with a host.
    Outcome openLink(const QUrl &address);
    // A call, a message or a mail: tel:, sms: and mailto: without query or fragment (a
    // mail client may obey "?attach=").
    Outcome openCompose(const QUrl &address);
    // An existing local directory, never a file.
    Outcome openFolder(const QString &path);

protected:
    // Hands a checked address to the desktop; false when nothing answered.
    virtual bool launch(const QUrl &address) = 0;

private:
    Outcome launchChecked(const QUrl &address);
};
