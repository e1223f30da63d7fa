// A window with a text field, standing in for the application the user pastes into.
//
//   test_window [--class INSTANCE,CLASS] [--title TITLE]
//
// Prints "window <X11 window id>" once shown and "text <field text>" at every change.
#include <QApplication>
#include <QLineEdit>
#include <QVBoxLayout>
#include <QWidget>

#include <cstdio>

namespace {

QString optionValue(const QStringList &arguments, const QString &option, const QString &fallback)
{
    const qsizetype index = arguments.indexOf(option);
    return index >= 0 ? arguments.value(index + 1) : fallback;
}

} // namespace

int main(int argc, char **argv)
{
    QStringList arguments;
    for (int index = 1; index < argc; ++index)
        arguments.append(QString::fromLocal8Bit(argv[index]));
    const QStringList wmClass =
        optionValue(arguments, QStringLiteral("--class"), QString()).split(u',');
    const QString title =
        optionValue(arguments, QStringLiteral("--title"), QStringLiteral("PasteTarget"));
    // Qt names the window's class after these: the instance from RESOURCE_NAME, the
    // class from the application name.
    if (wmClass.size() == 2)
        qputenv("RESOURCE_NAME", wmClass.at(0).toLocal8Bit());

    QApplication app(argc, argv);
    if (wmClass.size() == 2)
        QCoreApplication::setApplicationName(wmClass.at(1));

    QWidget window;
    window.setWindowTitle(title);
    auto *field = new QLineEdit(&window);
    auto *layout = new QVBoxLayout(&window);
    layout->addWidget(field);
    window.resize(400, 120);
    QObject::connect(field, &QLineEdit::textChanged, [](const QString &text) {
        std::printf("text %s\n", text.toUtf8().constData());
        std::fflush(stdout);
    });
    window.show();
    field->setFocus();
    std::printf("window %llu\n", static_cast<unsigned long long>(window.winId()));
    std::fflush(stdout);
    return app.exec();
}
