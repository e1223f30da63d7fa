#pragma once

#include "platform/SaveDialog.h"

#include <QList>

// Keeps each document it is asked to save; the test finishes the dialog.
class FakeSaveDialog final : public SaveDialog
{
public:
    void save(const Document &document, std::function<void()> finished) override
    {
        documents.append(document);
        m_finished = std::move(finished);
    }

    void finish()
    {
        if (auto finished = std::exchange(m_finished, {}))
            finished();
    }

    QList<Document> documents;

private:
    std::function<void()> m_finished;
};
