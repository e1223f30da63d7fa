#pragma once

#include <QString>

// The note as last stored, so that leaving the note field stores only a real change and
// never writes an old note over one that sync delivered meanwhile.
class NoteBaseline
{
public:
    explicit NoteBaseline(const QString &stored);
    // The field's text differs from the stored note once both are trimmed.
    bool changed(const QString &text) const;
    // The text was handed to the store.
    void saved(const QString &text);

private:
    QString m_stored;
};
