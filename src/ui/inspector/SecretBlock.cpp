/*
 * Builds a secret's block from one optional text: with text, that text monospaced in an inset;
 * without it, a mask row with a Reveal button whose clicks are forwarded as revealRequested. Both
 * forms end with the on-device lock note.
 */
#include "ui/inspector/SecretBlock.h"

#include "ui/inspector/InspectorText.h"
#include "ui/kit/ActionButton.h"
#include "ui/kit/InkLabel.h"
#include "ui/kit/SymbolName.h"
#include "ui/kit/Theme.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

SecretBlock::SecretBlock(const std::optional<QString> &revealedText, bool checking, QWidget *parent)
    : QWidget(parent)
{
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(10);
    // With the text shown, m_reveal stays null, so revealButton() returns null.
    if (revealedText) {
        auto *text = new InkLabel(*revealedText,
                                  Theme::font(Theme::TextStyle::Body, Theme::Design::Monospaced),
                                  Theme::ink, std::nullopt);
        text->setAccessibleName(tr("Hidden clip, shown"));
        column->addWidget(InspectorText::inset(text, Theme::quaternary.withOpacity(0.4), this));
    } else {
        auto *row = new QHBoxLayout;
        row->setSpacing(8);
        QFont maskFont = Theme::font(Theme::TextStyle::Title3);
        // Two absolute pixels between characters spread the mask's dots apart.
        maskFont.setLetterSpacing(QFont::AbsoluteSpacing, 2);
        auto *mask =
            InspectorText::plain(QStringLiteral("•••• •••• ••"), maskFont, Theme::secondary, this);
        mask->setAccessibleName(tr("Hidden"));
        row->addWidget(mask);
        row->addStretch(1);
        m_reveal = new ActionButton(tr("Reveal"), ActionButton::Style::Standard, this);
        // Disabled while checking, so Reveal cannot be pressed again while the owner check is
        // under way.
        m_reveal->setEnabled(!checking);
        connect(m_reveal, &QAbstractButton::clicked, this, &SecretBlock::revealRequested);
        row->addWidget(m_reveal);
        column->addLayout(row);
    }
    column->addWidget(InspectorText::labelled(
        SymbolName("lock"),
        tr("Stays on this device and disappears within the hour. Never uploaded."),
        Theme::font(Theme::TextStyle::Callout), Theme::secondary, this));
}

#include "moc_SecretBlock.cpp"
