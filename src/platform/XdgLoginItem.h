#pragma once

#include "platform/LoginItem.h"

#include <QString>

class QProcessEnvironment;

// The login item as an autostart desktop file, "autostart/quillmoor.desktop" below the
// user's configuration folder. It counts as enabled while the file reads as a desktop
// entry that is neither hidden nor switched off.
class XdgLoginItem final : public LoginItem
{
public:
    // program is the absolute path of the executable the entry starts.
    XdgLoginItem(QString configHome, QString program);
    // $XDG_CONFIG_HOME, else ~/.config; the running executable.
    static XdgLoginItem forThisUser(const QProcessEnvironment &environment);

    QString path() const;

    bool isEnabled() const override;
    void setEnabled(bool enabled) override;

    // The program as the Exec key holds it: quoted and escaped by the desktop entry rules.
    static QString execValue(const QString &program);

private:
    void write() const;
    void remove() const;

    QString m_configHome;
    QString m_program;
};
