#pragma once

#include "ui/screenparts/PermissionStatus.h"

#include <QPointer>
#include <QWidget>

class QHBoxLayout;
class TintedLabel;

// One permission: a coloured dot, the title with its state, a detail that wraps, and the
// one control that helps the user allow it, shown only while the state leaves something
// to do. One element for assistive technology, read as title, state and detail.
class PermissionRow : public QWidget
{
    Q_OBJECT

public:
    PermissionRow(const QString &title, const QString &detail, QWidget *parent = nullptr);

    PermissionStatus::State state() const { return m_state; }
    void setState(PermissionStatus::State state);
    void setDetail(const QString &detail);
    // The row takes the control; none removes the current one.
    void setAction(QWidget *control);
    QWidget *action() const { return m_action; }
    // Whether the control shows.
    bool offersAction() const;

    QString stateText() const;
    QString detailText() const;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void follow();

    PermissionStatus::State m_state = PermissionStatus::State::Pending;
    TintedLabel *m_title;
    TintedLabel *m_stateLabel;
    TintedLabel *m_detail;
    QPointer<QWidget> m_action;
    QHBoxLayout *m_row;
};
