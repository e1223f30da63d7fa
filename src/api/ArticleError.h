#pragma once

#include <exception>

// The server keeps no readable text for the clip (it answered 404).
class ArticleError : public std::exception
{
public:
    enum class Case { None };

    static ArticleError none() { return ArticleError(); }

    Case kind() const { return Case::None; }
    const char *what() const noexcept override { return "none"; }

    friend bool operator==(const ArticleError &, const ArticleError &) { return true; }
};
