#pragma once

// Whether the application opens when the user logs in.
class LoginItem
{
public:
    virtual ~LoginItem() = default;

    virtual bool isEnabled() const = 0;
    // A change that fails leaves the item as it was: isEnabled() tells what came of it.
    virtual void setEnabled(bool enabled) = 0;
};
