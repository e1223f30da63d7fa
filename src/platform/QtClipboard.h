#pragma once

#include "platform/Clipboard.h"

class QClipboard;
class QMimeData;

// The X11 clipboard through Qt. Needs a QGuiApplication on the xcb platform; the
// offscreen platform has no clipboard to share.
class QtClipboard final : public Clipboard
{
    Q_OBJECT

public:
    explicit QtClipboard(QObject *parent = nullptr);

    qint64 changeCount() const override { return m_changeCount; }
    // Linux has no such setting.
    ClipboardAccess accessBehavior() const override { return ClipboardAccess::Default; }

    QStringList formats() const override;
    std::optional<QByteArray> data(const QString &format) const override;
    std::optional<QString> text() const override;

    void write(const ClipboardContent &content) override;

private:
    void onDataChanged();
    const QMimeData *mimeData() const;

    QClipboard *m_clipboard;
    qint64 m_changeCount = 0;
};
