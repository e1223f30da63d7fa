/*
 * These tests cover the search bar's model and its tokens: each token's syntax, label and symbol,
 * equality and hashing, and how free text and tokens join into a query string. They also cover
 * suggestions for the word being typed, choosing a suggestion, restoring text and tokens from a
 * stored query, and describing a stored query in words. The recent-search list is stored in an INI
 * file under "search.recent" and must survive a relaunch. The fixture wires a fake application
 * index into SourceName, which both the model and describe use to name sources. Separate tests
 * check that signals fire only on real changes and that facets load from a LibraryStore.
 */
#include "library/SearchModel.h"

#include "base/SecureRandom.h"
#include "clips/ContentHash.h"
#include "common/QtPrinters.h"
#include "platform/ApplicationIndex.h"
#include "present/SourceName.h"
#include "store/LibraryStore.h"

#include <QFile>
#include <QSettings>
#include <QSignalSpy>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

// Lets gtest print a token in failure messages as its syntax followed by its label in parentheses.
inline void PrintTo(const SearchToken &token, std::ostream *out)
{
    *out << token.syntax().toStdString() << " (" << token.label().toStdString() << ')';
}

namespace {

// Stands in for the platform index. applicationName looks up the fixed table and returns nullopt
// for any unlisted identifier. iconName always returns nullopt.
class NamedApplications : public ApplicationIndex
{
public:
    std::optional<QString> applicationName(const QString &identifier) const override
    {
        const auto found = names.constFind(identifier);
        if (found == names.constEnd())
            return std::nullopt;
        return *found;
    }

    std::optional<QString> iconName(const QString &) const override { return std::nullopt; }

    QHash<QString, QString> names{
        {u"org.gnome.TextEditor"_s, u"Text Editor"_s},
        {u"org.gnome.Terminal"_s, u"Terminal"_s},
        {u"code"_s, u"Visual Editor"_s},
    };
};

class SearchModelTest : public testing::Test
{
protected:
    QTemporaryDir folder;
    QString settingsPath = folder.filePath(u"settings.ini"_s);
    // Declared after settingsPath and before model, because members initialise in order and the
    // model reads these settings.
    std::unique_ptr<QSettings> settings = openSettings();
    NamedApplications applications;
    SourceName sourceNames{&applications};
    std::unique_ptr<SearchModel> model = newModel();

    // Opens a new QSettings on the same INI path, which is how the tests simulate a relaunch.
    std::unique_ptr<QSettings> openSettings() const
    {
        return std::make_unique<QSettings>(settingsPath, QSettings::IniFormat);
    }

    std::unique_ptr<SearchModel> newModel()
    {
        return std::make_unique<SearchModel>(*settings, sourceNames);
    }

    // Reduces the current suggestions to their syntax strings, in order, so whole lists can be
    // compared.
    QStringList suggestedSyntax() const
    {
        QStringList syntax;
        for (const SearchToken &token : model->suggestions())
            syntax.append(token.syntax());
        return syntax;
    }
};

TEST(SearchToken, SyntaxLabelAndSymbolOfEachCase)
{
    struct Row
    {
        SearchToken token;
        QString syntax;
        QString label;
        QString symbol;
    };
    // The tag row shows the two encodings: the space in "to do" becomes "_" in the syntax, while
    // the label keeps the space and gains a leading "#".
    const Row rows[] = {
        {SearchToken::shelf(Collection::Read), u"shelf:read"_s, u"Read"_s, u"book"_s},
        {SearchToken::shelf(Collection::Shop), u"shelf:shop"_s, u"Shopping"_s, u"bag"_s},
        {SearchToken::shelf(Collection::Code), u"shelf:code"_s, u"Code"_s,
         u"chevron.left.forwardslash.chevron.right"_s},
        {SearchToken::kind(KindFilter::Links), u"type:links"_s, u"Links"_s, u"link"_s},
        {SearchToken::kind(KindFilter::Documents), u"type:documents"_s, u"Documents"_s,
         u"doc.text"_s},
        {SearchToken::from(u"org.mozilla.firefox"_s, u"Firefox"_s), u"from:org.mozilla.firefox"_s,
         u"Firefox"_s, u"app"_s},
        {SearchToken::tag(u"to do"_s), u"tag:to_do"_s, u"#to do"_s, u"number"_s},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.syntax.toStdString());
        EXPECT_EQ(row.token.syntax(), row.syntax);
        // The id is checked to be the same string as the syntax.
        EXPECT_EQ(row.token.id(), row.syntax);
        EXPECT_EQ(row.token.label(), row.label);
        EXPECT_EQ(row.token.symbol(), row.symbol);
    }
}

