#include "store/LibraryFile.h"

#include "store/Database.h"

#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// Another program cutting the library file short while a list is being read makes that read
// fail, as a damaged file would; the application goes on.
TEST(LibraryFile, CutShortDuringAReadFailsTheReadWithoutStoppingTheApplication)
{
    QTemporaryDir folder;
    const QString path = folder.filePath(u"library.sqlite"_s);
    Database::openFile(path, &LibraryFile::configure)->write([](Connection &db) {
        db.execute(u"CREATE TABLE page (body TEXT)"_s);
        for (int page = 0; page < 2000; ++page)
            db.execute(u"INSERT INTO page (body) VALUES (?)"_s, {u"words "_s.repeated(200)});
    });

    const auto database = Database::openFile(path, &LibraryFile::configure);
    int rowsRead = 0;
    EXPECT_THROW(database->read([&](Connection &db) {
        db.forEachRow(u"SELECT length(body) FROM page"_s, {}, [&](const Row &) {
            if (++rowsRead == 100)
                QFile::resize(path, QFileInfo(path).size() / 2);
        });
    }),
                 DatabaseError);
    EXPECT_GE(rowsRead, 100);
}

} // namespace
