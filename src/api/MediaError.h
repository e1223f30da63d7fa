/*
 * Exception for a picture transfer answered with 404. It has one case and no state, so every
 * instance compares equal and reports notFound.
 */
#pragma once

#include <exception>

// A picture transfer the server answered with 404.
class MediaError : public std::exception
{
public:
    enum class Case { NotFound };

    static MediaError notFound() { return MediaError(); }

    Case kind() const { return Case::NotFound; }
    const char *what() const noexcept override { return "notFound"; }

    friend bool operator==(const MediaError &, const MediaError &) { return true; }
};