TEST(SearchToken, EqualityAndHashFollowCaseAndPayload)
{
    const SearchToken firefox = SearchToken::from(u"org.mozilla.firefox"_s, u"Firefox"_s);
    EXPECT_EQ(firefox, SearchToken::from(u"org.mozilla.firefox"_s, u"Firefox"_s));
    // Equal tokens must hash alike under the same seed; 7 is just an arbitrary shared seed.
    EXPECT_EQ(qHash(firefox, 7),
              qHash(SearchToken::from(u"org.mozilla.firefox"_s, u"Firefox"_s), 7));
    // Same identifier, another name: not the same token.
    EXPECT_NE(firefox, SearchToken::from(u"org.mozilla.firefox"_s, u"Firefox Web Browser"_s));
    // Same raw value, another case.
    EXPECT_NE(SearchToken::shelf(Collection::Code), SearchToken::kind(KindFilter::Code));
    EXPECT_NE(SearchToken::tag(u"code"_s), SearchToken::kind(KindFilter::Code));
    EXPECT_EQ(SearchToken::tag(u"a b"_s), SearchToken::tag(u"a b"_s));

    const QSet<SearchToken> set{SearchToken::shelf(Collection::Code),
                                SearchToken::kind(KindFilter::Code),
                                SearchToken::shelf(Collection::Code)};
    // Three insertions, but the two shelf tokens are equal, so the set holds 2.
    EXPECT_EQ(set.size(), 2);
}

TEST_F(SearchModelTest, QueryJoinsTextAndTokensAndTrimsBlanks)
{
    struct Row
    {
        QString text;
        QList<SearchToken> tokens;
        QString query;
    };
    // The rows show the trimming rules. Spaces and tabs at the ends are dropped, but a trailing
    // newline stays. Inner runs of spaces are kept. No text and no tokens gives a null string.
    // Tokens follow the text, one space apart, in the order given.
    const Row rows[] = {
        {u"notes"_s,
         {SearchToken::shelf(Collection::Read), SearchToken::tag(u"to do"_s)},
         u"notes shelf:read tag:to_do"_s},
        {QString(), {SearchToken::kind(KindFilter::Links)}, u"type:links"_s},
        {u" \tnotes  "_s, {}, u"notes"_s},
        {u"notes\n"_s, {}, u"notes\n"_s},
        {QString(), {}, QString()},
        {u"a  b"_s, {SearchToken::tag(u"x"_s)}, u"a  b tag:x"_s},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.query.toStdString());
        // The one model is reused across rows, and each row sets both text and tokens, so nothing
        // carries over.
        model->setText(row.text);
        model->setTokens(row.tokens);
        EXPECT_EQ(model->query(), row.query);
    }
}

