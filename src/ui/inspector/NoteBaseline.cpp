/*
 * Stores and compares notes trimmed, so whitespace added or removed at either end never counts as
 * a change.
 */
#include "ui/inspector/NoteBaseline.h"

NoteBaseline::NoteBaseline(const QString &stored)
    : m_stored(stored.trimmed())
{}

bool NoteBaseline::changed(const QString &text) const
{
    return text.trimmed() != m_stored;
}

void NoteBaseline::saved(const QString &text)
{
    m_stored = text.trimmed();
}
