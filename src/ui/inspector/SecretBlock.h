#pragma once

#include <QWidget>

#include <optional>

class ActionButton;

// A secret in the detail view: a mask with "Reveal" until the owner check lets the text be
// shown, and the promise that it stays on this device.
class SecretBlock : public QWidget
{
    Q_OBJECT

public:
    // No text: the mask. The text is handed over only once it may be shown.
    SecretBlock(const std::optional<QString> &revealedText, bool checking,
                QWidget *parent = nullptr);

    ActionButton *revealButton() const { return m_reveal; }

signals:
    void revealRequested();

private:
    ActionButton *m_reveal = nullptr;
};
