/*
 * Decides whether a copied text is a secret and which kind. detect first looks for a concealment
 * marker among the clipboard formats, then wraps the trimmed text in one RuleRunner and asks the
 * rules in a fixed order, the first to find winning; the order decides the reason, so a lone run
 * of 4 to 8 digits is reported as Otp before any card test runs. Every pattern is built once in a
 * function-local static and only read afterwards. A search that runs out of time counts as finding
 * a secret, and a pattern whose match would clear the text clears it only when it truly matched.
 */
#include "clips/SensitiveDetector.h"

#include "base/BoundedPattern.h"
#include "base/PatternTimeouts.h"
#include "base/TextLength.h"
#include "base/TextTrim.h"

#include <array>
#include <string>

namespace {

using Option = BoundedPattern::Option;
using Outcome = BoundedPattern::Outcome;

// Texts longer than these are not searched by the costlier message rules.
constexpr qsizetype maxMessageUnits = 300;
// maxMessageUnits bounds cardInText and otpMessage; this larger bound applies only to
// labelledPassword.
constexpr qsizetype maxLabelledUnits = 1000;

// A one-time code: 4 to 8 digits, optionally after up to three capitals and a hyphen,
// glued to nothing, and not followed by more digits, a date or time separator and a
// digit, or a unit of percentage, money, date or duration.
const std::u16string otpCode =
    uR"re((?<![A-Za-z0-9_#$¥€£.,:/-])(?:[A-Z]{1,3}-)?[0-9]{4,8}(?![0-9A-Za-z]|[.,:/-][0-9]|\s*(?:%|元|年|月|日|号|分钟|秒|小时|天|minutes?|mins?|seconds?|secs?|hours?|days?)))re";

// Joined with otpCode in either order by otpMessages; the bare otp alternative must not touch
// letters, so a word that merely contains it does not count.
const std::u16string otpKeyword =
    uR"re((?:验证码|校验码|动态码|确认码|认证码|驗證碼|認証コード|確認コード|verification code|security code|login code|sign-in code|one-time code|one-time passcode|one-time password|passcode|2fa code|(?<![A-Za-z])otp(?![A-Za-z])))re";

// The word code, unless the word before it names another kind of code.
const std::u16string otpCodeIs =
    uR"re((?<![A-Za-z])(?<!(?:promo|discount|coupon|voucher|gift|referral|invite|invitation|zip|postal|area|country|error|status|exit|order|tracking|product|item|reference|ref|booking|source|qr|bar|dress|color|colour|course|class|room)\s)code\s*(?:is|:|：)\s*)re";

// As in kind detection, leading white space of a line is matched as [\t\p{Zs}]*: the same
// texts match, and blank lines do not make the search quadratic.
struct SecretPatterns
{
    // Listed in literalRules, so finds can reject a text lacking its literal through the shared
    // Presence.
    BoundedPattern privateKey{QStringLiteral("secret.privateKey"),
                              uR"(-----BEGIN (?:[A-Z]+ )*PRIVATE KEY-----)",
                              Option::None,
                              {u"PRIVATE KEY-----"}};

