#pragma once

#include <QWidget>

// A rounded sheet of paper behind one widget, with room around it.
class PaperPanel : public QWidget
{
    Q_OBJECT

public:
    PaperPanel(QWidget *content, int padding, QWidget *parent = nullptr);

    QWidget *content() const { return m_content; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QWidget *m_content;
};
