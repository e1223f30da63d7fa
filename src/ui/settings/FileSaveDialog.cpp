/*
 * Asks where to save an exported document and writes it there. save opens a window-modal file
 * dialog in Documents, set to the document's type and suggested name. On selection the bytes are
 * written, and a failure is reported in a message box. finished is called when the dialog closes,
 * whether the user saved or cancelled.
 */
#include "ui/settings/FileSaveDialog.h"

#include <QCoreApplication>
#include <QFileDialog>
#include <QMessageBox>
#include <QSaveFile>
#include <QStandardPaths>

void FileSaveDialog::setParentWidget(QWidget *parent)
{
    m_parent = parent;
}

FileSaveDialog::~FileSaveDialog()
{
    delete m_dialog.data();
}

QString FileSaveDialog::write(const QString &path, const QByteArray &data)
{
    QSaveFile file(path);
    // QSaveFile writes to a temporary file and replaces the target only at commit, so a failed
    // write leaves any earlier file as it was.
    if (!file.open(QIODevice::WriteOnly))
        return file.errorString();
    // A short write also counts as failure; an empty string means the file was saved.
    if (file.write(data) != data.size() || !file.commit())
        return file.errorString();
    return {};
}

void FileSaveDialog::save(const Document &document, std::function<void()> finished)
{
    // Any earlier dialog is deleted first, together with its pending callbacks.
    delete m_dialog.data();
    const QString folder = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    m_dialog =
        new QFileDialog(m_parent, QCoreApplication::translate("ExportSection", "Export"), folder);
    m_dialog->setAttribute(Qt::WA_DeleteOnClose);
    m_dialog->setAcceptMode(QFileDialog::AcceptSave);
    m_dialog->setOption(QFileDialog::DontUseNativeDialog);
    m_dialog->setMimeTypeFilters({document.mimeType});
    m_dialog->selectFile(document.suggestedName);
    QWidget *parent = m_parent;
    QObject::connect(
        m_dialog, &QFileDialog::fileSelected, m_dialog,
        [data = document.data, parent](const QString &path) {
            const QString failure = write(path, data);
            if (!failure.isEmpty())
                QMessageBox::warning(
                    parent, QCoreApplication::translate("ExportSection", "Export"),
                    QCoreApplication::translate("ExportSection", "The file could not be saved: %1")
                        .arg(failure));
        });
    // finished fires on both accept and cancel, so the caller's callback always runs once the
    // dialog closes.
    QObject::connect(m_dialog, &QFileDialog::finished, m_dialog,
                     [finished = std::move(finished)](int) { finished(); });
    m_dialog->open();
}

QFileDialog *FileSaveDialog::dialog() const
{
    return m_dialog.data();
}