TEST_F(SearchModelTest, SuggestsForTheTypedWord)
{
    model->setFacets(
        {.tags = {u"code review"_s, u"colour"_s, u"recipes"_s},
         .sources = {u"org.gnome.TextEditor"_s, u"org.gnome.Terminal"_s, u"unnamed"_s}});
    struct Row
    {
        QString text;
        QStringList suggested;
    };
    // Matching ignores case, so "CO" matches like "co". The rows show shelf, kind, source and tag
    // matches in that order. A word may match a token's label, its raw value or an alias word.
    const Row rows[] = {
        // The kind group Code repeats the shelf's label.
        {u"co"_s, {u"shelf:code"_s, u"type:colours"_s, u"tag:code_review"_s, u"tag:colour"_s}},
        {u"CO"_s, {u"shelf:code"_s, u"type:colours"_s, u"tag:code_review"_s, u"tag:colour"_s}},
        // A trailing space does not end the word; a later word of a name matches.
        {u"x ed "_s, {u"from:org.gnome.TextEditor"_s}},
        {u"review"_s, {u"tag:code_review"_s}},
        // Display name, raw value and alias word.
        {u"shopping"_s, {u"shelf:shop"_s}},
        {u"shop"_s, {u"shelf:shop"_s}},
        {u"技能"_s, {u"shelf:skills"_s}},
        {u"doc"_s, {u"type:documents"_s}},
        {u"ter"_s, {u"from:org.gnome.Terminal"_s}},
        {u"unnamed"_s, {}},
        {u"zzz"_s, {}},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.text.toStdString());
        model->setText(row.text);
        EXPECT_EQ(suggestedSyntax(), row.suggested);
    }
}

// Once shelf:code is chosen it is no longer offered, and type:code, hidden before by the same
// label, now appears. No facets are set here, so only kinds match "co".
TEST_F(SearchModelTest, ChosenTokensAreNotSuggestedAndBlockNoLabel)
{
    model->setText(u"co"_s);
    model->setTokens({SearchToken::shelf(Collection::Code)});
    EXPECT_EQ(suggestedSyntax(), (QStringList{u"type:code"_s, u"type:colours"_s}));
}

// With an empty or blank word the model offers the six kind groups, then four sources and six
// tags. With 6 sources and 9 tags, the "unnamed" source is not among the four shown.
TEST_F(SearchModelTest, EmptyWordSuggestsPrimaryGroupsAndFewFacets)
{
    QStringList tags;
    for (int i = 0; i < 9; ++i)
        tags.append(u"tag%1"_s.arg(i));
    model->setFacets({.tags = tags,
                      .sources = {u"unnamed"_s, u"org.gnome.TextEditor"_s, u"org.gnome.Terminal"_s,
                                  u"code"_s, u"org.example.Fifth"_s, u"org.example.Sixth"_s}});
    for (const QString &text : {QString(), u"  "_s}) {
        model->setText(text);
        EXPECT_EQ(suggestedSyntax(),
                  (QStringList{u"type:links"_s, u"type:images"_s, u"type:files"_s, u"type:code"_s,
                               u"type:text"_s, u"type:colours"_s, u"from:org.gnome.TextEditor"_s,
                               u"from:org.gnome.Terminal"_s, u"from:code"_s,
                               u"from:org.example.Fifth"_s, u"tag:tag0"_s, u"tag:tag1"_s,
                               u"tag:tag2"_s, u"tag:tag3"_s, u"tag:tag4"_s, u"tag:tag5"_s}));
    }
}

// Twelve tags all start with "t". Shelf tools and kind text come first, and the cap of 8 leaves
// room for six tags, starting at t0.
TEST_F(SearchModelTest, TypedWordKeepsAtMostEight)
{
    QStringList tags;
    for (int i = 0; i < 12; ++i)
        tags.append(u"t%1"_s.arg(i));
    model->setFacets({.tags = tags, .sources = {}});
    model->setText(u"t"_s);
    const QStringList suggested = suggestedSyntax();
    ASSERT_EQ(suggested.size(), 8);
    EXPECT_EQ(suggested.first(), u"shelf:tools"_s);
    EXPECT_EQ(suggested.at(1), u"type:text"_s);
    EXPECT_EQ(suggested.at(2), u"tag:t0"_s);
}

