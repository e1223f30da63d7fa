#pragma once

#include "ui/cards/DocumentWidget.h"

#include <QStringList>

#include <optional>

// What the server made of a saved page: its summary and its numbered key points.
class DigestCard : public DocumentWidget
{
    Q_OBJECT

public:
    DigestCard(const std::optional<QString> &summary, const QStringList &points, bool compact,
               bool serif, QWidget *parent = nullptr);

protected:
    void build(MarkdownDocument &document) const override;

private:
    std::optional<QString> m_summary;
    QStringList m_points;
    bool m_compact;
    bool m_serif;
};
