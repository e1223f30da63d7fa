#pragma once

#include "clips/Clip.h"
#include "present/ClipVerb.h"
#include "ui/inspector/model/ActionChoice.h"

#include <QWidget>

#include <functional>

// The detail view's action buttons: the lead with its title, the others beside it. When
// the row with titles does not fit, the others show their symbols alone.
class ActionRow : public QWidget
{
    Q_OBJECT

public:
    ActionRow(const Clip &clip, const ActionChoice &choice, bool copyOnly,
              std::function<void(const ClipVerb &)> perform, QWidget *parent = nullptr);

    // The form shown: the others with their titles, or their symbols alone.
    bool iconsOnly() const;
    QWidget *wideForm() const { return m_wide; }
    QWidget *narrowForm() const { return m_narrow; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    QWidget *form(bool iconsOnly);
    void choose();

    Clip m_clip;
    ActionChoice m_choice;
    bool m_copyOnly;
    std::function<void(const ClipVerb &)> m_perform;
    QWidget *m_wide;
    QWidget *m_narrow;
};
