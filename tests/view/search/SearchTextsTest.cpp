// The search session's copies of the searched texts must answer exactly as the texts themselves.
#include "view/search/SearchTexts.h"

#include "core/model/Info2Item.h"
#include "core/model/Info2Items.h"
#include "core/model/PassFile.h"
#include "core/model/PswFields.h"
#include "tests/support/ModelItems.h"
#include "view/search/SearchEntryEngine.h"
#include "view/search/SearchWalk.h"

#include <QLocale>

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace sv {
namespace {

// Words in many cases and scripts: characters whose folding differs from their lower case, letters
// outside the basic plane, a zero unit and a lone surrogate.
const std::vector<QString>& Words()
{
    // Built on the first call and shared by all callers. The texts with a zero unit and a lone
    // surrogate come from views with explicit lengths, 8 and 5 units, so that the zero does not
    // cut the text short.
    static const std::vector<QString> words{
        QStringLiteral("Mail"),
        QStringLiteral("BANK"),
        QStringLiteral("straße"),
        QStringLiteral("STRASSE"),
        QStringLiteral("Σίσυφος"),
        QStringLiteral("ΣΊΣΥΦΟΣ"),
        QStringLiteral("İstanbul"),
        QStringLiteral("ıı"),
        QStringLiteral("\u212Aelvin"),
        QStringLiteral("ſecret"),
        QStringLiteral("ǅungla"),
        QStringLiteral("\U00010400\U00010428"),
        QStringLiteral("\U00010428x"),
        QStringLiteral("Ünïcödé"),
        QStringLiteral("日本語"),
        QStringView(u"nul\0here", 8).toString(),
        QStringView(u"\xD800lone", 5).toString(),
        QStringLiteral("pin CODE"),
        QStringLiteral("https://Shop.Example.com/"),
        QStringLiteral("OR"),
        QStringLiteral(""),
    };
    return words;
}

// The seed alone decides the text. With the 21 words, seed 30 takes word 9, then word 4 (30 / 7),
// then the number 4 (30 % 13), giving "ſecret Σίσυφος4". The result is never empty, even when both
// words are, because the blank and the number remain.
QString Phrase(unsigned seed)
{
    const auto& words = Words();
    return words[seed % words.size()] + QLatin1Char(' ') + words[(seed / 7) % words.size()] +
           QString::number(seed % 13);
}

// The items that match, in the order of the search's walk over the entries and the recycle bin.
std::vector<const TInfo2Item*> MatchesIn(const TPassFile& database, const QString& query, TSearchTexts* texts)
{
    // With a null session the engine reads the items' own texts; the tests take that as the right
    // answer.
    const TSearchEntryEngine engine(query, texts);
    std::vector<const TInfo2Item*> found;
    const bool never = false;
    for (const TInfo2Items* items : {&database.Passwords(), &database.TrashCan()})
        WalkSearchItems(*items, never, [&](TInfo2Item& item) {
            // Items are collected by address, so comparing two results checks identity and order,
            // and two entries with equal texts cannot stand in for each other.
            if (engine.IsMatch(item))
                found.push_back(&item);
        });
    return found;
}

// Every item the search walks, the entries and the recycle bin.
void ForEachSearched(TPassFile& database, const std::function<void(TInfo2Item&)>& visit)
{
    const bool never = false;
    for (TInfo2Items* items : {&database.Passwords(), &database.TrashCan()})
        WalkSearchItems(*items, never, visit);
}

// Gives every title storage of its own, so that a mark can be written into it in place.
void OwnTitles(TPassFile& database)
{
    // Building a QString from a pointer and a length copies the characters, while assigning a
    // string would only share them. The explicit length also keeps a title with a zero unit whole.
    // Call this before the session takes its copies, because a title replaced later no longer
    // shares its storage with them.
    ForEachSearched(database, [](TInfo2Item& item) { item.ID = QString(item.ID.constData(), item.ID.size()); });
}

// Writes a mark over the first character of each title in place. A search copy shares the title's
// storage, so it cannot see the mark: an item whose copy is taken after the mark holds the mark, an item
// that keeps its copy does not. The titles are given back when the marks go.
class TitleMarks
{
public:
    TitleMarks(TPassFile& database, char16_t mark) : m_mark(mark)
    {
        ForEachSearched(database, [this](TInfo2Item& item) {
            // There is no first character to write over. Such an item is not recorded, so it does
            // not count later.
            if (item.ID.isEmpty())
                return;
            // The characters of a string literal may lie in read-only memory, where the write
            // below must not go.
            EXPECT_TRUE(item.ID.data_ptr()->isMutable()) << "a title without storage of its own";
            // constData() does not detach. Going through data() would first give a shared title
            // new storage, and the mark would miss the storage that the search copy shares.
            QChar* first = const_cast<QChar*>(item.ID.constData());
            m_marked.emplace_back(&item, *first);
            *first = QChar(m_mark);
        });
    }
    // Writes back in place through the stored item pointers, so the items must still exist:
    // declare the marks after the database, so that they go first.
    ~TitleMarks()
    {
        for (const auto& [item, first] : m_marked)
            *const_cast<QChar*>(item->ID.constData()) = first;
    }
    // A copy would put the characters back when it goes, while the other object still relies on
    // its marks.
    TitleMarks(const TitleMarks&) = delete;
    TitleMarks& operator=(const TitleMarks&) = delete;

    // How many marked items the session's copies show marked: those copied since the marks were written.
    std::size_t CopiedSince(TSearchTexts& texts) const
    {
        // The mark has to be a character that occurs in no searched text, otherwise an old copy
        // would count as a new one. The snowman and umbrella signs used below are not in Words.
        const char16_t needle[] = {m_mark};
        std::size_t copied = 0;
        for (const auto& entry : m_marked)
            copied += texts.Contains(*entry.first, QStringView(needle, 1)) ? 1 : 0;
        return copied;
    }

private:
    char16_t m_mark;
    std::vector<std::pair<TInfo2Item*, QChar>> m_marked;
};

// Folders, entries of several types, links, templates and a recycle bin, with texts drawn from Words.
class VariedDatabase
{
public:
    VariedDatabase()
    {
        unsigned seed = 1;
        // A linear congruential generator with a fixed start, so databases built in one run hold
        // the same texts. Unsigned overflow wraps by definition. The low bits of such a generator
        // repeat quickly, which is why callers shift them away. One call to next() more or less
        // changes everything drawn after it.
        const auto next = [&seed] { return seed = seed * 1103515245u + 12345u; };
        // The second folder lies inside the first, so the slots are filled one after the other.
        // Entries then spread over three levels.
        TInfo2Items* folders[] = {&m_database.Passwords(), nullptr, nullptr};
        folders[1] = &test::AddFolder(m_database.Passwords(), Phrase(next() >> 8))->SubItems();
        folders[2] = &test::AddFolder(*folders[1], Phrase(next() >> 8))->SubItems();
        const TInfoClass types[] = {icPassword, icCustom, icInformation, icCreditCard, icPasskey};
        std::vector<TInfo2Item*> entries;
        for (int k = 0; k < 300; ++k) {
            TInfo2Items& into = *folders[(next() >> 9) % 3];
            TInfo2Item* entry = test::AddEntry(into, Phrase(next() >> 8), types[(next() >> 10) % 5]);
            entry->SetLogin(Phrase(next() >> 8));
            entry->SetURL(Phrase(next() >> 8));
            // The steps of 3, 4 and 5 leave many entries without a comment, category or tags, in
            // changing combinations, so empty texts are searched as well.
            if (k % 3 == 0)
                entry->SetComment(Phrase(next() >> 8));
            if (k % 4 == 0)
                entry->Category = Phrase(next() >> 8);
            if (k % 5 == 0)
                entry->Tags = Phrase(next() >> 8);
            // Extra field names go to password and custom entries, and a first value to
            // information entries, since those are the texts the engine searches for these types.
            if (entry->InfoClass() == icCustom || entry->InfoClass() == icPassword)
                entry->GetFields().Add()->Name = Phrase(next() >> 8);
            if (entry->InfoClass() == icInformation)
                entry->GetFields()[0]->SetValue(Phrase(next() >> 8));
            entry->IsTemplate = k % 17 == 0;
            entries.push_back(entry);
        }
        for (int k = 0; k < 20; ++k) {
            TInfo2Item* link = test::AddEntry(*folders[k % 3], Phrase(next() >> 8));
            link->IsLink = true;
            // Links name their master by fingerprint. The highest index is 19 * 7 = 133, well
            // inside the 300 entries, and each link gets a different master.
            link->LinkedItem = entries[std::size_t(k) * 7]->FingerPrint;
        }
        // Thirty deleted items, six of each type, so results must also come from the recycle bin.
        for (int k = 0; k < 30; ++k) {
            TInfo2Item* gone = test::AddEntry(m_database.TrashCan(), Phrase(next() >> 8), types[k % 5]);
            gone->SetComment(Phrase(next() >> 8));
        }
    }

    std::vector<const TInfo2Item*> Matches(const QString& query, TSearchTexts* texts) const
    {
        return MatchesIn(m_database, query, texts);
    }

    // Public because the tests edit the file directly and hand its address to the session.
    TPassFile m_database;
};

// No expected results stand here: each query is answered once without a session, and that answer
// is the measure. A new query can simply be added. The characters with unusual folding appear in
// several forms, such as "ſ" beside "secret".
const char16_t* const kQueries[] = {u"m",
                                    u"MAIL",
                                    u"mail bank",
                                    u"mail OR bank",
                                    u"NOT bank",
                                    u"bank NOT mail OR ü",
                                    u"STRASSE",
                                    u"straße",
                                    u"SS",
                                    u"ß",
                                    u"σίσυφος",
                                    u"ς",
                                    u"İ",
                                    u"i",
                                    u"ı",
                                    u"I",
                                    u"kelvin",
                                    u"\u212A",
                                    u"k",
                                    u"secret",
                                    u"ſ",
                                    u"ǆ",
                                    u"ǅ",
                                    u"\U00010428",
                                    u"\U00010400",
                                    u"\xD800",
                                    u"ÜNÏ",
                                    u"日本",
                                    u"\"pin code\"",
                                    u"pin",
                                    u"shop.example",
                                    u"HTTPS://",
                                    u"7",
                                    u"\"or\"",
                                    u"OR",
                                    u"type:pass",
                                    u"type:info bank",
                                    u"date:>2000-01-01 mail",
                                    u"x"};

class SessionCopies : public ::testing::TestWithParam<const char16_t*>
{
protected:
    static void SetUpTestSuite() { QLocale::setDefault(QLocale::c()); }
    VariedDatabase database;
    // Declared after the database, whose file it is given by pointer, so it is destroyed first.
    TSearchTexts texts;
};

TEST_P(SessionCopies, FindTheSameItemsInTheSameOrderOnTheFirstAndLaterKeystrokes)
{
    const QString query = QString::fromUtf16(GetParam());
    // Taken without the session, so it leaves no copies behind and the next run really is the
    // first.
    const std::vector<const TInfo2Item*> expected = database.Matches(query, nullptr);
    texts.Reset(&database.m_database, 0);
    EXPECT_EQ(database.Matches(query, &texts), expected) << "first";
    // The second run can answer from the copies that the first one took.
    EXPECT_EQ(database.Matches(query, &texts), expected) << "again";
}

// Taken ahead while the box waits for the first keystroke, a few items at a time, in the search's order.
TEST_P(SessionCopies, FindTheSameItemsInTheSameOrderWhenTakenAheadInSlices)
{
    TPassFile& file = database.m_database;
    // Has to come before the copies are taken, because the marks below are written into storage
    // shared with them.
    OwnTitles(file);
    const QString query = QString::fromUtf16(GetParam());
    const std::vector<const TInfo2Item*> expected = database.Matches(query, nullptr);
    texts.Reset(&file, 0);
    for (TInfo2Items* items : {&file.Passwords(), &file.TrashCan()}) {
        // A cursor keeps its place between steps, so each list gets a new one.
        TSearchWalkCursor cursor;
        // Step hands up to three items to Prepare and returns whether to go on. The work happens
        // in the callback, so the loop body is empty.
        while (cursor.Step(*items, 3, [this](TInfo2Item& item) { texts.Prepare(item); })) {
        }
    }
    {
        // The inner block ends the marks before the comparisons below, so the titles are back as
        // they were. An item that the slices missed would be copied only now, with its mark, and
        // raise the count above 0.
        const TitleMarks marks(file, u'\u2603');
        EXPECT_EQ(marks.CopiedSince(texts), 0U) << "a copy not taken ahead";
    }
    EXPECT_EQ(database.Matches(query, &texts), expected) << "first";
    EXPECT_EQ(database.Matches(query, &texts), expected) << "again";
}

INSTANTIATE_TEST_SUITE_P(Queries, SessionCopies, ::testing::ValuesIn(kQueries));

TEST(SearchTexts, EveryQueryOfOneSessionFindsWhatTheEntriesHold)
{
    // One session asks them all, as a user typing on: a copy taken in part by one query serves the next.
    VariedDatabase database;
    TSearchTexts texts;
    texts.Reset(&database.m_database, 0);
    for (const char16_t* query : kQueries) {
        const QString text = QString::fromUtf16(query);
        // The call without a session does not touch the copies, so the order in which the two
        // sides are evaluated does not matter.
        EXPECT_EQ(database.Matches(text, &texts), database.Matches(text, nullptr)) << text.toStdString();
    }
}

// Long notes fill several blocks of copies, each larger than the one before; every copy stays whole.
TEST(SearchTexts, CopiesOverManyBlocksAnswerAsTheTexts)
{
    QLocale::setDefault(QLocale::c());
    TPassFile database;
    for (int k = 0; k < 40; ++k) {
        TInfo2Item* entry = test::AddEntry(database.Passwords(), QStringLiteral("Entry %1").arg(k));
        // The comments grow from 100000 to 138883 letters before the ending. The ending is
        // "Marker" for every third entry and "Other" for the rest, so a match depends on the very
        // end of each copy.
        entry->SetComment(QString(100000 + 997 * k, QLatin1Char('a')) +
                          (k % 3 == 0 ? QStringLiteral("Marker") : QStringLiteral("Other")) + QString::number(k));
    }
    OwnTitles(database);
    TSearchTexts texts;
    texts.Reset(&database, 0);
    // Each entry is copied once, by the first query, and the later queries copy none again.
    const TitleMarks beforeFirst(database, u'\u2603');
    // Filled after the first query. It remembers the first mark as the character to restore; being
    // declared later it goes first, and beforeFirst then restores the real titles.
    std::optional<TitleMarks> afterFirst;
    // "marker" finds 14 entries and "aaaa" all 40. "other3" finds six: 31, 32, 34, 35, 37 and 38,
    // since 3, 30, 33, 36 and 39 end in "Marker".
    for (const QString& query : {QStringLiteral("marker"), QStringLiteral("other3"), QStringLiteral("aaaa")}) {
        const std::vector<const TInfo2Item*> expected = MatchesIn(database, query, nullptr);
        EXPECT_FALSE(expected.empty()) << query.toStdString();
        EXPECT_EQ(MatchesIn(database, query, &texts), expected) << query.toStdString();
        if (!afterFirst)
            afterFirst.emplace(database, u'\u2602');
    }
    // The two counts belong together: 40 copies hold the first mark, so all were taken by the
    // first query, and none holds the second, so none was taken again.
    EXPECT_EQ(beforeFirst.CopiedSince(texts), 40u);
    EXPECT_EQ(afterFirst->CopiedSince(texts), 0u);
}

TEST(SearchTexts, AnEntryChangedWithinTheSessionIsSearchedInItsNewTexts)
{
    VariedDatabase database;
    TSearchTexts texts;
    texts.Reset(&database.m_database, 0);
    // Shows that the word is nowhere yet and makes the session take its copies, which the change
    // below then outdates.
    ASSERT_TRUE(database.Matches(QStringLiteral("zebra"), &texts).empty());
    TInfo2Item* entry = database.m_database.Passwords()[0];
    // Neither Reset nor Begin follows, so the session has to notice the new text by itself.
    entry->SetLogin(QStringLiteral("ZEBRA crossing"));
    EXPECT_EQ(database.Matches(QStringLiteral("zebra"), &texts), database.Matches(QStringLiteral("zebra"), nullptr));
    // Two empty results would also be equal, so the match itself is checked too.
    EXPECT_FALSE(database.Matches(QStringLiteral("zebra"), &texts).empty());
}

TEST(SearchTexts, FoldsEachCharacterAsTheCaseBlindComparisonDoes)
{
    for (const QString& word : Words())
        for (int k = 0; k < word.size(); ++k) {
            // Takes single UTF-16 units, so the halves of a surrogate pair are folded one by one,
            // as a lone surrogate is.
            const QString one = word.mid(k, 1);
            EXPECT_EQ(FoldSearchText(one).compare(one, Qt::CaseInsensitive), 0) << one.toStdString();
        }
    // An empty needle, one with a zero unit and one outside the basic plane are refused, even
    // where the letter is already lower case. "ß" passes, since it is not spread out to "ss".
    EXPECT_FALSE(IsFoldedNeedle(u""));
    EXPECT_FALSE(IsFoldedNeedle(QStringView(u"a\0b", 3)));
    EXPECT_FALSE(IsFoldedNeedle(u"\U00010428"));
    EXPECT_TRUE(IsFoldedNeedle(u"straße"));
}

// A change made between two keystrokes of one session, and a query that only its result answers.
struct TEditCase
{
    // Becomes part of the test's name, so it must be unique and hold only letters, digits or
    // underscores.
    const char* Name;
    const char16_t* Query;
    // Gives how many items it added or changed.
    std::size_t (*Edit)(TPassFile& database);
};

// Looks at the top list only and skips folders and links, because a link shows its master's texts.
// Gives null if there is none; the edits use the result unchecked and rely on VariedDatabase
// having such an entry at the top.
TInfo2Item* FirstOfType(TPassFile& database, TInfoClass infoClass)
{
    TInfo2Items& top = database.Passwords();
    for (TInfo2Item& item : top)
        if (!item.IsGroup && !item.IsLink && item.InfoClass() == infoClass)
            return &item;
    return nullptr;
}

// Passes over links whose master cannot be found, so that the edit always has a master to change.
TInfo2Item* FirstLink(TPassFile& database)
{
    for (TInfo2Item& item : database.Passwords())
        if (item.IsLink && item.GetMasterItem())
            return &item;
    return nullptr;
}

const TEditCase kEdits[] = {
    {"UserNameSetAnew", u"zebra",
     [](TPassFile& database) -> std::size_t {
         FirstOfType(database, icPassword)->SetLogin(QStringLiteral("ZEBRA crossing"));
         return 1;
     }},
    {"FieldRenamedInPlace", u"okapi",
     [](TPassFile& database) -> std::size_t {
         TInfo2Item* entry = FirstOfType(database, icPassword);
         // Writes to a field that is already there, without a setter of the entry, so the session
         // must notice a changed field name too.
         entry->GetFields()[0]->Name = QStringLiteral("Okapi number");
         return 1;
     }},
    {"InformationTextSetAnew", u"quokka",
     [](TPassFile& database) -> std::size_t {
         FirstOfType(database, icInformation)->GetFields()[0]->SetValue(QStringLiteral("a quokka smiles"));
         return 1;
     }},
    {"MasterOfALinkGetsANewUserName", u"narwhal",
     [](TPassFile& database) -> std::size_t {
         // The master is the one changed entry; the links to it are counted apart, with all other
         // links.
         FirstLink(database)->GetMasterItem()->SetLogin(QStringLiteral("Narwhal"));
         return 1;
     }},
    {"EntryAdded", u"axolotl",
     [](TPassFile& database) -> std::size_t {
         // fromLatin1 builds the title in storage of its own. The entry is added after OwnTitles
         // has run, and TitleMarks must be able to write into it.
         test::AddEntry(database.Passwords(), QString::fromLatin1("Axolotl"))->SetComment(QStringLiteral("pond"));
         return 1;
     }},
    {"EntryDeleted", u"mail",
     [](TPassFile& database) -> std::size_t {
         TInfo2Items& top = database.Passwords();
         // Searches without a session for an entry that "mail" really finds. Deleting any other
         // would leave the result as it was.
         const TSearchEntryEngine engine(QStringLiteral("mail"));
         for (qsizetype k = 0; k < top.Count(); ++k)
             if (!top[k]->IsGroup && !top[k]->IsLink && engine.IsMatch(*top[k])) {
                 top.Delete(k);
                 // Positions shift after the deletion, so the loop must not go on.
                 break;
             }
         // The deleted entry needs no new copy, so nothing counts as changed.
         return 0;
     }},
};

class ChangedWithinTheSession : public ::testing::TestWithParam<TEditCase>
{
protected:
    static void SetUpTestSuite() { QLocale::setDefault(QLocale::c()); }
};

TEST_P(ChangedWithinTheSession, TheSearchSeesTheChange)
{
    VariedDatabase database;
    TPassFile& file = database.m_database;
    TSearchTexts texts;
    texts.Begin(&file, 0);
    const QString query = QString::fromUtf16(GetParam().Query);
    // Also fills the session, so that there are old copies which the edit can outdate.
    ASSERT_EQ(database.Matches(query, &texts), database.Matches(query, nullptr));
    const std::vector<const TInfo2Item*> before = database.Matches(query, nullptr);

    GetParam().Edit(file);
    // The second argument differs from the one given before the edit. The copies of unchanged
    // entries outlive this call, as the next test shows.
    texts.Begin(&file, 1);
    const std::vector<const TInfo2Item*> expected = database.Matches(query, nullptr);
    // Without a visible change the comparisons below would pass even on old copies. After a
    // deletion, the earlier list may hold the address of an item that is gone, so only addresses
    // are compared.
    EXPECT_NE(expected, before) << "the change does not show in the search";
    EXPECT_EQ(database.Matches(query, &texts), expected);
    EXPECT_EQ(database.Matches(query, &texts), expected) << "the keystroke after";
}

TEST_P(ChangedWithinTheSession, OnlyTheChangedEntryAndTheLinksAreTakenAgain)
{
    VariedDatabase database;
    TPassFile& file = database.m_database;
    OwnTitles(file);
    TSearchTexts texts;
    texts.Begin(&file, 0);
    const QString query = QString::fromUtf16(GetParam().Query);
    ASSERT_EQ(database.Matches(query, &texts), database.Matches(query, nullptr));
    std::size_t links = 0;
    ForEachSearched(file, [&links](TInfo2Item& item) { links += item.IsLink ? 1 : 0; });
    ASSERT_GT(links, 0U);

    // The order matters: the edit comes first so that a new entry is marked too, and the marks
    // come before the query so that only copies taken by it show them.
    const std::size_t changed = GetParam().Edit(file);
    texts.Begin(&file, 1);
    const TitleMarks marks(file, u'\u2603');
    database.Matches(query, &texts);
    // A link's texts are its master's, which any change can touch.
    EXPECT_EQ(marks.CopiedSince(texts), changed + links);
}

// Names the tests after the edits instead of numbering them.
INSTANTIATE_TEST_SUITE_P(Edits, ChangedWithinTheSession, ::testing::ValuesIn(kEdits),
                         [](const auto& info) { return std::string(info.param.Name); });

} // namespace
} // namespace sv
