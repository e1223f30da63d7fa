#pragma once

#include "platform/OwnerCheck.h"

#include <QString>

#include <optional>

// The owner check of a Linux desktop: PAM asks for the account's own password (pam_unix
// checks it through the setgid unix_chkpwd, so no privilege is needed). Only
// pam_authenticate runs, on a thread of its own; its questions reach the prompt on the main
// thread. Cancel answers at once; a PAM call still blocked is left to end by itself.
class PamOwnerCheck final : public OwnerCheck
{
public:
    struct Settings
    {
        QString service = QStringLiteral("login");
        // A folder of PAM configuration files in place of the system's (tests).
        std::optional<QString> configurationFolder;
        // The account checked; by default the one of the real user id.
        std::optional<QString> user;
    };

    PamOwnerCheck();
    explicit PamOwnerCheck(Settings settings);

    QString account() const override;
    void check(CredentialPrompt &prompt, QObject *context, Done done) override;

private:
    Settings m_settings;
};