TEST_F(SearchModelTest, ChoosingReplacesTheTypedWord)
{
    struct Row
    {
        QString text;
        QString after;
    };
    // The rows show that choosing drops the last word and rejoins the rest with single spaces. A
    // trailing blank leaves the words in place and is only trimmed. The chosen token is added
    // after the existing ones.
    const Row rows[] = {
        {u"notes co"_s, u"notes"_s}, {u"notes  more   co"_s, u"notes more"_s},
        {u"co"_s, QString()},        {u"notes co "_s, u"notes co"_s},
        {QString(), QString()},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.text.toStdString());
        model->setTokens({SearchToken::tag(u"x"_s)});
        model->setText(row.text);
        model->choose(SearchToken::shelf(Collection::Code));
        EXPECT_EQ(model->text(), row.after);
        EXPECT_EQ(model->tokens(),
                  (QList{SearchToken::tag(u"x"_s), SearchToken::shelf(Collection::Code)}));
    }
}

TEST_F(SearchModelTest, RestoresTextAndTokensInFixedOrder)
{
    struct Row
    {
        QString query;
        QString text;
        QList<SearchToken> tokens;
    };
    // Tokens come back in a fixed order, shelf then kind then source then tag, whatever order the
    // query lists them. The source name comes from the index, or falls back to the identifier.
    // "yesterday" is not kept in the text, and runs of spaces collapse.
    const Row rows[] = {
        {u"tag:to_do notes from:org.gnome.Terminal type:links shelf:read"_s,
         u"notes"_s,
         {SearchToken::shelf(Collection::Read), SearchToken::kind(KindFilter::Links),
          SearchToken::from(u"org.gnome.Terminal"_s, u"Terminal"_s), SearchToken::tag(u"to do"_s)}},
        {u"notes yesterday"_s, u"notes"_s, {}},
        {u"from:nameless"_s, QString(), {SearchToken::from(u"nameless"_s, u"nameless"_s)}},
        {u"plain   words"_s, u"plain words"_s, {}},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.query.toStdString());
        // Old text and a shop token are set first, so the test shows that restore replaces them
        // rather than merging.
        model->setText(u"old"_s);
        model->setTokens({SearchToken::shelf(Collection::Shop)});
        model->restore(row.query);
        EXPECT_EQ(model->text(), row.text);
        EXPECT_EQ(model->tokens(), row.tokens);
    }
}

TEST_F(SearchModelTest, RestoringWhatWasChosenGivesTheSameQuery)
{
    model->setText(u"notes"_s);
    model->setTokens({SearchToken::shelf(Collection::Read), SearchToken::tag(u"to do"_s)});
    // Restoring an empty model from its own query must rebuild the same string.
    const QString query = model->query();
    model->setText(QString());
    model->setTokens({});
    model->restore(query);
    EXPECT_EQ(model->query(), query);
}

TEST_F(SearchModelTest, DescribesAStoredQueryInWords)
{
    // Labels come in the fixed token order, joined by " · ", with the free text last in curly
    // quotes. "yesterday" and "last week" appear unquoted.
    const std::pair<QString, QString> rows[] = {
        {u"shelf:read notes"_s, u"Read · “notes”"_s},
        {u"notes tag:to_do type:images from:org.gnome.Terminal shelf:code"_s,
         u"Code · Images · Terminal · #to do · “notes”"_s},
        {u"from:nameless"_s, u"nameless"_s},
        {u"yesterday"_s, u"yesterday"_s},
        {u"last week"_s, u"last week"_s},
        {u"plain"_s, u"“plain”"_s},
    };
    for (const auto &[query, words] : rows) {
        SCOPED_TRACE(query.toStdString());
        EXPECT_EQ(SearchModel::describe(query, sourceNames), words);
    }
}

TEST_F(SearchModelTest, RememberMovesToTheFrontAndKeepsEight)
{
    // Nine searches are remembered and only the newest eight are kept, newest first, so "search 1"
    // falls off.
    for (int i = 1; i <= 9; ++i) {
        model->setText(u"search %1"_s.arg(i));
        model->remember();
    }
    ASSERT_EQ(model->recent().size(), 8);
    EXPECT_EQ(model->recent().first(), u"search 9"_s);
    EXPECT_EQ(model->recent().last(), u"search 2"_s);

    // Remembering "search 7" again moves it to the front instead of adding a second entry, so the
    // size stays 8.
    model->setText(u"search 7"_s);
    model->remember();
    EXPECT_EQ(model->recent().size(), 8);
    EXPECT_EQ(model->recent().mid(0, 4),
              (QStringList{u"search 7"_s, u"search 9"_s, u"search 8"_s, u"search 6"_s}));
}

