#include "capture/CaptureController.h"
#include "clips/Intake.h"
#include "common/Eventually.h"
#include "platform/QtClipboard.h"
#include "store/LibraryFilter.h"
#include "store/LibraryStore.h"
#include "x11/HelperProcess.h"

#include <QLineEdit>
#include <QSettings>
#include <QTemporaryDir>
#include <QVBoxLayout>
#include <QWidget>
#include <QtTest/QTest>

#include <gtest/gtest.h>

#include <memory>
#include <ostream>
#include <vector>

namespace {

// What happens to the clipboard, in order.
enum class Act {
    // The program writes plain text alone, as the welcome's "Copy the link" does.
    UnmarkedWrite,
    // The program writes with its marker, as the library's Copy does.
    MarkedWrite,
    // Another program takes the clipboard.
    OtherCopy,
    // Ctrl+C in a text field of a window of the program.
    FieldCopy,
    // The last copy has become a clip, and a second has passed since it was made.
    SecondLater,
};

struct Step
{
    Act act;
    QString text;
};

struct OwnCopiesRow
{
    const char *name;
    QList<Step> steps;
    // Each a clip exactly once; a write of the program's own read at most once, as two
    // changes inside one read are one change.
    QStringList once;
    QStringList atMostOnce;
};

void PrintTo(const OwnCopiesRow &row, std::ostream *out)
{
    *out << row.name;
}

const QString link = QStringLiteral("https://example.org/wiki/Index_card");
const QString marked = QStringLiteral("put back by the library");

const OwnCopiesRow ownCopiesRows[] = {
    {"unmarked_write_then_another_program_at_once",
     {{Act::UnmarkedWrite, link}, {Act::OtherCopy, "from a terminal"}},
     {"from a terminal"},
     {link}},
    {"unmarked_write_then_another_program_a_second_later",
     {{Act::UnmarkedWrite, link}, {Act::SecondLater, {}}, {Act::OtherCopy, "from a terminal"}},
     {link, "from a terminal"},
     {}},
    {"unmarked_write_then_another_program_twice_in_a_row",
     {{Act::UnmarkedWrite, link},
      {Act::OtherCopy, "first from a terminal"},
      {Act::SecondLater, {}},
      {Act::OtherCopy, "second from a terminal"}},
     {"first from a terminal", "second from a terminal"},
     {link}},
    {"marked_write_then_another_program",
     {{Act::MarkedWrite, marked}, {Act::OtherCopy, "from a terminal"}},
     {"from a terminal"},
     {}},
    {"field_copy_after_a_marked_write",
     {{Act::MarkedWrite, marked}, {Act::FieldCopy, "words in our own field"}},
     {"words in our own field"},
     {}},
    {"field_copy_after_an_unmarked_write",
     {{Act::UnmarkedWrite, link}, {Act::FieldCopy, "words in our own field"}},
     {"words in our own field"},
     {link}},
    {"marked_write_alone", {{Act::MarkedWrite, marked}}, {}, {}},
};

// The program's clipboard, watched by the real capture controller into a library, beside a
// window of the program's with a text field and another program that copies.
class OwnCopiesX11Test : public testing::TestWithParam<OwnCopiesRow>
{
protected:
    OwnCopiesX11Test()
        : store(LibraryStore::openInMemory(folder.path()))
        , capture(clipboard, settings, [] { return QStringLiteral("org.example.Writer"); }, {})
    {
        settings.setValue(CaptureController::introSeenKey, true);
        capture.start(*store, [this](const CopyEvent &event) {
            if (const std::optional<Clip> clip = Intake::clip(event))
                store->ingest(*clip);
        });
        auto *layout = new QVBoxLayout(&window);
        layout->addWidget(field);
        window.show();
    }

    void run(const Step &step)
    {
        switch (step.act) {
        case Act::UnmarkedWrite: {
            ClipboardContent content;
            content.add(ClipboardFormats::plainText, step.text.toUtf8());
            clipboard.write(content);
            break;
        }
        case Act::MarkedWrite:
            PasteboardWatcher::write(clipboard, step.text, std::nullopt);
            break;
        case Act::OtherCopy:
            owners.push_back(std::make_unique<HelperProcess>(
                QStringLiteral(QUILLMOOR_CLIPBOARD_OWNER), QStringList{"text/plain=" + step.text}));
            // Returns once the other program owns the clipboard.
            ASSERT_FALSE(owners.back()->waitForLine(QStringLiteral("copied")).isEmpty());
            break;
        case Act::FieldCopy:
            field->setText(step.text);
            field->selectAll();
            QTest::keyClick(field, Qt::Key_C, Qt::ControlModifier);
            break;
        case Act::SecondLater:
            ASSERT_TRUE(eventually([&] { return texts().contains(lastCopied); }))
                << lastCopied.toStdString() << " never became a clip";
            // What the row is about: a second passes between the two copies.
            QTest::qWait(1'000);
            break;
        }
        if (!step.text.isEmpty())
            lastCopied = step.text;
    }

    QList<Clip> clips() const
    {
        LibraryFilter all;
        all.limit = 1000;
        return store->fetch(all);
    }

    QStringList texts() const
    {
        QStringList texts;
        for (const Clip &clip : clips())
            texts.append(clip.text);
        return texts;
    }

    QTemporaryDir folder;
    QSettings settings{folder.filePath(QStringLiteral("settings.ini")), QSettings::IniFormat};
    std::unique_ptr<LibraryStore> store;
    QtClipboard clipboard;
    CaptureController capture;
    QWidget window;
    QLineEdit *field = new QLineEdit(&window);
    // Each kept until the end: one leaving would be a change of its own.
    std::vector<std::unique_ptr<HelperProcess>> owners;
    QString lastCopied;
};

TEST_P(OwnCopiesX11Test, EveryCopyIsAClipOnceAndNoClipIsTouchedAgain)
{
    const OwnCopiesRow &row = GetParam();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    for (const Step &step : row.steps) {
        SCOPED_TRACE(step.text.toStdString());
        ASSERT_NO_FATAL_FAILURE(run(step));
    }
    // Changes are read in order: once another program's last copy is in, every copy before
    // it has been read as often as it ever will be.
    ASSERT_NO_FATAL_FAILURE(run({Act::OtherCopy, QStringLiteral("sentinel")}));
    ASSERT_TRUE(eventually([&] { return texts().contains(QStringLiteral("sentinel")); }));

    QStringList stored = texts();
    for (const QString &text : row.once)
        EXPECT_EQ(stored.count(text), 1) << text.toStdString();
    for (const QString &text : row.atMostOnce)
        EXPECT_LE(stored.count(text), 1) << text.toStdString();
    stored.removeAll(QStringLiteral("sentinel"));
    for (const QString &text : row.once + row.atMostOnce)
        stored.removeAll(text);
    EXPECT_TRUE(stored.isEmpty()) << "unexpected clips: " << stored.join(", ").toStdString();
    for (const Clip &clip : clips()) {
        EXPECT_EQ(clip.copyCount, 1) << clip.text.toStdString();
        EXPECT_EQ(clip.updatedAt, clip.createdAt) << clip.text.toStdString();
    }
}

INSTANTIATE_TEST_SUITE_P(Rows, OwnCopiesX11Test, testing::ValuesIn(ownCopiesRows),
                         [](const auto &info) { return std::string(info.param.name); });

} // namespace
