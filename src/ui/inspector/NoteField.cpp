/*
 * Lays a note symbol beside a plain-text editor inside a faintly filled rounded box, and watches
 * the editor through an event filter. Return, or leaving the field, calls submit, which asks the
 * NoteBaseline whether the trimmed text differs and only then records and saves it. setStored
 * updates the baseline from outside and replaces the editor's text only when the user had left it
 * alone. The editor's height follows its laid-out lines through documentSizeChanged.
 */
#include "ui/inspector/NoteField.h"

#include "ui/inspector/SymbolTint.h"
#include "ui/kit/SlimScrollBar.h"
#include "ui/kit/SymbolName.h"
#include "ui/kit/Theme.h"

#include <QAbstractTextDocumentLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QTextBlock>

#include <cmath>

namespace {

constexpr int padding = 10;
constexpr int noteSymbolSide = 15;
constexpr qreal noteRadius = 8;

bool isReturn(const QKeyEvent *key)
{
    return key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter;
}

} // namespace

NoteField::NoteField(const QString &note, std::function<void(const QString &)> save,
                     QWidget *parent)
    : QWidget(parent)
    , m_editor(new QPlainTextEdit(this))
    , m_save(std::move(save))
    , m_baseline(note)
{
    // As tall as its lines. Otherwise the editor's expanding policy passes up through every
    // layout that holds the note, and a column with height to spare shares it out to the box,
    // where the editor, fixed to its lines, sits centred below the symbol.
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(padding, padding, padding, padding);
    row->setSpacing(8);
    auto *symbol = new QLabel(this);
    SymbolTint::onLabel(symbol, SymbolName("note.text"), noteSymbolSide, Theme::secondary);
    symbol->setAlignment(Qt::AlignTop);
    row->addWidget(symbol, 0, Qt::AlignTop);
    row->addWidget(m_editor, 1);

    m_editor->setPlainText(note);
    m_editor->setPlaceholderText(tr("Add a note…"));
    m_editor->setFont(Theme::font(Theme::TextStyle::Body));
    m_editor->setFrameShape(QFrame::NoFrame);
    m_editor->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_editor->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    SlimScrollBar::follow(m_editor);
    m_editor->setTabChangesFocus(true);
    // With no document margin, the text lines up with the symbol, and fitHeight's count of line
    // spacings is the whole height.
    m_editor->document()->setDocumentMargin(0);
    QPalette clear = m_editor->palette();
    // A transparent base and no auto-fill let the rounded fill from paintEvent show through the
    // editor.
    clear.setColor(QPalette::Base, Qt::transparent);
    m_editor->setPalette(clear);
    m_editor->viewport()->setAutoFillBackground(false);
    // Key and focus events reach the editor itself, so this filter sees Return, Escape and focus
    // changes.
    m_editor->installEventFilter(this);
    m_editor->setAccessibleName(tr("Note"));
    // Every relayout of the document refits the height, so the field grows and shrinks while the
    // user types.
    connect(m_editor->document()->documentLayout(),
            &QAbstractTextDocumentLayout::documentSizeChanged, this, &NoteField::fitHeight);
    fitHeight();
}

QString NoteField::text() const
{
    return m_editor->toPlainText();
}

void NoteField::submit()
{
    const QString current = text();
    // Example: with "milk" stored and "milk  " in the field, nothing is saved.
    if (!m_baseline.changed(current))
        return;
    // The baseline moves before the save callback runs, so any submit or setStored reached from
    // inside the callback compares against the new note.
    m_baseline.saved(current);
    m_save(current);
}

void NoteField::setStored(const QString &note)
{
    // Example: the field and the store both hold "a", and sync delivers "b". The field was
    // untouched, the baseline becomes "b", the field now differs, so it shows "b". Had the user
    // typed "c", the field would keep "c" and a later submit would compare "c" with "b".
    const bool untouched = !m_baseline.changed(text());
    m_baseline.saved(note);
    // Equal text is not set again, which spares the editor a reset of its contents and cursor.
    if (untouched && m_baseline.changed(text()))
        m_editor->setPlainText(note);
}

void NoteField::fitHeight()
{
    const QFontMetricsF metrics(m_editor->font());
    int lines = 0;
    for (QTextBlock block = m_editor->document()->begin(); block.isValid(); block = block.next())
        lines += std::max(1, block.layout() ? block.layout()->lineCount() : 1);
    lines = std::clamp(lines, 1, mostLines);
    // Example: 3 lines at a spacing of 17.5 px give ceil(52.5) = 53, plus 2, for a height of 55
    // px. Past eight lines the editor's scroll bar takes over.
    m_editor->setFixedHeight(int(std::ceil(lines * metrics.lineSpacing())) + 2);
}

void NoteField::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    // Focus darkens the fill; the FocusIn and FocusOut cases below repaint it.
    const qreal opacity = m_editor->hasFocus() ? 0.06 : 0.03;
    painter.setBrush(Theme::ink.withOpacity(opacity).resolve(this));
    painter.drawRoundedRect(QRectF(rect()), noteRadius, noteRadius);
}

bool NoteField::eventFilter(QObject *watched, QEvent *event)
{
    if (watched != m_editor)
        return QWidget::eventFilter(watched, event);
    switch (event->type()) {
    case QEvent::ShortcutOverride: {
        // Return and Escape belong to the field while it has the keyboard, not to the
        // host's shortcuts.
        auto *key = static_cast<QKeyEvent *>(event);
        if (isReturn(key) || key->key() == Qt::Key_Escape)
            event->accept();
        break;
    }
    case QEvent::KeyPress: {
        auto *key = static_cast<QKeyEvent *>(event);
        // Return without Shift stores the note and is consumed, so the editor never inserts a line
        // for it.
        if (isReturn(key) && !(key->modifiers() & Qt::ShiftModifier)) {
            submit();
            return true;
        }
        if (isReturn(key)) {
            // The break is inserted by hand as a line feed instead of being left to the editor's
            // own handling of Shift+Return.
            m_editor->insertPlainText(QStringLiteral("\n"));
            return true;
        }
        if (key->key() == Qt::Key_Escape) {
            // Dropping focus leads to FocusOut, which stores the note.
            m_editor->clearFocus();
            return true;
        }
        break;
    }
    case QEvent::FocusIn:
        update();
        break;
    case QEvent::FocusOut:
        update();
        // Leaving the field stores any real change.
        submit();
        break;
    default:
        break;
    }
    return QWidget::eventFilter(watched, event);
}

#include "moc_NoteField.cpp"
