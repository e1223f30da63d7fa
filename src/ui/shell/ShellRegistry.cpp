/*
 * Keeps at most one maker per window name, a later setWindow replacing the earlier, and returns a
 * pointer to the stored maker or null for an unknown name. Gallery entries are appended without
 * any duplicate check.
 */
#include "ui/shell/ShellRegistry.h"

void ShellRegistry::setWindow(const QString &name, WindowMaker maker)
{
    for (auto &[known, existing] : m_windows) {
        if (known == name) {
            existing = std::move(maker);
            return;
        }
    }
    m_windows.append({name, std::move(maker)});
}

const ShellRegistry::WindowMaker *ShellRegistry::window(const QString &name) const
{
    for (const auto &[known, maker] : m_windows) {
        if (known == name)
            return &maker;
    }
    return nullptr;
}

void ShellRegistry::addGalleryEntry(const QString &name, GalleryMaker maker)
{
    m_gallery.append({name, std::move(maker)});
}