TEST_F(SearchModelTest, RecentSearchesSurviveARelaunch)
{
    model->setText(u"notes"_s);
    model->setTokens({SearchToken::kind(KindFilter::Links)});
    model->remember();
    // The file is synced before it is reopened, so the new QSettings reads what the old one wrote.
    settings->sync();

    settings = openSettings();
    model = newModel();
    // The stored entry is the whole query, so the chosen token comes back as part of the string.
    EXPECT_EQ(model->recent(), QStringList{u"notes type:links"_s});

    model->setText(u"second"_s);
    model->setTokens({});
    model->remember();
    settings->sync();
    settings = openSettings();
    model = newModel();
    EXPECT_EQ(model->recent(), (QStringList{u"second"_s, u"notes type:links"_s}));
}

TEST_F(SearchModelTest, EmptyQueryIsNotRemembered)
{
    // Only blanks make an empty query. Remembering it changes nothing: no entry, no signal and no
    // key written.
    model->setText(u" \t "_s);
    QSignalSpy recentChanged(model.get(), &SearchModel::recentChanged);
    model->remember();
    EXPECT_TRUE(model->recent().isEmpty());
    EXPECT_EQ(recentChanged.count(), 0);
    EXPECT_FALSE(settings->contains(u"search.recent"_s));
}

TEST_F(SearchModelTest, MoreThanEightStoredAreAllShownUntilTheNextRemember)
{
    QStringList stored;
    for (int i = 0; i < 11; ++i)
        stored.append(u"q%1"_s.arg(i));
    // Eleven entries are written directly, more than remember would ever keep.
    settings->setValue(u"search.recent"_s, stored);
    model = newModel();
    EXPECT_EQ(model->recent(), stored);

    model->setText(u"q3"_s);
    model->remember();
    // Remembering q3 moves it to the front and cuts the list to 8, so q8 to q10 go. The stored
    // value is rewritten to match.
    EXPECT_EQ(model->recent(), (QStringList{u"q3"_s, u"q0"_s, u"q1"_s, u"q2"_s, u"q4"_s, u"q5"_s,
                                            u"q6"_s, u"q7"_s}));
    EXPECT_EQ(settings->value(u"search.recent"_s).toStringList(), model->recent());
}

TEST_F(SearchModelTest, StoredValueThatIsNotAStringArrayReadsAsEmpty)
{
    // A number and a list that holds a non-string both read as no recent searches.
    const QVariant values[] = {QVariant(42), QVariant(QVariantList{u"a"_s, 3})};
    for (const QVariant &value : values) {
        settings->setValue(u"search.recent"_s, value);
        EXPECT_TRUE(newModel()->recent().isEmpty());
    }
}

TEST_F(SearchModelTest, ClearingRecentRemovesTheKey)
{
    model->setText(u"notes"_s);
    model->remember();
    // Clearing removes the settings key itself, not just its contents.
    model->clearRecent();
    EXPECT_TRUE(model->recent().isEmpty());
    EXPECT_FALSE(settings->contains(u"search.recent"_s));
}

