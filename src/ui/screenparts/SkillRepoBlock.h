#pragma once

#include "api/ClientEnvironment.h"
#include "api/LookupRecords.h"
#include "clips/SkillRepoRef.h"

#include <QUrl>
#include <QWidget>

#include <functional>
#include <optional>

class QVBoxLayout;

// What the server knows of one skills repository, for a clip that names one: stars,
// language and skill count, a warning when some skills run scripts and, unless compact,
// the skills themselves, four at first. The card asks the server itself, each time it is
// shown and whenever its repository changes; without an answer it is empty and takes no
// space.
class SkillRepoBlock : public QWidget
{
    Q_OBJECT

public:
    struct Environment
    {
        // The server base address, read at each request; none sends nothing.
        std::function<std::optional<QUrl>()> apiBase;
        ClientEnvironment client;

        // The configured server, this user's tokens.
        static Environment standard();
    };

    explicit SkillRepoBlock(QWidget *parent = nullptr);
    explicit SkillRepoBlock(Environment environment, QWidget *parent = nullptr);

    // A new repository is asked for at once while the card is shown. A request still
    // running for the one before empties the card; an answer already shown stays until the
    // new one arrives.
    void setRepo(const SkillRepoRef &repo);
    // Compact leaves out the heading and the list of skills.
    void setCompact(bool compact);
    // As new: no repository, no answer, the list folded, no request.
    void reset();

    const std::optional<SkillRepoRef> &repo() const { return m_repo; }
    const std::optional<SkillRepoDetail> &detail() const { return m_detail; }
    bool isCompact() const { return m_compact; }
    bool showsAll() const { return m_showAll; }
    bool isLoading() const { return m_loading; }

signals:
    // A request ended (with an answer or without one), or the card was emptied.
    void detailChanged();

protected:
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    void load();
    void finish(quint64 generation, std::optional<SkillRepoDetail> detail);
    void setDetail(std::optional<SkillRepoDetail> detail);
    void toggleShowAll();
    void rebuild();
    QWidget *statistics(QWidget *parent) const;
    QWidget *warning(qsizetype risky, qsizetype count, QWidget *parent) const;
    QWidget *skillList(const QList<SkillRepoDetail::Skills::Entry> &entries, QWidget *parent);

    Environment m_environment;
    std::optional<SkillRepoRef> m_repo;
    std::optional<SkillRepoDetail> m_detail;
    bool m_compact = false;
    bool m_showAll = false;
    bool m_loading = false;
    // Answers to an older request are dropped.
    quint64 m_generation = 0;
    QVBoxLayout *m_layout;
    QWidget *m_content = nullptr;
};
