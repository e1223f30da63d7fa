#pragma once

#include "api/LookupRecords.h"
#include "clips/Clip.h"

#include <QWidget>

#include <optional>

class QLabel;
class QVBoxLayout;

// The top of a reader page: site, byline and reading time, the title over a red rule, the
// rating and the server's digest or summary. Before the article comes it shows the clip's
// own filing.
class ArticleHeader : public QWidget
{
    Q_OBJECT

public:
    explicit ArticleHeader(QWidget *parent = nullptr);

    // The rating and digest are made afresh by show(); the lines that stay take the
    // appearance here.
    void show(const Clip &clip, const std::optional<Article> &article);
    void recolour();

    QString titleText() const;
    QString metaText() const;

private:
    void addRating(const Clip &clip);
    void addDigest(const Clip &clip);

    QVBoxLayout *m_column;
    QLabel *m_meta;
    QLabel *m_title;
    QWidget *m_rule;
    QWidget *m_extra = nullptr;
};