TEST_F(SearchModelTest, NotifiesOnlyWhenAValueChanges)
{
    QSignalSpy text(model.get(), &SearchModel::textChanged);
    QSignalSpy tokens(model.get(), &SearchModel::tokensChanged);
    QSignalSpy facets(model.get(), &SearchModel::facetsChanged);
    QSignalSpy recent(model.get(), &SearchModel::recentChanged);
    QSignalSpy query(model.get(), &SearchModel::queryChanged);

    model->setText(u"a"_s);
    model->setText(u"a"_s);
    model->setTokens({SearchToken::tag(u"t"_s)});
    model->setTokens({SearchToken::tag(u"t"_s)});
    model->setFacets({.tags = {u"t"_s}, .sources = {}});
    model->setFacets({.tags = {u"t"_s}, .sources = {}});
    model->setRecent({u"r"_s});
    model->setRecent({u"r"_s});
    EXPECT_EQ(text.count(), 1);
    EXPECT_EQ(tokens.count(), 1);
    EXPECT_EQ(facets.count(), 1);
    EXPECT_EQ(recent.count(), 1);
    // The query changes once for the text and once for the tokens. Facets and recent searches do
    // not change it.
    EXPECT_EQ(query.count(), 2);

    // Restoring what is already there changes nothing.
    model->restore(model->query());
    EXPECT_EQ(text.count(), 1);
    EXPECT_EQ(tokens.count(), 1);
    EXPECT_EQ(query.count(), 2);

    // Choosing changes the query once.
    model->choose(SearchToken::kind(KindFilter::Links));
    // The typed "a" is dropped and a token is added, yet queryChanged fires only once.
    EXPECT_EQ(query.count(), 3);
}

TEST_F(SearchModelTest, LoadsFacetsFromTheStore)
{
    // Facets are built from the stored clips' sources and tags, so three text clips are ingested
    // with overlapping values.
    auto store = LibraryStore::openInMemory(folder.filePath(u"images"_s));
    const auto add = [&](const QString &text, const QString &source, const QStringList &tags) {
        store->ingest(Clip{.id = SecureRandom::uuid(),
                           .createdAt = QDateTime::currentDateTimeUtc(),
                           .kind = ClipKind::Text,
                           .text = text,
                           .contentHash = ContentHash::ofText(text),
                           .sourceApp = source,
                           .tags = tags});
    };
    add(u"one"_s, u"org.gnome.Terminal"_s, {u"shell"_s});
    add(u"two"_s, u"org.gnome.Terminal"_s, {u"shell"_s, u"notes"_s});
    add(u"three"_s, u"org.gnome.TextEditor"_s, {u"notes"_s, u"shell"_s});

    QSignalSpy facets(model.get(), &SearchModel::facetsChanged);
    model->loadFacets(*store);
    EXPECT_EQ(model->facets().sources,
              (QStringList{u"org.gnome.Terminal"_s, u"org.gnome.TextEditor"_s}));
    // Both lists hold each value once. A second load of the same data must not emit facetsChanged
    // again.
    EXPECT_EQ(model->facets().tags, (QStringList{u"shell"_s, u"notes"_s}));
    model->loadFacets(*store);
    EXPECT_EQ(facets.count(), 1);

    model->setText(u"te"_s);
    // "te" matches kind text, and each source through a word of its application name.
    EXPECT_EQ(suggestedSyntax(), (QStringList{u"type:text"_s, u"from:org.gnome.Terminal"_s,
                                              u"from:org.gnome.TextEditor"_s}));
}

TEST_F(SearchModelTest, AFailingStoreLeavesTheFacetsAsTheyWere)
{
    const QString path = folder.filePath(u"library.sqlite"_s);
    auto store = LibraryStore::openFile(path, folder.filePath(u"images"_s));
    ASSERT_TRUE(store);
    const SearchModel::Facets previous{.tags = {u"shell"_s}, .sources = {u"org.gnome.Terminal"_s}};
    model->setFacets(previous);

    // Whatever wrote over the file, it is no database any more.
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    // 8192 bytes of 'x' overwrite the database file, so the next read by the open store fails.
    file.write(QByteArray(8192, 'x'));
    file.close();

    QSignalSpy facets(model.get(), &SearchModel::facetsChanged);
    model->loadFacets(*store);
    // A failed load must leave the facets exactly as they were and emit nothing.
    EXPECT_EQ(model->facets(), previous);
    EXPECT_EQ(facets.count(), 0);
}

} // namespace
