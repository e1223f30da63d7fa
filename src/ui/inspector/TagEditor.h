#pragma once

#include <QStringList>
#include <QWidget>

#include <functional>
#include <optional>

class FlowLayout;
class QLineEdit;

// The topics of a clip as chips that wrap like words, with a field that adds more: commas
// (plain or fullwidth) separate new topics, Return or leaving the field adds them. Every
// change saves the whole list; Return also tells that the typing is done.
class TagEditor : public QWidget
{
    Q_OBJECT

public:
    static constexpr int fieldWidth = 80;

    TagEditor(const QStringList &tags, std::function<void(const std::optional<QStringList> &)> save,
              QWidget *parent = nullptr);

    const QStringList &tags() const { return m_tags; }
    QLineEdit *field() const { return m_field; }
    // The topics as the store holds them now; what the field holds stays.
    void setTags(const QStringList &tags);
    // Adds what the field holds and empties it.
    void commit();
    void remove(const QString &tag);

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    // The height of one line of chips and the field, for a label beside the first.
    int lineHeight() const;

signals:
    // Return added what the field held: the user is done typing here.
    void typingDone();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void showChips();

    QStringList m_tags;
    std::function<void(const std::optional<QStringList> &)> m_save;
    FlowLayout *m_flow;
    QLineEdit *m_field;
};
