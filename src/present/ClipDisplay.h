#pragma once

#include "clips/Clip.h"
#include "present/DisplayCalendar.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QString>

#include <optional>

struct DisplayContext;

// The strings that every view of a clip shows, derived for one moment, so that a clip
// reads the same in every list, card and inspector. Views build it afresh on each
// redraw; nothing here is cached.
struct ClipDisplay
{
    Q_DECLARE_TR_FUNCTIONS(ClipDisplay)

public:
    // The line under the title.
    struct Detail
    {
        enum class Type {
            Text,     // one plain line
            Code,     // one line of code, coloured
            Secret,   // a masked line followed by the text: the secret's countdown
            Skeleton, // a placeholder bar while the server files the clip
            None      // no line
        };

        Type type = Type::None;
        QString text;

        static Detail ofText(QString text) { return {Type::Text, std::move(text)}; }
        static Detail ofCode(QString text) { return {Type::Code, std::move(text)}; }
        static Detail ofSecret(QString text) { return {Type::Secret, std::move(text)}; }
        static Detail skeleton() { return {Type::Skeleton, {}}; }
        static Detail none() { return {}; }

        friend bool operator==(const Detail &, const Detail &) = default;
    };

    ClipDisplay(const Clip &clip, const QDateTime &now, const DisplayContext &context);

    Clip clip;
    // "owner/" of a skills repository, drawn quieter before the title.
    std::optional<QString> titlePrefix;
    QString title;
    // The title is the clip's own content, or the kind's word for lack of a title; views
    // draw it in regular weight.
    bool titleIsRaw = false;
    Detail detail;
    std::optional<QString> source;
    // The identifier of the source application, set when its icon can be drawn.
    std::optional<QString> sourceBundle;
    // The server is still filing the clip.
    bool sorting = false;
    // The clip waits for the server, which the held library reaches only after a sign-in.
    bool heldUntilSignIn = false;
    // The moment and calendar the strings were made for.
    QDateTime now;
    DisplayCalendar calendar;

    // "Temporary · Firefox · expires in 2 hours · 4 min read · ×3", leaving out what does
    // not apply.
    QString meta() const;
    // "stays on this device" for a clip the server refused or whose change waits for room
    // there, "stays here until you sign in" for one the held library keeps; empty for any
    // other clip.
    QString stays() const;

    // The host of a link, without "www."; nothing when the text is not a link with a host.
    static std::optional<QString> host(const QString &text);
    // The first line of the trimmed text, trimmed of spaces and tabs, and no longer than
    // lineLimit UTF-16 units.
    static QString firstLine(const QString &text);
    // More than any display shows of one line; a pasted log can hold millions.
    static constexpr qsizetype lineLimit = 16384;
    // The first line without "https://", "http://" and "www." in front.
    static QString bareURL(const QString &text);
    // One Markdown line as plain text: heading, list, task and quote marks, emphasis and
    // link syntax taken out.
    static QString plain(const QString &line);
    // A title that names what a secret is without showing it.
    static QString secretTitle(SensitiveReason reason, const std::optional<QString> &source);
    // The first line of code that is not a comment, a shebang or a lone brace.
    static QString firstMeaningfulLine(const QString &text);
    // "now", "5 min", "3 h", "Yesterday", "Tue", "Mar 5", "Mar 5, 2023".
    static QString shortTime(const QDateTime &date, const QDateTime &now,
                             const DisplayCalendar &calendar);
    // An image or file on no shelf: one the server does not file, whose shelf mark views
    // leave out.
    static bool localOnly(const Clip &clip);

private:
    void describeSource(const DisplayContext &context);
    void describeSecret(const DisplayContext &context);
    void describeByKind(const DisplayContext &context);
    void describeCode();
    void describeImage(const std::optional<QString> &usableTitle);
    void describeFile(const DisplayContext &context);
    void describeText(const std::optional<QString> &usableTitle, const QString &first);
};

// Two versions of one clip hash alike, so that views keep their place for a clip that
// changes; they are equal only when every field is.
inline size_t qHash(const Clip &clip, size_t seed = 0)
{
    return qHash(clip.id, seed);
}