    // Any one form reports ApiKey, so their order does not change the result. The environment form
    // needs an uppercase name holding a secret word and a value of at least 8 characters that does
    // not start with $, < or {: for example API_KEY=abcd1234 matches, while API_KEY=${VALUE} does
    // not.
    std::array<BoundedPattern, 17> apiKeys{{
        {QStringLiteral("secret.apiKey.aiPlatform"),
         uR"(\bsk-(?:proj-|ant-|svcacct_|admin_)?[A-Za-z0-9_-]{20,})",
         Option::None,
         {u"sk-"}},
        {QStringLiteral("secret.apiKey.codeHostToken"),
         uR"(\b(?:ghp|gho|ghu|ghs|ghr|github_pat)_[A-Za-z0-9_]{20,})"},
        {QStringLiteral("secret.apiKey.cloudAccessKeyId"),
         uR"(\bAKIA[A-Z0-9]{16}\b)",
         Option::None,
         {u"AKIA"}},
        {QStringLiteral("secret.apiKey.cloudApiKey"),
         uR"(\bAIza[A-Za-z0-9_-]{35}\b)",
         Option::None,
         {u"AIza"}},
        {QStringLiteral("secret.apiKey.chatToken"),
         uR"(\bxox[abposr]-[A-Za-z0-9-]{10,})",
         Option::None,
         {u"xox"}},
        {QStringLiteral("secret.apiKey.payment"),
         uR"(\b(?:sk|pk|rk|ek)_(?:live|test)_[A-Za-z0-9]{16,})",
         Option::None,
         {u"_live_", u"_test_"}},
        {QStringLiteral("secret.apiKey.jwt"),
         uR"(\beyJ[A-Za-z0-9_-]{10,}\.eyJ[A-Za-z0-9_-]{10,}\.[A-Za-z0-9_-]{10,})",
         Option::None,
         {u"eyJ"}},
        {QStringLiteral("secret.apiKey.billing"),
         uR"(\b(?:polar_(?:oat|pat|cst)|pdl_live|pdl_sdbx)_[A-Za-z0-9_-]{20,})",
         Option::None,
         {u"polar_", u"pdl_"}},
        {QStringLiteral("secret.apiKey.packageRegistry"),
         uR"(\bnpm_[A-Za-z0-9]{36}\b)",
         Option::None,
         {u"npm_"}},
        {QStringLiteral("secret.apiKey.modelHub"),
         uR"(\bhf_[A-Za-z0-9]{30,}\b)",
         Option::None,
         {u"hf_"}},
        {QStringLiteral("secret.apiKey.oauthAccess"),
         uR"(\bya29\.[A-Za-z0-9_-]{20,})",
         Option::None,
         {u"ya29."}},
        {QStringLiteral("secret.apiKey.codeHostPat"),
         uR"(\bglpat-[A-Za-z0-9_-]{20,})",
         Option::None,
         {u"glpat-"}},
        {QStringLiteral("secret.apiKey.cloudSecretAssignment"),
         uR"re(\baws_secret_access_key\s*[=:]\s*["']?[A-Za-z0-9/+]{40}\b)re",
         Option::CaseInsensitive},
        {QStringLiteral("secret.apiKey.bearer"), uR"(\bbearer\s+[A-Za-z0-9._~+/-]{24,}={0,2})",
         Option::CaseInsensitive},
        {QStringLiteral("secret.apiKey.addressCredentials"),
         uR"(\b[a-z][a-z0-9.+-]{1,15}://[^\s:/@]+:[^\s:/@]{3,}@[^\s/])",
         Option::CaseInsensitive,
         {u"://"}},
        {QStringLiteral("secret.apiKey.environment"),
         uR"re(^[\t\p{Zs}]*(?:export\s+)?(?=[A-Z])[A-Z0-9_]*(?:SECRET|TOKEN|PASSWORD|PASSWD|PRIVATE_KEY|ACCESS_KEY|API_?KEY|CREDENTIALS?)[A-Z0-9_]*\s*[=:]\s*["']?[^\s"'#$<{][^\s"'#]{7,})re",
         Option::MultiLine,
         {u"SECRET", u"TOKEN", u"PASS", u"KEY", u"CREDENTIAL"}},
        {QStringLiteral("secret.apiKey.addressParameter"),
         uR"(^https?://\S*[?&#](?:token|access_token|id_token|reset_token|magic|otp|oobCode|code|key|signature|sig|auth)=[A-Za-z0-9._~%-]{16,})",
         Option::CaseInsensitive},
    }};

