#pragma once

#include "platform/ApplicationChooser.h"

#include <QPointer>
#include <QString>

class QFileDialog;

// The chooser as a free-standing file dialog over the system's application folder, showing
// desktop files only.
class FileApplicationChooser final : public ApplicationChooser
{
public:
    explicit FileApplicationChooser(QString folder = QStringLiteral("/usr/share/applications"));
    ~FileApplicationChooser() override;

    void choose(Picked picked) override;

    QFileDialog *dialog() const;

private:
    QString m_folder;
    QPointer<QFileDialog> m_dialog;
};
