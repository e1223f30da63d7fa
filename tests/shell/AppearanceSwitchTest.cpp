#include "common/WindowShown.h"
#include "shell/PanelFixture.h"
#include "ui/kit/BreathingTicker.h"
#include "ui/kit/Confirmation.h"
#include "ui/kit/ThemeAppearance.h"
#include "ui/shell/SettingsScreens.h"
#include "ui/shell/ShellRegistry.h"

#include <QDir>
#include <QImage>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

using namespace Qt::StringLiterals;

namespace {

QString switchPicturesFolder()
{
    QDir dir(QCoreApplication::applicationDirPath());
    while (!dir.exists(QStringLiteral("CMakeCache.txt")) && dir.cdUp()) {
    }
    dir.mkpath(QStringLiteral("pictures/appearance"));
    return dir.filePath(QStringLiteral("pictures/appearance"));
}

QString nameOf(Appearance appearance)
{
    return appearance == Appearance::Dark ? u"dark"_s : u"light"_s;
}

struct Screen
{
    QString name;
    std::function<QWidget *(PanelFixture &)> make;
};

// Every window the program shows, made as the shell makes it.
QList<Screen> everyScreen(const ShellRegistry &registry)
{
    QList<Screen> screens;
    for (const QString &window : {u"library"_s, u"skills"_s, u"welcome"_s}) {
        const ShellRegistry::WindowMaker maker = *registry.window(window);
        screens.append({window, [maker](PanelFixture &f) { return maker(f.context); }});
    }
    const QStringList tabs{u"general"_s, u"account"_s, u"library"_s, u"privacy"_s,
                           u"permissions"_s};
    for (int tab = 0; tab < tabs.size(); ++tab) {
        const ShellRegistry::WindowMaker maker = SettingsScreens::window(registry, tab);
        screens.append(
            {u"settings-"_s + tabs[tab], [maker](PanelFixture &f) { return maker(f.context); }});
    }
    for (const auto &entry : registry.gallery()) {
        const QString &name = entry.first;
        const ShellRegistry::GalleryMaker maker = entry.second;
        if (name == u"copied-hud" || name == u"skill-import")
            screens.append({name, [maker](PanelFixture &f) { return maker(f.context); }});
    }
    screens.append({u"tray-panel"_s, [](PanelFixture &f) { return f.makePanel(); }});
    screens.append({u"reader"_s, [&registry](PanelFixture &f) {
                        return registry.reader()(f.context, f.copy(u"https://a.org/post"_s));
                    }});
    screens.append({u"confirmation"_s, [](PanelFixture &) {
                        return new Confirmation(u"Erase history on this computer?"_s,
                                                u"This can't be undone."_s, u"Erase All Clips"_s);
                    }});
    return screens;
}

bool isPlain(const QImage &picture)
{
    const QRgb first = picture.pixel(0, 0);
    for (int y = 0; y < picture.height(); ++y) {
        const auto *row = reinterpret_cast<const QRgb *>(picture.constScanLine(y));
        if (std::any_of(row, row + picture.width(), [first](QRgb p) { return p != first; }))
            return false;
    }
    return true;
}

// The window as it draws once shown without taking the keyboard, at a fixed size, and once
// what it loads on showing has arrived: two pictures in a row alike.
QImage drawn(QWidget &window, QSize size)
{
    window.setAttribute(Qt::WA_ShowWithoutActivating);
    window.resize(size);
    window.show();
    EXPECT_TRUE(eventuallyExposed(&window, 20'000));
    QImage last;
    // Once two pictures agreed the answer stays: a later grab of a window whose loaded state
    // lands in between would otherwise turn the wait's last check false. A window of one plain
    // colour has not drawn what it loads yet.
    bool settled = false;
    EXPECT_TRUE(eventually(
        [&] {
            if (settled)
                return true;
            const QImage now = window.grab().toImage().convertToFormat(QImage::Format_RGB32);
            settled = now == last && !isPlain(now);
            last = now;
            return settled;
        },
        20'000));
    return last;
}

// Where two pictures of one size differ by more than a little in any channel: the pixels'
// count and the rectangle around them.
struct Difference
{
    int pixels = 0;
    QRect where;
};

Difference differenceOf(const QImage &a, const QImage &b)
{
    if (a.size() != b.size())
        return {a.width() * a.height(), a.rect()};
    Difference found;
    for (int y = 0; y < a.height(); ++y) {
        const auto *p = reinterpret_cast<const QRgb *>(a.constScanLine(y));
        const auto *q = reinterpret_cast<const QRgb *>(b.constScanLine(y));
        for (int x = 0; x < a.width(); ++x) {
            const int worst =
                std::max({std::abs(qRed(p[x]) - qRed(q[x])), std::abs(qGreen(p[x]) - qGreen(q[x])),
                          std::abs(qBlue(p[x]) - qBlue(q[x]))});
            if (worst > 8) {
                ++found.pixels;
                found.where |= QRect(x, y, 1, 1);
            }
        }
    }
    return found;
}

class AppearanceSwitch : public testing::TestWithParam<Appearance>
{};

// A window open while the desktop switches between light and dark draws every colour as the
// same window made afresh in the new appearance does.
TEST_P(AppearanceSwitch, EveryWindowSwitchedLiveDrawsAsOneMadeFresh)
{
    const Appearance to = GetParam();
    const Appearance from = to == Appearance::Dark ? Appearance::Light : Appearance::Dark;
    ShellRegistry registry;
    registerScreens(registry);
    PanelFixture fixture;
    fixture.context.clipboard = &fixture.clipboard;
    fixture.copy(u"A line of words to show"_s);
    // Pictures compare colours: what breathes would differ by its phase alone.
    fixture.appearance.setReduceMotionOverride(true);
    BreathingTicker::shared().setReduceMotion(true);
    const QString folder = switchPicturesFolder();
    for (const Screen &screen : everyScreen(registry)) {
        SCOPED_TRACE(screen.name.toStdString());
        fixture.appearance.setOverride(from);
        std::unique_ptr<QWidget> live(screen.make(fixture));
        const QSize size = live->sizeHint().expandedTo(live->minimumSize()).expandedTo({200, 100});
        drawn(*live, size);
        fixture.appearance.setOverride(to);
        const QImage switched = drawn(*live, size);
        std::unique_ptr<QWidget> fresh(screen.make(fixture));
        const QImage made = drawn(*fresh, size);
        const QString stem =
            folder + u'/' + screen.name + u'-' + nameOf(from) + u"-to-"_s + nameOf(to);
        switched.save(stem + u"-live.png"_s);
        made.save(stem + u"-fresh.png"_s);
        const Difference difference = differenceOf(switched, made);
        EXPECT_EQ(difference.pixels, 0)
            << stem.toStdString() << " within " << difference.where.x() << ","
            << difference.where.y() << " " << difference.where.width() << "×"
            << difference.where.height() << " of " << made.width() << "×" << made.height();
    }
    fixture.appearance.setOverride(std::nullopt);
    fixture.appearance.setReduceMotionOverride(std::nullopt);
    BreathingTicker::shared().setReduceMotion(false);
}

INSTANTIATE_TEST_SUITE_P(BothWays, AppearanceSwitch,
                         testing::Values(Appearance::Dark, Appearance::Light),
                         [](const testing::TestParamInfo<Appearance> &info) {
                             return info.param == Appearance::Dark ? "LightToDark" : "DarkToLight";
                         });

} // namespace
