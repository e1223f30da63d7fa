#include "store/LibraryFile.h"

#include "store/Database.h"

#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// The connection as SQLite opens it, and mapping the file before it is configured, as a
// SQLite built to map by default does.
struct Build
{
    const char *name;
    Database::SetupHook setup;
};

const Build builds[] = {
    {"NotMappingByDefault", &LibraryFile::configure},
    {"MappingByDefault",
     [](Connection &db) {
         db.execute(u"PRAGMA mmap_size = 268435456"_s);
         LibraryFile::configure(db);
     }},
};

void PrintTo(const Build &build, std::ostream *out)
{
    *out << build.name;
}

class LibraryFileRead : public testing::TestWithParam<Build>
{};

// Another program cutting the library file short while a list is being read makes that read
// fail, as a damaged file would; the application goes on.
TEST_P(LibraryFileRead, CutShortDuringAReadFailsTheReadWithoutStoppingTheApplication)
{
    QTemporaryDir folder;
    const QString path = folder.filePath(u"library.sqlite"_s);
    Database::openFile(path, GetParam().setup)->write([](Connection &db) {
        db.execute(u"CREATE TABLE page (body TEXT)"_s);
        for (int page = 0; page < 2000; ++page)
            db.execute(u"INSERT INTO page (body) VALUES (?)"_s, {u"words "_s.repeated(200)});
    });

    const auto database = Database::openFile(path, GetParam().setup);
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

INSTANTIATE_TEST_SUITE_P(Builds, LibraryFileRead, testing::ValuesIn(builds),
                         [](const testing::TestParamInfo<Build> &build) {
                             return std::string(build.param.name);
                         });

} // namespace