    // The whole trimmed text is 4 to 8 digits, such as 482913; it runs before the card rules,
    // which need at least 13 digits.
    BoundedPattern otp{QStringLiteral("secret.otp"), uR"(^\s*\d{4,8}\s*$)"};
    // Shape only: 13 to 23 digits, spaces and hyphens; cardAlone then requires 13 to 19 digits and
    // the Luhn check.
    BoundedPattern card{QStringLiteral("secret.card"), uR"(^[\d\s-]{13,23}$)"};
    // Tested after cardAlone, so 18 digits that fail the Luhn check are reported here as CnID.
    BoundedPattern cnID{QStringLiteral("secret.cnID"), uR"(^\d{17}[\dXx]$)"};
    // 12 to 24 lowercase words of 3 to 8 letters; seedPhrase then narrows the count and rejects
    // everyday words.
    BoundedPattern seedWords{QStringLiteral("secret.seedWords"),
                             uR"(^(?:[a-z]{3,8}\s+){11,23}[a-z]{3,8}$)"};
    // Either four groups of four digits or groups of 4, 6 and 5, with no digit or hyphen touching
    // either end; the digits of the match must then pass the Luhn check.
    BoundedPattern cardInText{
        QStringLiteral("secret.cardInText"),
        uR"((?<![\d-])(?:\d{4}[ -]?){3}\d{4}(?![\d-])|(?<![\d-])\d{4}[ -]?\d{6}[ -]?\d{5}(?![\d-]))"};
    // A text that starts like a path (home, relative, drive letter, or a slash-enclosed directory)
    // is cleared of looking like a password.
    BoundedPattern path{QStringLiteral("secret.passwordLike.path"),
                        uR"(^(?:~/|\.\.?/|[A-Za-z]:[\\/]|/[^/]*/))"};
    // A text ending in a common file extension is cleared, so Report-42_Final.PDF is not taken for
    // a password despite having all four character classes.
    BoundedPattern fileExtension{
        QStringLiteral("secret.passwordLike.fileExtension"),
        uR"(\.(?:pdf|png|jpe?g|gif|heic|heif|webp|svg|tiff?|bmp|mp4|mov|m4v|mp3|m4a|wav|zip|tar|gz|tgz|7z|rar|dmg|pkg|docx?|xlsx?|pptx?|pages|numbers|key|txt|md|csv|json|ya?ml|toml|xml|html?|css|js|mjs|ts|tsx|jsx|swift|py|rb|go|rs|java|kt|sh|log|psd|sketch|fig)$)",
        Option::CaseInsensitive};
    // Three orders of the same message: keyword first, then up to 16 non-digits and the code; code
    // first, then up to 24 characters and the keyword; or "code is" or "code:" and the code. "Your
    // verification code: 482913" matches the first.
    std::array<BoundedPattern, 3> otpMessages{{
        {QStringLiteral("secret.otpMessage.keywordFirst"),
         otpKeyword + uR"([^0-9\n]{0,16})" + otpCode, Option::CaseInsensitive},
        {QStringLiteral("secret.otpMessage.codeFirst"), otpCode + uR"([^0-9\n]{0,24})" + otpKeyword,
         Option::CaseInsensitive},
        {QStringLiteral("secret.otpMessage.codeIs"), otpCodeIs + otpCode, Option::CaseInsensitive},
    }};
    // Group 1 captures 4 to 64 visible ASCII characters after a label and a separator: for
    // "password: hunter22!" it holds "hunter22!".
    BoundedPattern passwordLabel{
        QStringLiteral("secret.labelledPassword"),
        uR"re((?<![A-Za-z?&])(?:密码|密碼|口令|パスワード|password|passwd|passcode|pwd)(?![A-Za-z])\s*(?:[:：=]|是|为|為|is(?![A-Za-z]))\s*["'“「]?([\x21-\x7E]{4,64}))re",
        Option::CaseInsensitive};
    // Closing punctuation is removed from the captured value, so "password is abc." leaves "abc",
    // too short to count.
    BoundedPattern trailingPunctuation{QStringLiteral("secret.labelledPassword.trailing"),
                                       uR"re(["'”」.,;:!?)\]}]+$)re"};
    // A value that starts like a template, variable or mask is cleared: "password: ${DB_PASS}"
    // leaves "${DB_PASS" after the closing brace is stripped, and its $ clears it.
    BoundedPattern placeholderStart{QStringLiteral("secret.labelledPassword.placeholder"),
                                    uR"(^[$<{%*•/~])"};
};

// The static is built on first call with thread-safe initialisation and only read after that.
const SecretPatterns &secretPatterns()
{
    static const SecretPatterns shared;
    return shared;
}

// Runs the patterns of one text's rules. A pattern "finds" when it matches or cannot
// be checked in time; a pattern that would clear the text clears it only when it
// really matched.
class RuleRunner
{
public:
    // The Presence is worked out once per text for the literal rules and then shared by every
    // finds call on it.
    RuleRunner(QStringView subject, PatternTimeouts &timeouts)
        : m_subject(subject)
        , m_timeouts(timeouts)
        , m_presence(subject, literalRules())
    {}

    QStringView subject() const { return m_subject; }

    // Searches without the Presence filter, for texts other than the subject and for callers that
    // need the exact outcome.
    Outcome outcome(const BoundedPattern &pattern, QStringView text) const
    {
        return pattern.search(text, m_timeouts);
    }

    // A time-out counts as finding, so a text too slow to check leans to secret.
    bool finds(const BoundedPattern &pattern) const
    {
        return pattern.search(m_subject, m_timeouts, &m_presence) != Outcome::NoMatch;
    }

