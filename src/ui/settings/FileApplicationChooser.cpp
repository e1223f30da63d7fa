/*
 * Shows a non-native, non-modal file dialog over the given folder that accepts one existing
 * .desktop file, and passes the chosen path to the caller's callback. A new choose deletes any
 * dialog still open. The QPointer becomes null once a closed dialog deletes itself.
 */
#include "ui/settings/FileApplicationChooser.h"

#include <QCoreApplication>
#include <QFileDialog>

FileApplicationChooser::FileApplicationChooser(QString folder)
    : m_folder(std::move(folder))
{}

FileApplicationChooser::~FileApplicationChooser()
{
    // If the dialog already deleted itself on close, the pointer is null and deleting it does
    // nothing.
    delete m_dialog.data();
}

void FileApplicationChooser::choose(Picked picked)
{
    // Only one dialog exists at a time: an earlier one goes, and its pending callback with it.
    delete m_dialog.data();
    m_dialog = new QFileDialog(
        nullptr,
        QCoreApplication::translate("ExcludedAppsView",
                                    "Choose an app whose copies Quillmoor should ignore."),
        m_folder);
    m_dialog->setAttribute(Qt::WA_DeleteOnClose);
    m_dialog->setOption(QFileDialog::DontUseNativeDialog);
    m_dialog->setFileMode(QFileDialog::ExistingFile);
    m_dialog->setNameFilter(
        QCoreApplication::translate("ExcludedAppsView", "Applications (*.desktop)"));
    m_dialog->setLabelText(QFileDialog::Accept,
                           QCoreApplication::translate("ExcludedAppsView", "Ignore"));
    // The connection lives on the dialog, so the callback is released together with it.
    QObject::connect(m_dialog, &QFileDialog::fileSelected, m_dialog,
                     [picked = std::move(picked)](const QString &file) { picked(file); });
    m_dialog->show();
}

QFileDialog *FileApplicationChooser::dialog() const
{
    return m_dialog.data();
}
