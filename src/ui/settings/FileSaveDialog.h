#pragma once

#include "platform/SaveDialog.h"

#include <QPointer>

class QFileDialog;
class QWidget;

// Saving through a file dialog: the document is written whole with QSaveFile, so a failed
// write leaves no half file, and the user is told the system's reason.
class FileSaveDialog final : public SaveDialog
{
public:
    FileSaveDialog() = default;
    ~FileSaveDialog() override;

    // The widget whose window the dialog opens modal to, set once that widget exists.
    void setParentWidget(QWidget *parent);

    void save(const Document &document, std::function<void()> finished) override;

    QFileDialog *dialog() const;
    // The system's reason when the write failed; empty when it worked.
    static QString write(const QString &path, const QByteArray &data);

private:
    QWidget *m_parent = nullptr;
    QPointer<QFileDialog> m_dialog;
};
