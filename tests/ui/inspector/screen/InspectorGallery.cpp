/*
 * Draws inspectors side by side on one sheet, each on a paper widget placed in a grid under its
 * caption, in the light or dark palette. Each entry's clip is shown with its options and then
 * passed to its setup. The sheet is grabbed once, then the code waits until no inspector reports
 * checking, lays it out again and grabs the picture that is checked and saved as a PNG.
 */
#include "InspectorGallery.h"

#include "common/DrawnPicture.h"
#include "common/Eventually.h"
#include "present/InterfaceWords.h"
#include "ui/kit/Theme.h"
#include "ui/kit/ThemeAppearance.h"

#include <QCoreApplication>
#include <QDir>
#include <QGridLayout>
#include <QLabel>
#include <QTranslator>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <algorithm>

namespace {

constexpr int sheetWidth = 420;
constexpr int inset = 20;

} // namespace

QImage InspectorGallery::shoot(const QString &name, Appearance appearance,
                               const QList<Entry> &entries, int columns)
{
    // The pictures show the words a user of this desktop reads, as the application does.
    static QTranslator *const words = installInterfaceWords(*qApp);
    EXPECT_TRUE(words);
    QWidget sheet;
    sheet.setPalette(ThemeAppearance::palette(appearance));
    sheet.setAutoFillBackground(true);
    // The sheet's window colour is the drawer colour, while each paper below takes the paper
    // colour.
    QPalette drawer = sheet.palette();
    drawer.setColor(QPalette::Window, Theme::drawer.resolve(appearance));
    sheet.setPalette(drawer);
    auto *grid = new QGridLayout(&sheet);
    grid->setContentsMargins(16, 16, 16, 16);
    grid->setHorizontalSpacing(16);
    grid->setVerticalSpacing(4);
    for (qsizetype i = 0; i < entries.size(); ++i) {
        const Entry &entry = entries[i];
        auto *paper = new QWidget(&sheet);
        paper->setAutoFillBackground(true);
        QPalette white = ThemeAppearance::palette(appearance);
        white.setColor(QPalette::Window, Theme::paper.resolve(appearance));
        paper->setPalette(white);
        paper->setFixedWidth(sheetWidth);
        auto *column = new QVBoxLayout(paper);
        column->setContentsMargins(inset, inset, inset, inset);
        auto *inspector = new ClipInspector(desk.context, paper);
        column->addWidget(inspector);
        column->addStretch(1);
        inspector->show(entry.clip, entry.options);
        if (entry.setup)
            entry.setup(*inspector);
        auto *caption = new QLabel(entry.caption, &sheet);
        caption->setFont(Theme::font(Theme::TextStyle::Caption));
        // Each entry takes two grid rows, caption over paper: with four columns, entry 5 has its
        // caption at row 2 and its paper at row 3, column 1.
        const int row = int(i / columns) * 2;
        grid->addWidget(caption, row, int(i % columns));
        grid->addWidget(paper, row + 1, int(i % columns), Qt::AlignLeft | Qt::AlignTop);
    }
    sheet.show();
    // A first grab makes the sheet lay out and paint before waiting on the inspectors.
    sheet.grab();
    // A check a setup started (an owner check) has its answer before the picture.
    const QList<ClipInspector *> inspectors = sheet.findChildren<ClipInspector *>();
    EXPECT_TRUE(eventually([&] {
        return std::none_of(inspectors.cbegin(), inspectors.cend(),
                            [](const ClipInspector *inspector) { return inspector->checking(); });
    }));
    QCoreApplication::processEvents();
    // Fits the sheet to its contents after any late size changes.
    sheet.adjustSize();
    const QImage shot = sheet.grab().toImage();
    QDir().mkpath(QStringLiteral(INSPECTOR_PICTURES_DIR));
    const QString file = name + (appearance == Appearance::Dark ? QStringLiteral("-dark.png")
                                                                : QStringLiteral("-light.png"));
    EXPECT_TRUE(isDrawn(shot, sheet.size())) << file.toStdString();
    EXPECT_TRUE(shot.save(QDir(QStringLiteral(INSPECTOR_PICTURES_DIR)).filePath(file)));
    return shot;
}
