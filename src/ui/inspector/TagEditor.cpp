/*
 * Shows a clip's topics as TagChips in a flow layout, ending with an add field. commit and remove
 * change m_tags, rebuild the chips and hand the whole list to save; setTags replaces the list
 * without saving.
 */
#include "ui/inspector/TagEditor.h"

#include "ui/inspector/TagChip.h"
#include "ui/inspector/TagDraft.h"
#include "ui/kit/FlowLayout.h"

#include <QEvent>
#include <QKeyEvent>
#include <QLineEdit>

#include <algorithm>

TagEditor::TagEditor(const QStringList &tags,
                     std::function<void(const std::optional<QStringList> &)> save, QWidget *parent)
    : QWidget(parent)
    , m_tags(tags)
    , m_save(std::move(save))
    , m_flow(new FlowLayout(6, this))
    , m_field(new QLineEdit(this))
{
    m_flow->setContentsMargins(0, 0, 0, 0);
    m_field->setPlaceholderText(tr("Add tag"));
    m_field->setFixedWidth(fieldWidth);
    m_field->setFrame(false);
    m_field->setAccessibleName(tr("Add tag"));
    // A transparent base lets the frameless field sit on the editor's own background.
    QPalette clear = m_field->palette();
    clear.setColor(QPalette::Base, Qt::transparent);
    m_field->setPalette(clear);
    m_field->installEventFilter(this);
    connect(m_field, &QLineEdit::returnPressed, this, [this] {
        commit();
        emit typingDone();
    });
    showChips();
}

void TagEditor::setTags(const QStringList &tags)
{
    // An equal list returns early and keeps the chips as they are.
    if (tags == m_tags)
        return;
    m_tags = tags;
    showChips();
}

void TagEditor::commit()
{
    const QStringList added = TagDraft::added(m_field->text(), m_tags);
    // Cleared even when nothing is new, so typed duplicates just vanish.
    m_field->clear();
    if (added.isEmpty())
        return;
    m_tags.append(added);
    showChips();
    m_save(m_tags);
}

void TagEditor::remove(const QString &tag)
{
    m_tags.removeAll(tag);
    showChips();
    m_save(m_tags);
}

int TagEditor::heightForWidth(int width) const
{
    return m_flow->heightForWidth(width);
}

int TagEditor::lineHeight() const
{
    int height = 0;
    // Counts the field too, so the height is never zero.
    for (int i = 0; i < m_flow->count(); ++i)
        height = std::max(height, m_flow->itemAt(i)->sizeHint().height());
    return height;
}

bool TagEditor::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_field) {
        if (event->type() == QEvent::FocusOut)
            commit();
        if (event->type() == QEvent::ShortcutOverride) {
            auto *key = static_cast<QKeyEvent *>(event);
            // Accepting the override delivers Return to the field as a key press instead of
            // letting a shortcut take it.
            if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter)
                event->accept();
        }
    }
    return QWidget::eventFilter(watched, event);
}

void TagEditor::showChips()
{
    while (m_flow->count() > 0) {
        QLayoutItem *item = m_flow->takeAt(0);
        // The field is only taken out, to be added back after the chips.
        if (item->widget() != m_field) {
            item->widget()->hide();
            item->widget()->setParent(nullptr);
            // Deleted later: remove runs from a chip's own signal, and deleting that chip at once
            // would destroy the sender mid-emit.
            item->widget()->deleteLater();
        }
        delete item;
    }
    for (const QString &tag : std::as_const(m_tags)) {
        auto *chip = new TagChip(tag, this);
        connect(chip, &TagChip::removeRequested, this, &TagEditor::remove);
        m_flow->addWidget(chip);
    }
    m_flow->addWidget(m_field);
    // Chips change the height for a width, so the parent layout must ask again.
    updateGeometry();
}

#include "moc_TagEditor.cpp"
