/*
 * Keeps the user's list of ignored applications sorted and free of duplicates, and stores it in
 * QSettings as compact JSON. Every entry goes in through add, which rejects empty and
 * already-listed identifiers and re-sorts the whole list by display name. The list constructor and
 * load both go through add, so data read back from settings keeps the same rules as entries the
 * user adds. Identifiers compare by their lowercased form in add, remove and excludes.
 */
#include "clips/ExcludedApps.h"

#include <QCollator>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSettings>

#include <algorithm>

namespace {

const QString bundleIDKey = QStringLiteral("bundleID");
const QString nameKey = QStringLiteral("name");

// Gives nothing for text that does not parse, is not an array, or has any entry without string
// bundleID and name. A non-object entry fails here too, because its empty object lacks both keys.
std::optional<QList<ExcludedApp>> decode(const QByteArray &data)
{
    QJsonParseError error{};
    const QJsonDocument document = QJsonDocument::fromJson(data, &error);
    if (error.error != QJsonParseError::NoError || !document.isArray())
        return std::nullopt;

    QList<ExcludedApp> apps;
    for (const QJsonValue &entry : document.array()) {
        const QJsonValue bundleID = entry.toObject().value(bundleIDKey);
        const QJsonValue name = entry.toObject().value(nameKey);
        if (!bundleID.isString() || !name.isString())
            return std::nullopt;
        // Empty or repeated identifiers are kept here and dropped later by the constructor.
        apps.append({bundleID.toString(), name.toString()});
    }
    return apps;
}

} // namespace

ExcludedApps::ExcludedApps(const QList<ExcludedApp> &apps)
{
    for (const ExcludedApp &app : apps)
        add(app);
}

void ExcludedApps::add(const ExcludedApp &app)
{
    // Goes through excludes, so "Com.Example" is refused once "com.example" is listed.
    if (app.bundleID.isEmpty() || excludes(app.bundleID))
        return;
    m_apps.append(app);

    // Qt's C locale compares code units and ignores numeric mode.
    const QLocale locale =
        QLocale().language() == QLocale::C ? QLocale(QLocale::English) : QLocale();
    QCollator collator(locale);
    collator.setNumericMode(true);
    collator.setCaseSensitivity(Qt::CaseInsensitive);
    // Stable, so two apps with equal names keep their insertion order; with numeric mode "App 2"
    // sorts before "App 10".
    std::stable_sort(m_apps.begin(), m_apps.end(),
                     [&collator](const ExcludedApp &a, const ExcludedApp &b) {
                         return collator.compare(a.name, b.name) < 0;
                     });
}

void ExcludedApps::remove(const QString &bundleID)
{
    const QString id = bundleID.toLower();
    // Removes every match; add normally leaves at most one.
    m_apps.removeIf([&id](const ExcludedApp &app) { return app.id() == id; });
}

bool ExcludedApps::excludes(const std::optional<QString> &bundleID) const
{
    if (!bundleID || bundleID->isEmpty())
        return false;
    const QString id = bundleID->toLower();
    return std::any_of(m_apps.begin(), m_apps.end(),
                       [&id](const ExcludedApp &app) { return app.id() == id; });
}

ExcludedApps ExcludedApps::load(const QSettings &settings)
{
    const std::optional<QList<ExcludedApp>> apps =
        decode(settings.value(defaultsKey).toByteArray());
    // A malformed value gives the empty list; a valid one is still filtered, so entries "A" then
    // "a" keep only the first.
    return apps ? ExcludedApps(*apps) : ExcludedApps();
}

void ExcludedApps::save(QSettings &settings) const
{
    QJsonArray array;
    for (const ExcludedApp &app : m_apps)
        array.append(QJsonObject{{bundleIDKey, app.bundleID}, {nameKey, app.name}});
    // Written as a byte array under defaultsKey, the same form load reads back.
    settings.setValue(defaultsKey, QJsonDocument(array).toJson(QJsonDocument::Compact));
}

const QList<ExcludedApp> &ExcludedApps::suggestions()
{
    // Built once on first call and never changed.
    static const QList<ExcludedApp> apps{
        {QStringLiteral("com.1password.1password"), QStringLiteral("1Password")},
        {QStringLiteral("com.agilebits.onepassword7"), QStringLiteral("1Password 7")},
        {QStringLiteral("com.apple.Passwords"), QStringLiteral("Passwords")},
        {QStringLiteral("com.apple.keychainaccess"), QStringLiteral("Keychain Access")},
        // Also Bitwarden's Flatpak id; KeePassXC's Linux id differs only in letter case.
        {QStringLiteral("com.bitwarden.desktop"), QStringLiteral("Bitwarden")},
        {QStringLiteral("org.keepassxc.keepassxc"), QStringLiteral("KeePassXC")},
        {QStringLiteral("in.sinew.Enpass-Desktop"), QStringLiteral("Enpass")},
        {QStringLiteral("com.authy.authy-mac"), QStringLiteral("Authy")},
        // The Linux desktop-file ids of the same applications.
        {QStringLiteral("1password"), QStringLiteral("1Password")},
        {QStringLiteral("bitwarden"), QStringLiteral("Bitwarden")},
        {QStringLiteral("enpass"), QStringLiteral("Enpass")},
    };
    return apps;
}
