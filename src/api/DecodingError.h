#pragma once

#include <QString>

#include <exception>
#include <string>

// An answer that did not decode into its record. The whole answer fails, whichever element
// of it was at fault; `path` names that element ("clips[2].contentHash").
class DecodingError : public std::exception
{
public:
    enum class Case {
        NotJson,    // not a JSON text (an empty body included)
        MissingKey, // a required key is not there
        NullValue,  // a required key holds null
        WrongType,  // a value of another JSON type
        BadValue,   // the right type, but a value the record cannot take
    };

    DecodingError(Case kind, const QString &path, const QString &detail = QString());

    Case kind() const { return m_case; }
    const QString &path() const { return m_path; }

    QString description() const;
    const char *what() const noexcept override { return m_what.c_str(); }

private:
    Case m_case;
    QString m_path;
    QString m_detail;
    std::string m_what;
};
