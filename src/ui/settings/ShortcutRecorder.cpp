/*
 * Shows a ShortcutRecording as a button, a reset button and a problem line, and feeds it key
 * presses. The buttons call toggle and reset on the model, and each changed signal updates the
 * widgets in refresh. refresh also installs this widget as an application-wide event filter while
 * the model records and removes it otherwise. The filter turns each key press into a
 * KeyPressReader reading and passes Escape or a key on to the model. Hiding or destroying the
 * widget ends the listening.
 */
#include "ui/settings/ShortcutRecorder.h"

#include "ui/kit/Symbols.h"
#include "ui/kit/Theme.h"
#include "ui/kit/TintedLabel.h"
#include "ui/settings/ShortcutButton.h"
#include "ui/settings/model/ShortcutRecording.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QPushButton>
#include <QVBoxLayout>

ShortcutRecorder::ShortcutRecorder(ShortcutRecording &recording, KeyPressReader reader,
                                   QWidget *parent)
    : QWidget(parent)
    , m_recording(recording)
    , m_reader(std::move(reader))
    , m_reset(new QPushButton(tr("Reset"), this))
    , m_button(new ShortcutButton(this))
    , m_problem(
          new TintedLabel(QString(), Theme::font(Theme::TextStyle::Caption), Theme::due, this))
{
    m_reset->setFlat(true);
    m_reset->setCursor(Qt::PointingHandCursor);
    m_reset->setFont(Theme::font(Theme::TextStyle::Callout));
    m_button->setMinimumWidth(150);
    m_problem->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    auto *row = new QHBoxLayout;
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(8);
    row->addStretch(1);
    row->addWidget(m_reset);
    row->addWidget(m_button);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(4);
    layout->addLayout(row);
    layout->addWidget(m_problem);
    connect(m_button, &QPushButton::clicked, &m_recording, &ShortcutRecording::toggle);
    connect(m_reset, &QPushButton::clicked, &m_recording, &ShortcutRecording::reset);
    connect(&m_recording, &ShortcutRecording::changed, this, &ShortcutRecorder::refresh);
    // Sets the first state, and starts listening if the model is already recording.
    refresh();
}

ShortcutRecorder::~ShortcutRecorder()
{
    // The filter sits on the application, so it has to be removed before this object is gone.
    listen(false);
}

void ShortcutRecorder::refresh()
{
    m_button->setText(m_recording.title());
    // The icon is tinted with the palette colour of the moment, which is why a palette change
    // calls refresh again.
    m_button->setIcon(QIcon(Symbols::pixmap(QStringLiteral("keyboard"), 16,
                                            Theme::ink2.resolve(this), devicePixelRatioF())));
    m_button->setDown(m_recording.isRecording());
    m_reset->setVisible(m_recording.canReset());
    m_problem->setText(m_recording.problem());
    m_problem->setVisible(!m_recording.problem().isEmpty());
    listen(m_recording.isRecording());
}

void ShortcutRecorder::listen(bool on)
{
    // The flag keeps installs and removals paired when refresh runs repeatedly in the same state.
    if (on == m_listening)
        return;
    m_listening = on;
    if (on)
        qApp->installEventFilter(this);
    else
        qApp->removeEventFilter(this);
}

bool ShortcutRecorder::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::ShortcutOverride) {
        // Accepted, the key comes as a press instead of firing a shortcut.
        event->accept();
        // Returning true also keeps the override event from reaching the focused widget.
        return true;
    }
    if (event->type() != QEvent::KeyPress)
        return QWidget::eventFilter(watched, event);
    const auto &press = static_cast<const QKeyEvent &>(*event);
    const KeyPressReader::Reading reading = m_reader.read(press);
    if (reading.kind == KeyPressReader::Kind::Escape)
        m_recording.stop();
    else if (reading.kind == KeyPressReader::Kind::Key)
        m_recording.press(reading.press);
    // Every key press is swallowed while recording, modifier-only ones included, so no other
    // widget acts on it.
    return true;
}

void ShortcutRecorder::hideEvent(QHideEvent *event)
{
    QWidget::hideEvent(event);
    // Stopping emits changed, and the refresh that follows removes the filter, so a hidden page
    // keeps no hold on the keyboard.
    m_recording.stop();
}

void ShortcutRecorder::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::PaletteChange)
        refresh();
}

#include "moc_ShortcutRecorder.cpp"
