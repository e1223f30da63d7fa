/*
 * Gathers texts from a widget tree so tests can check wording. everyText reads the root and each
 * descendant by widget kind, and foreignDesktopTexts keeps only the texts that match one pattern.
 */
#pragma once

#include <QAbstractButton>
#include <QAction>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRegularExpression>
#include <QStringList>
#include <QWidget>

// Every text the widget tree shows or tells assistive technology, its actions' included.
inline QStringList everyText(const QWidget &root)
{
    QStringList texts;
    // The root goes first because findChildren returns only descendants, though all of them
    // recursively.
    QList<const QWidget *> widgets{&root};
    for (const QWidget *child : root.findChildren<QWidget *>())
        widgets.append(child);
    for (const QWidget *widget : widgets) {
        texts << widget->toolTip() << widget->accessibleName() << widget->accessibleDescription()
              << widget->windowTitle();
        for (const QAction *action : widget->actions())
            texts << action->text() << action->toolTip();
        if (auto *label = qobject_cast<const QLabel *>(widget))
            texts << label->text();
        if (auto *button = qobject_cast<const QAbstractButton *>(widget))
            texts << button->text();
        if (auto *line = qobject_cast<const QLineEdit *>(widget))
            texts << line->text() << line->placeholderText();
        if (auto *edit = qobject_cast<const QPlainTextEdit *>(widget))
            texts << edit->toPlainText() << edit->placeholderText();
    }
    // Most widgets leave several of these texts empty. Dropping the empty ones means an empty
    // result signals that no widget carried any text.
    texts.removeAll(QString());
    return texts;
}

// The texts that speak of another desktop: its computer, phone, file manager or key symbols.
inline QStringList foreignDesktopTexts(const QWidget &root)
{
    // The pattern is built once, as a static. \b stops the words from matching inside longer
    // words, such as "Mac" in "Machine", whereas the key symbols match anywhere.
    static const QRegularExpression foreign(
        QStringLiteral("\\b(Mac|macOS|iPhone|Finder|Accessibility)\\b|[⌘⌥⌃⇧↩⇥⌫]"));
    // filter keeps each text in which the pattern matches at any position.
    return everyText(root).filter(foreign);
}
