/*
 * Runs xclip as a helper process to put data on the clipboard selection or to read one target back
 * from it.
 */
#include "x11/Xclip.h"

namespace Xclip {

std::unique_ptr<HelperProcess> copy(const QString &format, const QByteArray &data)
{
    auto xclip = std::make_unique<HelperProcess>(
        QStringLiteral("xclip"),
        QStringList{"-quiet", "-selection", "clipboard", "-t", format, "-i"});
    xclip->feed(data);
    // Returned still running, since the data stays on offer only until this process ends.
    return xclip;
}

std::optional<QByteArray> read(const QString &target)
{
    HelperProcess xclip(QStringLiteral("xclip"),
                        QStringList{"-o", "-selection", "clipboard", "-t", target});
    // A failed wait or a nonzero exit, such as when the target is not offered, gives no value.
    if (!xclip.waitForExit() || xclip.exitCode() != 0)
        return std::nullopt;
    return xclip.output();
}

} // namespace Xclip
