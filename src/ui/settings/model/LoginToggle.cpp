#include "ui/settings/model/LoginToggle.h"

#include "platform/LoginItem.h"

LoginToggle::LoginToggle(LoginItem &item)
    : m_item(item)
    , m_on(item.isEnabled())
{}

void LoginToggle::set(bool on)
{
    m_item.setEnabled(on);
    m_on = m_item.isEnabled();
    // The correction: a refused registration asks once for the opposite.
    if (m_on != on) {
        m_item.setEnabled(m_on);
        m_on = m_item.isEnabled();
    }
}
