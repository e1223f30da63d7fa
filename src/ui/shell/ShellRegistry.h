#pragma once

#include "ui/shell/QuickPanelHost.h"

#include <QList>
#include <QString>

#include <functional>
#include <memory>
#include <optional>
#include <utility>

class QWidget;
struct Clip;
struct ShellContext;

// The screens other parts of the program plug into the shell: a maker per named window,
// the reader, the quick panel, settings tabs and the snapshot gallery. Makers are called
// when their screen is first wanted, on the main thread.
class ShellRegistry
{
public:
    // Makes a top-level window; the shell keeps it and raises it again later.
    using WindowMaker = std::function<QWidget *(ShellContext &context)>;
    // Makes the reader window of one clip.
    using ReaderMaker = std::function<QWidget *(ShellContext &context, const Clip &clip)>;
    using QuickPanelMaker = std::function<std::unique_ptr<QuickPanelHost>(ShellContext &context)>;
    // A screen pictured by the snapshot run; called only then.
    using GalleryMaker = std::function<QWidget *(ShellContext &context)>;

    struct SettingsTab
    {
        QString title;
        QString symbol;
        WindowMaker make;
    };

    void setWindow(const QString &name, WindowMaker maker);
    const WindowMaker *window(const QString &name) const;

    void setReader(ReaderMaker maker) { m_reader = std::move(maker); }
    const ReaderMaker &reader() const { return m_reader; }

    void setQuickPanel(QuickPanelMaker maker) { m_quickPanel = std::move(maker); }
    const QuickPanelMaker &quickPanel() const { return m_quickPanel; }

    void addSettingsTab(SettingsTab tab) { m_settingsTabs.append(std::move(tab)); }
    const QList<SettingsTab> &settingsTabs() const { return m_settingsTabs; }

    void addGalleryEntry(const QString &name, GalleryMaker maker);
    const QList<std::pair<QString, GalleryMaker>> &gallery() const { return m_gallery; }

private:
    QList<std::pair<QString, WindowMaker>> m_windows;
    ReaderMaker m_reader;
    QuickPanelMaker m_quickPanel;
    QList<SettingsTab> m_settingsTabs;
    QList<std::pair<QString, GalleryMaker>> m_gallery;
};

// Every screen of the program registers here; a screen that is not built yet has no line.
void registerScreens(ShellRegistry &registry);
