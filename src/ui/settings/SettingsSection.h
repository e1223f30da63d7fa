#pragma once

#include <QWidget>

class TintedLabel;
class QVBoxLayout;

// One group of a settings form: an optional header, the rows on a rounded card with a
// hairline between them, and an optional footer that explains them.
class SettingsSection : public QWidget
{
    Q_OBJECT

public:
    explicit SettingsSection(const QString &header = QString(), QWidget *parent = nullptr);

    void addRow(QWidget *row);
    // A row of a label on the left and the control on the right.
    QWidget *addLabelledRow(const QString &label, QWidget *control);
    // A row of the control alone, at its own width on the left.
    void addLeadingRow(QWidget *control);
    // Removes and deletes every row.
    void clearRows();
    void setHeader(const QString &header);
    void setFooter(const QString &footer);

    TintedLabel *headerText() const { return m_header; }
    TintedLabel *footerText() const { return m_footer; }

private:
    class Card;

    TintedLabel *m_header;
    Card *m_card;
    TintedLabel *m_footer;
};
