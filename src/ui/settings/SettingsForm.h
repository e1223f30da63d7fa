#pragma once

#include <QWidget>

class SettingsSection;
class QVBoxLayout;

// A settings tab's body: its sections one under the other on the drawer colour.
class SettingsForm : public QWidget
{
    Q_OBJECT

public:
    explicit SettingsForm(QWidget *parent = nullptr);

    void addSection(SettingsSection *section);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QVBoxLayout *m_sections;
};
