/*
 * Stacks sections at the top of a vertical layout on the drawer colour.
 */
#include "ui/settings/SettingsForm.h"

#include "ui/kit/Theme.h"
#include "ui/settings/SettingsSection.h"

#include <QPainter>
#include <QVBoxLayout>

SettingsForm::SettingsForm(QWidget *parent)
    : QWidget(parent)
    , m_sections(new QVBoxLayout(this))
{
    m_sections->setContentsMargins(20, 18, 20, 20);
    m_sections->setSpacing(18);
    m_sections->addStretch(1);
}

void SettingsForm::addSection(SettingsSection *section)
{
    // Inserting before the last item keeps the stretch below every section: with two sections
    // count() is 3, so the third goes in at 2.
    m_sections->insertWidget(m_sections->count() - 1, section);
}

void SettingsForm::paintEvent(QPaintEvent *)
{
    QPainter(this).fillRect(rect(), Theme::drawer.resolve(this));
}

#include "moc_SettingsForm.cpp"
