#include "ui/cards/LinkDocument.h"

#include <gtest/gtest.h>

namespace {

struct LinkDocumentCase
{
    const char *text;
    std::optional<LinkDocument> document;
};

LinkDocument document(const char *name, const char *ext, const char *host)
{
    return {QString::fromUtf8(name), QString::fromUtf8(ext), QString::fromUtf8(host)};
}

TEST(LinkDocument, NamesOfficeDocumentsAndArchivesByTheirFirstLine)
{
    // The accepted cases show percent-decoding, the query and fragment dropped, leading space
    // trimmed, and undecodable escapes kept as written. A document is refused when the address is
    // a file or bare host, has no name before the extension, sits on a later line, or ends in an
    // extension outside the list, so .tar.gz and .pdf.html fail.
    const LinkDocumentCase cases[] = {
        {"https://example.com/files/Annual%20Report.PDF",
         document("Annual Report.PDF", "pdf", "example.com")},
        {"https://www.files.www.example.com/q3.xlsx",
         document("q3.xlsx", "xlsx", "files.example.com")},
        {"https://example.com/export.csv?download=1#top",
         document("export.csv", "csv", "example.com")},
        {"  https://example.com/Caf%C3%A9.key\nsecond line",
         document("Café.key", "key", "example.com")},
        {"https://example.com/bad%FF%FEname.zip",
         document("bad%FF%FEname.zip", "zip", "example.com")},
        {"https://example.com/page\nhttps://example.com/a.pdf", std::nullopt},
        {"https://example.com/archive.tar.gz", std::nullopt},
        {"https://example.com/files/", std::nullopt},
        {"https://example.com/.pdf", std::nullopt},
        {"https://example.com/report.pdf.html", std::nullopt},
        {"example.com/a.pdf", std::nullopt},
        {"file:///home/ada/a.pdf", std::nullopt},
        {"", std::nullopt},
    };
    for (const LinkDocumentCase &c : cases)
        EXPECT_EQ(LinkDocument::of(QString::fromUtf8(c.text)), c.document) << c.text;
}

// Upper-casing each address shows that the twelve extensions match in any letter case.
TEST(LinkDocument, KnowsTwelveExtensions)
{
    EXPECT_EQ(LinkDocument::extensions().size(), 12);
    for (const char *ext : {"pdf", "doc", "docx", "xls", "xlsx", "ppt", "pptx", "key", "pages",
                            "numbers", "zip", "csv"}) {
        const QString address = QStringLiteral("https://example.com/a.") + QString::fromUtf8(ext);
        EXPECT_TRUE(LinkDocument::of(address.toUpper())) << ext;
    }
}

} // namespace