    // For a pattern whose match clears the text: no verdict when it found nothing (the
    // rule goes on); false when it matched; true when it timed out.
    std::optional<bool> clearingVerdict(const BoundedPattern &pattern, QStringView text) const
    {
        const Outcome result = outcome(pattern, text);
        if (result == Outcome::NoMatch)
            return std::nullopt;
        return result == Outcome::TimedOut;
    }

    // Gives the matched text and first group, for rules that check the match further.
    BoundedPattern::Found first(const BoundedPattern &pattern, QStringView text) const
    {
        return pattern.firstMatch(text, m_timeouts);
    }

private:
    // The rules over the whole text that only a text with one of their literals can match.
    static const QList<const BoundedPattern *> &literalRules()
    {
        // Holds the private-key pattern and all 17 API-key forms, 18 pointers into the static
        // SecretPatterns, valid for as long as it lives.
        static const QList<const BoundedPattern *> rules = [] {
            QList<const BoundedPattern *> list{&secretPatterns().privateKey};
            for (const BoundedPattern &form : secretPatterns().apiKeys)
                list.append(&form);
            return list;
        }();
        return rules;
    }

    // A view only: the text it was made from must outlive the runner, as detect's argument does.
    QStringView m_subject;
    PatternTimeouts &m_timeouts;
    BoundedPattern::Presence m_presence;
};

// Any Unicode decimal digit gives its value; spaces, hyphens and every other character are
// skipped.
QList<int> digitValues(QStringView text)
{
    QList<int> digits;
    for (const char32_t c : text.toUcs4()) {
        const int value = QChar::digitValue(c);
        if (value >= 0)
            digits.append(value);
    }
    return digits;
}

// The card shape allows up to 23 characters, but only 13 to 19 actual digits can pass.
bool passesCardCheck(QStringView digitsText)
{
    const QList<int> digits = digitValues(digitsText);
    return digits.size() >= 13 && digits.size() <= 19 && SensitiveDetector::luhn(digits);
}

// A timed-out shape counts as a card, while a shape that fits still needs the Luhn check.
bool cardAlone(const RuleRunner &run)
{
    const Outcome shape = run.outcome(secretPatterns().card, run.subject());
    if (shape != Outcome::Match)
        return shape == Outcome::TimedOut;
    return passesCardCheck(run.subject());
}

// Splits on runs of white space, so no word is empty and leading or trailing space adds none.
QStringList wordsOf(QStringView text)
{
    QStringList words;
    QString word;
    for (const QChar c : text) {
        if (c.isSpace()) {
            if (!word.isEmpty())
                words.append(std::exchange(word, QString()));
        } else {
            word.append(c);
        }
    }
    if (!word.isEmpty())
        words.append(word);
    return words;
}

bool seedPhrase(const RuleRunner &run)
{
    // A text containing any of these words reads as prose, not a phrase.
    static const QSet<QString> everyday{
        QStringLiteral("the"),  QStringLiteral("and"),  QStringLiteral("for"),
        QStringLiteral("you"),  QStringLiteral("with"), QStringLiteral("that"),
        QStringLiteral("this"), QStringLiteral("are"),  QStringLiteral("was"),
        QStringLiteral("but"),  QStringLiteral("not"),  QStringLiteral("have"),
        QStringLiteral("from"), QStringLiteral("your"), QStringLiteral("our"),
        QStringLiteral("its"),  QStringLiteral("his"),  QStringLiteral("her"),
        QStringLiteral("they"), QStringLiteral("will"), QStringLiteral("can"),
        QStringLiteral("all"),  QStringLiteral("has"),  QStringLiteral("had"),
        QStringLiteral("what"), QStringLiteral("when"), QStringLiteral("then"),
        QStringLiteral("than"),
    };
    const BoundedPattern::Found found = run.first(secretPatterns().seedWords, run.subject());
    if (found.outcome != Outcome::Match)
        return found.outcome == Outcome::TimedOut;

    const QStringList words = wordsOf(run.subject());
    const qsizetype count = words.size();
    // Only 12, 15, 18, 21 or 24 words pass; the pattern alone would also allow counts such as 13.
    if (count < 12 || count > 24 || count % 3 != 0)
        return false;
    return std::none_of(words.begin(), words.end(),
                        [](const QString &word) { return everyday.contains(word); });
}

// A text longer than maxMessageUnits is skipped before any search and never reported here.
bool cardInText(const RuleRunner &run)
{
    if (run.subject().size() > maxMessageUnits)
        return false;
    const BoundedPattern::Found found = run.first(secretPatterns().cardInText, run.subject());
    if (found.outcome != Outcome::Match)
        return found.outcome == Outcome::TimedOut;
    // Only the first match is put through the Luhn check.
    return passesCardCheck(found.matched);
}

// Each code point may set several flags; "other" means neither a letter nor a number.
bool hasAllFourClasses(QStringView text)
{
    bool lower = false, upper = false, number = false, other = false;
    for (const char32_t c : text.toUcs4()) {
        lower = lower || QChar::isLower(c);
        upper = upper || QChar::isUpper(c);
        number = number || QChar::isNumber(c);
        other = other || !QChar::isLetterOrNumber(c);
    }
    return lower && upper && number && other;
}

bool hasWhitespace(QStringView text)
{
    for (const char32_t c : text.toUcs4()) {
        if (QChar::isSpace(c))
            return true;
    }
    return false;
}

// Kq7#vLp2mZ9w counts: 12 characters, no space or @, not an address, with all four classes, and
// neither a path nor a file name.
bool passwordLike(const RuleRunner &run)
{
    const QStringView subject = run.subject();
    // The length first: a long text is refused having read only its beginning.
    if (subject.size() < 12 || hasMoreCharactersThan(subject, 64) || characterCount(subject) < 12 ||
        hasWhitespace(subject) || subject.contains(QLatin1Char('@')))
        return false;
    if (subject.startsWith(u"http://", Qt::CaseInsensitive) ||
        subject.startsWith(u"https://", Qt::CaseInsensitive))
        return false;
    if (!hasAllFourClasses(subject))
        return false;
    // The path test comes first; the first clearing pattern to match or time out decides.
    for (const BoundedPattern *clearing :
         {&secretPatterns().path, &secretPatterns().fileExtension}) {
        if (const auto verdict = run.clearingVerdict(*clearing, subject))
            return *verdict;
    }
    return true;
}

// Through finds, so a time-out in any of the three reports Otp.
bool otpMessage(const RuleRunner &run)
{
    if (run.subject().size() > maxMessageUnits)
        return false;
    const auto &messages = secretPatterns().otpMessages;
    return std::any_of(messages.begin(), messages.end(),
                       [&run](const BoundedPattern &pattern) { return run.finds(pattern); });
}

bool hasNumberOrSymbol(QStringView text)
{
    for (const char32_t c : text.toUcs4()) {
        if (QChar::isNumber(c) || !QChar::isLetterOrNumber(c))
            return true;
    }
    return false;
}

// Up to 1000 units are searched. A value that survives trimming, length and the placeholder test
// must still hold a digit or symbol, so "the password is required" is cleared because "required"
// has only letters.
bool labelledPassword(const RuleRunner &run)
{
    if (run.subject().size() > maxLabelledUnits)
        return false;
    const SecretPatterns &all = secretPatterns();
    const BoundedPattern::Found label = run.first(all.passwordLabel, run.subject());
    if (label.outcome != Outcome::Match)
        return label.outcome == Outcome::TimedOut;

    QString value = label.group1;
    const BoundedPattern::Found trailing = run.first(all.trailingPunctuation, value);
    // A time-out here keeps the text as secret rather than guessing the value's end.
    if (trailing.outcome == Outcome::TimedOut)
        return true;
    value.chop(trailing.matched.size());

    if (value.size() < 4)
        return false;
    if (const auto verdict = run.clearingVerdict(all.placeholderStart, value))
        return *verdict;
    return hasNumberOrSymbol(value);
}

// Each form goes through finds, so the Presence filter and the time-out rule apply to all of them.
bool anyApiKey(const RuleRunner &run)
{
    const auto &forms = secretPatterns().apiKeys;
    return std::any_of(forms.begin(), forms.end(),
                       [&run](const BoundedPattern &form) { return run.finds(form); });
}

} // namespace

namespace SensitiveDetector {

// An exact match of any listed clipboard format reports Concealed before the text is looked at.
const QSet<QString> &concealedTypes()
{
    static const QSet<QString> types{
        QStringLiteral("org.nspasteboard.ConcealedType"),
        QStringLiteral("org.nspasteboard.TransientType"),
        QStringLiteral("org.nspasteboard.AutoGeneratedType"),
        QStringLiteral("com.agilebits.onepassword"),
        // Linux password managers mark their copies with this format holding "secret";
        // the clipboard reader lists it only then.
        QStringLiteral("x-kde-passwordManagerHint"),
    };
    return types;
}

// Matched exactly and with case, which is why some identifiers appear in more than one letter
// case. detect never looks at it; Intake checks it before calling detect.
const QSet<QString> &concealedSources()
{
    static const QSet<QString> sources{
        QStringLiteral("com.apple.SecurityAgent"),
        QStringLiteral("com.apple.keychainaccess"),
        QStringLiteral("com.apple.Passwords"),
        QStringLiteral("com.1password.1password"),
        QStringLiteral("com.agilebits.onepassword7"),
        QStringLiteral("com.bitwarden.desktop"), // also the Flatpak id
        QStringLiteral("com.dashlane.dashlanephonefinal"),
        QStringLiteral("com.lastpass.lastpassmacdesktop"),
        QStringLiteral("in.sinew.Enpass-Desktop"),
        QStringLiteral("com.nordpass.macos.NordPass"),
        QStringLiteral("com.keepassxc.keepassxc"),
        QStringLiteral("org.keepassxc.keepassxc"),
        // The same applications on Linux: desktop-file ids (Debian, Flatpak, Snap) and
        // the window classes used when no desktop file matches.
        QStringLiteral("org.keepassxc.KeePassXC"),
        QStringLiteral("keepassxc_keepassxc"),
        QStringLiteral("KeePassXC"),
        QStringLiteral("bitwarden"),
        QStringLiteral("bitwarden_bitwarden"),
        QStringLiteral("Bitwarden"),
        QStringLiteral("1password"),
        QStringLiteral("1password_1password"),
        QStringLiteral("1Password"),
        QStringLiteral("enpass"),
        QStringLiteral("Enpass"),
        QStringLiteral("nordpass"),
        QStringLiteral("nordpass_nordpass"),
        QStringLiteral("NordPass"),
        QStringLiteral("org.gnome.seahorse.Application"),
        QStringLiteral("Seahorse"),
    };
    return sources;
}

std::optional<SensitiveReason> detect(const QString &text, const QStringList &pasteboardTypes,
                                      PatternTimeouts &timeouts)
{
    const QSet<QString> &concealed = concealedTypes();
    if (std::any_of(pasteboardTypes.begin(), pasteboardTypes.end(),
                    [&concealed](const QString &type) { return concealed.contains(type); })) {
        return SensitiveReason::Concealed;
    }

    // The patterns anchored at start and end apply to the text trimmed of white space and line
    // breaks.
    const RuleRunner run(trimmedView(text), timeouts);
    const SecretPatterns &all = secretPatterns();
    if (run.finds(all.privateKey))
        return SensitiveReason::PrivateKey;
    if (anyApiKey(run))
        return SensitiveReason::ApiKey;
    if (run.finds(all.otp))
        return SensitiveReason::Otp;
    if (cardAlone(run))
        return SensitiveReason::CardNumber;
    if (run.finds(all.cnID))
        return SensitiveReason::CnID;
    if (seedPhrase(run))
        return SensitiveReason::PrivateKey;
    if (cardInText(run))
        return SensitiveReason::CardNumber;
    if (passwordLike(run))
        return SensitiveReason::PasswordLike;
    if (otpMessage(run))
        return SensitiveReason::Otp;
    if (labelledPassword(run))
        return SensitiveReason::PasswordLike;
    return std::nullopt;
}

// For callers without their own PatternTimeouts: any time-out is logged right away.
std::optional<SensitiveReason> detect(const QString &text, const QStringList &pasteboardTypes)
{
    PatternTimeouts timeouts;
    const auto reason = detect(text, pasteboardTypes, timeouts);
    timeouts.logOnce();
    return reason;
}

// From the last digit back, every second digit is doubled, less 9 when above 9. For 5 then 9: 9
// plus 5 doubled to 10, less 9, is 1; the sum 10 passes. An empty list gives 0 and passes, but
// every caller first requires at least 13 digits.
bool luhn(const QList<int> &digits)
{
    int sum = 0;
    bool doubled = false;
    for (auto it = digits.rbegin(); it != digits.rend(); ++it) {
        int value = *it;
        if (doubled) {
            value *= 2;
            if (value > 9)
                value -= 9;
        }
        sum += value;
        doubled = !doubled;
    }
    return sum % 10 == 0;
}

} // namespace SensitiveDetector
