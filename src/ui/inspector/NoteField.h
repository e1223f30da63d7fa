#pragma once

#include "ui/inspector/NoteBaseline.h"

#include <QPlainTextEdit>

#include <functional>

// The note of a clip, edited in place: a field that grows from one to eight lines. Return
// stores the note, Shift+Return breaks the line, and leaving the field stores it too, but
// only what differs from the note as it was stored.
class NoteField : public QWidget
{
    Q_OBJECT

public:
    static constexpr int mostLines = 8;

    NoteField(const QString &note, std::function<void(const QString &)> save,
              QWidget *parent = nullptr);

    QString text() const;
    QPlainTextEdit *editor() const { return m_editor; }
    // Stores the text when it changed.
    void submit();
    // The note as the store holds it now; shown unless the user has changed the field.
    void setStored(const QString &note);

protected:
    void paintEvent(QPaintEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void fitHeight();

    QPlainTextEdit *m_editor;
    std::function<void(const QString &)> m_save;
    NoteBaseline m_baseline;
};
