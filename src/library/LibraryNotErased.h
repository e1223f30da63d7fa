#pragma once

#include <stdexcept>

// The account was deleted on the server, but the library on this device could not be
// erased: the account is forgotten and the clips stay.
class LibraryNotErased : public std::runtime_error
{
public:
    LibraryNotErased()
        : std::runtime_error("the account was deleted but the local library was not erased")
    {}
};
