#pragma once

#include <QString>
#include <QtGlobal>

class SkillInstallError;

// How much one archive may unpack to, counted as it is unpacked and again as a skill is
// copied out of it.
struct ExtractLimits
{
    qint64 maxBytes = qint64(1) << 30; // the inflated tar stream, and the bytes written
    qint64 maxMembers = 20'000;
    qint64 maxFileBytes = qint64(256) << 20; // any one file, sparse files by their real size
    qint64 maxDepth = 64;                    // pieces of a member's name; folders below a skill
    // The most characters of a name, or of the unpacker's words, that an error shows.
    static constexpr qsizetype shownCharacters = 200;

    // The text as an error shows it: control characters (and those that turn the text's
    // direction or show nothing) escaped as \n, \t, \r, \xHH, \uHHHH or \UHHHHHHHH; one
    // longer than the limit keeps its start and its end around "…".
    static QString shown(const QString &text, qsizetype limit = shownCharacters);
    // What befell a member, as one shown text naming it once: where the words name the member
    // or the folder of it they are about, that name, else the member's before them; the name
    // shortened to what room the words leave.
    static QString aboutMember(const QString &member, const QString &words);

    // The refusals when one of them is passed.
    static SkillInstallError tooLarge();
    static SkillInstallError fileTooLarge(const QString &path);
    SkillInstallError tooDeep() const;
};
