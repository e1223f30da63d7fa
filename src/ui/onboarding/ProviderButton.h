#pragma once

#include "api/BrowserSignIn.h"
#include "ui/kit/DynamicColor.h"

#include <QAbstractButton>

// A provider's own sign-in button: its mark and "Continue with …" on the provider's fill,
// 44 px high and at most 375 wide, centred in the width it is given.
class ProviderButton : public QAbstractButton
{
    Q_OBJECT

public:
    static constexpr int height = 44;
    static constexpr int maximumWidth = 375;

    struct Colors
    {
        DynamicColor label;
        DynamicColor fill;
        std::optional<DynamicColor> border;
    };
    static Colors colors(BrowserSignIn::Provider provider);

    ProviderButton(BrowserSignIn::Provider provider, const QString &label,
                   QWidget *parent = nullptr);

    BrowserSignIn::Provider provider() const { return m_provider; }
    // The rounded rectangle that is drawn and takes clicks.
    QRectF capsule() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    bool hitButton(const QPoint &position) const override;
    void changeEvent(QEvent *event) override;

private:
    BrowserSignIn::Provider m_provider;
};
