#pragma once

class LoginItem;

// The "Open at login" switch: it shows what the login item reports, and a change the item
// refuses is undone once, so the switch and the item agree again.
class LoginToggle
{
public:
    explicit LoginToggle(LoginItem &item);

    bool isOn() const { return m_on; }
    void set(bool on);

private:
    LoginItem &m_item;
    bool m_on;
};
