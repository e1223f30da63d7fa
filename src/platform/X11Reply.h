#pragma once

#include <cstdlib>
#include <memory>

// An xcb reply or event, which its receiver frees with free(3).
struct X11Free
{
    void operator()(void *pointer) const { std::free(pointer); }
};
template<typename T> using X11Reply = std::unique_ptr<T, X11Free>;
