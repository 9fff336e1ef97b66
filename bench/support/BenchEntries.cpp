/*
 * Makes repeatable password entries in nested groups from a seed and puts them into a database.
 * MakeBenchEntries first plans the names of groups and titles, then fills a tree of plain structs;
 * AddBenchEntries walks that tree and creates the model's folders and entries. All values of one
 * tree come from a single TReferenceRandom, so the order of the draws is part of the result: a
 * draw added, dropped or moved changes everything after it. AddLongNoteEntries is a path of its
 * own, with its own generator and fixed seed.
 */
#include "bench/support/BenchEntries.h"

#include "core/common/DateTimes.h"
#include "core/model/Info2Item.h"
#include "core/model/Info2Items.h"
#include "core/model/PassFile.h"
#include "core/model/PswFields.h"

#include <QByteArray>
#include <QDateTime>
#include <QStringList>

#include <algorithm>
#include <bit>
#include <cmath>
#include <map>
#include <optional>

namespace sv::bench {
namespace {

using namespace Qt::StringLiterals;

// Each name is a single word, because Entry takes the title up to the first space as the service
// in the web address. The length and order of this table and of the others drawn from decide what
// a seed yields.
const std::array kServices{
    u"Acorn"_s,   u"Aether"_s,  u"Albatross"_s, u"Amber"_s,  u"Anvil"_s,    u"Apex"_s,    u"Arbor"_s,   u"Atlas"_s,
    u"Aurora"_s,  u"Beacon"_s,  u"Birch"_s,     u"Bolt"_s,   u"Boulder"_s,  u"Cascade"_s, u"Cedar"_s,   u"Cinder"_s,
    u"Cobalt"_s,  u"Comet"_s,   u"Copper"_s,    u"Coral"_s,  u"Crest"_s,    u"Cypress"_s, u"Delta"_s,   u"Drift"_s,
    u"Ember"_s,   u"Falcon"_s,  u"Fern"_s,      u"Fjord"_s,  u"Flint"_s,    u"Garnet"_s,  u"Glacier"_s, u"Granite"_s,
    u"Harbor"_s,  u"Hazel"_s,   u"Helix"_s,     u"Heron"_s,  u"Horizon"_s,  u"Indigo"_s,  u"Iris"_s,    u"Jasper"_s,
    u"Juniper"_s, u"Kelp"_s,    u"Kestrel"_s,   u"Lagoon"_s, u"Larch"_s,    u"Lumen"_s,   u"Magnet"_s,  u"Maple"_s,
    u"Marble"_s,  u"Meadow"_s,  u"Mesa"_s,      u"Meteor"_s, u"Nimbus"_s,   u"Nova"_s,    u"Oak"_s,     u"Obsidian"_s,
    u"Onyx"_s,    u"Orbit"_s,   u"Osprey"_s,    u"Pebble"_s, u"Pine"_s,     u"Pixel"_s,   u"Prairie"_s, u"Prism"_s,
    u"Pulsar"_s,  u"Quartz"_s,  u"Quasar"_s,    u"Raven"_s,  u"Reef"_s,     u"Ridge"_s,   u"Rook"_s,    u"Saffron"_s,
    u"Sage"_s,    u"Sequoia"_s, u"Sierra"_s,    u"Slate"_s,  u"Solstice"_s, u"Sparrow"_s, u"Spruce"_s,  u"Summit"_s,
    u"Tandem"_s,  u"Thistle"_s, u"Thunder"_s,   u"Timber"_s, u"Topaz"_s,    u"Tundra"_s,  u"Umber"_s,   u"Vale"_s,
    u"Vertex"_s,  u"Violet"_s,  u"Vortex"_s,    u"Walnut"_s, u"Willow"_s,   u"Wren"_s,    u"Yarrow"_s,  u"Zephyr"_s,
    u"Zinc"_s,    u"Zircon"_s,  u"Basalt"_s,    u"Canyon"_s,
};
const std::array kKinds{u"Mail"_s,      u"Bank"_s,   u"Shop"_s,  u"Forum"_s,  u"Cloud"_s,
                        u"VPN"_s,       u"Wiki"_s,   u"Git"_s,   u"Chat"_s,   u"Travel"_s,
                        u"Insurance"_s, u"Energy"_s, u"Phone"_s, u"Router"_s, u"NAS"_s};
const std::array kTlds{u"com"_s, u"net"_s, u"org"_s, u"io"_s, u"de"_s, u"fr"_s, u"co.uk"_s, u"app"_s};
const std::array kFirst{u"alex"_s, u"maria"_s, u"sam"_s, u"li"_s,   u"noor"_s, u"jan"_s,  u"eva"_s, u"omar"_s,
                        u"kim"_s,  u"lena"_s,  u"raj"_s, u"ines"_s, u"tom"_s,  u"yuki"_s, u"ada"_s, u"paul"_s};
const std::array kLast{u"smith"_s, u"garcia"_s, u"chen"_s,   u"kowalski"_s, u"okafor"_s, u"berg"_s,   u"silva"_s,
                       u"novak"_s, u"haddad"_s, u"murphy"_s, u"tanaka"_s,   u"rossi"_s,  u"dubois"_s, u"ivanova"_s};
const std::array kHosts{u"www"_s, u"login"_s, u"id"_s, u"account"_s};
const std::array kPaths{u"login"_s, u"signin"_s, u"auth"_s, u""_s};
// Taken in order from the front, not drawn. The number of names is also the upper limit for top
// folders.
const std::array kTopGroups{u"Personal"_s,       u"Work"_s,   u"Finance"_s, u"Shopping"_s, u"Social"_s, u"Travel"_s,
                            u"Infrastructure"_s, u"Family"_s, u"Archive"_s, u"Projects"_s, u"Health"_s, u"Utilities"_s};
// Split at each single space by NoteWords. Every piece but the last has to end in a space, or its
// last word would merge with the first of the next.
constexpr char16_t kNoteWords[] =
    u"account opened recovery codes stored offline billing contact renew yearly shared with family second factor "
    u"enabled old address changed support ticket number reference plan premium basic trial cancelled security "
    u"question hint backup email phone verified invoice monthly device limit licence key office home travel card "
    u"pin reset portal admin read only token rotated expires notes migrated from spreadsheet";
// Passed as a string view, which ends before the terminating zero, so that zero is never drawn.
constexpr char16_t kPasswordAlphabet[] =
    u"abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789!#$%&()*+,-./:;<=>?@[]^_{|}~";
constexpr char16_t kLowercase[] = u"abcdefghijklmnopqrstuvwxyz";

// The twist constant of the MT19937 generator.
constexpr std::uint32_t kMatrixA = 0x9908b0dfU;

QChar PickChar(TReferenceRandom& random, std::u16string_view alphabet)
{
    return QChar(alphabet[random.Below(alphabet.size())]);
}

// Four words of 32 bits become 16 bytes, the lowest byte of each word first, and then 24
// characters of Base64. The bits are left as drawn.
QString Uuid(TReferenceRandom& random)
{
    QByteArray bytes;
    for (std::uint32_t word : random.Bits(128))
        for (int k = 0; k < 4; ++k)
            bytes.append(static_cast<char>((word >> (8 * k)) & 0xFF));
    return QString::fromLatin1(bytes.toBase64());
}

// The values are drawn in separate initialisers, which run from left to right; as arguments of one
// call their order would not be fixed. Days stop at 28, so that every month has the day.
QString Time(TReferenceRandom& random)
{
    const auto year = random.Between(2019, 2024), month = random.Between(1, 12), day = random.Between(1, 28);
    const auto hour = random.Between(0, 23), minute = random.Between(0, 59), second = random.Between(0, 59);
    return QString::asprintf("%04d-%02d-%02dT%02d:%02d:%02dZ", int(year), int(month), int(day), int(hour), int(minute),
                             int(second));
}

struct TTimes
{
    QString Created, Modified;
    int UsageCount;
};

TTimes Times(TReferenceRandom& random)
{
    TTimes times;
    times.Created = Time(random);
    // Text comparison gives the order in time, as every part is padded to a fixed width and the
    // largest unit comes first. The later of the two is taken, so Modified is never before
    // Created.
    times.Modified = std::max(times.Created, Time(random));
    times.UsageCount = static_cast<int>(random.Between(0, 40));
    return times;
}

const QStringList& NoteWords()
{
    static const QStringList words = QString::fromUtf16(kNoteWords).split(u' ');
    return words;
}

// Adds words until they and one space each reach 100 characters. The join has one space fewer and
// the full stop makes up for it, so the text is exactly as long as the counter: from 100 to 111,
// as the longest word has 11 letters.
QString Notes(TReferenceRandom& random)
{
    const QStringList& words = NoteWords();
    QStringList out;
    qsizetype length = 0;
    while (length < 100) {
        out.append(words[static_cast<qsizetype>(random.Below(static_cast<std::size_t>(words.size())))]);
        length += out.back().size() + 1;
    }
    QString text = out.join(u' ');
    text[0] = text[0].toUpper();
    return text + u'.';
}

// Draws the values of one entry in a fixed order. The service comes from the title: "Acorn Mail
// 000001" gives acorn. The top-level domain of the user name and that of the URL are separate
// draws and may differ.
TBenchEntry Entry(TReferenceRandom& random, const QString& title)
{
    TBenchEntry entry;
    entry.Title = title;
    const QString service = title.section(u' ', 0, 0).toLower();
    const QString& first = random.Pick(kFirst);
    const QString& last = random.Pick(kLast);
    const auto number = random.Between(1, 999);
    entry.UserName = u"%1.%2%3@example.%4"_s.arg(first, last).arg(number).arg(random.Pick(kTlds));
    // The length, 16 to 24 with both ends included, is drawn before the characters, and each
    // character takes its own draw.
    const auto passwordLength = random.Between(16, 24);
    for (std::int64_t k = 0; k < passwordLength; ++k)
        entry.Password += PickChar(random, kPasswordAlphabet);
    const QString& host = random.Pick(kHosts);
    const QString& tld = random.Pick(kTlds);
    entry.URL = u"https://%1.%2.%3/%4"_s.arg(host, service, tld, random.Pick(kPaths));
    entry.Uuid = Uuid(random);
    entry.Icon = static_cast<int>(random.Between(0, 68));
    const TTimes times = Times(random);
    entry.Created = times.Created;
    entry.Modified = times.Modified;
    entry.UsageCount = times.UsageCount;
    entry.Notes = Notes(random);
    // About one entry in five gets both extra fields. The fraction is drawn for each entry, the
    // values only for those chosen.
    if (random.Fraction() < 0.20) {
        entry.Fields.push_back({u"Account number"_s, QString::number(random.Between(1000000000, 9999999999)), false});
        QString answer;
        for (int k = 0; k < 12; ++k)
            answer += PickChar(random, kLowercase);
        entry.Fields.push_back({u"Security answer"_s, answer, true});
    }
    return entry;
}

TBenchGroup Group(TReferenceRandom& random, const QString& name)
{
    TBenchGroup group;
    group.Name = name;
    group.Uuid = Uuid(random);
    // The result is dropped but the draws are needed: without them every later value for the same
    // seed would change.
    Times(random);
    return group;
}

// The Z at the end makes Qt read the time as UTC. Text that is no valid time gives nullopt, and
// AddGroup then leaves the date of the new entry as it was.
std::optional<TDateTime> ReadTime(const QString& text)
{
    const QDateTime time = QDateTime::fromString(text, Qt::ISODate);
    if (!time.isValid())
        return std::nullopt;
    return FromQDateTime(time);
}

// Creates one folder, its entries, and then its child groups by calling itself on the folder's own
// list. The list that holds the folder is not added to meanwhile, so the pointer to the folder
// stays in use throughout. The identifiers and icon numbers stay behind in the structs.
void AddGroup(TInfo2Items& items, const TBenchGroup& group)
{
    TInfo2Item* folder = items.Add();
    folder->IsGroup = true;
    folder->ID = group.Name;
    for (const TBenchEntry& source : group.Entries) {
        TInfo2Item* entry = folder->SubItems().AddNewItem(icPassword);
        entry->ID = source.Title;
        entry->SetLogin(source.UserName);
        entry->SetPass(source.Password);
        entry->SetURL(source.URL);
        entry->SetComment(source.Notes);
        entry->UsageCount = source.UsageCount;
        if (const auto created = ReadTime(source.Created))
            entry->Created = *created;
        if (const auto modified = ReadTime(source.Modified))
            entry->AssignCDate(*modified);
        for (const TBenchField& field : source.Fields) {
            TPswField* added = entry->GetFields().Add();
            added->Name = field.Name;
            // A protected value becomes a password field, the other a text field: the security
            // answer is the first kind, the account number the second.
            added->Type_ = field.Protected ? ftPassword : ftText;
            added->SetValue(field.Value);
        }
    }
    for (const TBenchGroup& child : group.Groups)
        AddGroup(folder->SubItems(), child);
}

} // namespace

// Seeds the state as MT19937 does from an array, here an array of one word. The arithmetic relies
// on unsigned 32-bit wrap-around.
TReferenceRandom::TReferenceRandom(std::uint32_t seed)
{
    constexpr std::size_t n = 624;
    auto& mt = m_state;
    mt[0] = 19650218U;
    for (std::size_t i = 1; i < n; ++i)
        mt[i] = 1812433253U * (mt[i - 1] ^ (mt[i - 1] >> 30)) + static_cast<std::uint32_t>(i);
    // The array rule with a key of one word.
    std::size_t i = 1;
    // 624 steps starting at index 1. On reaching the end, the last word is copied to the front,
    // since index 0 is only ever read as the predecessor of index 1. The key index of the general
    // rule is 0 for a single word, so only the seed is added.
    for (std::size_t k = n; k > 0; --k) {
        mt[i] = (mt[i] ^ ((mt[i - 1] ^ (mt[i - 1] >> 30)) * 1664525U)) + seed;
        if (++i >= n) {
            mt[0] = mt[n - 1];
            i = 1;
        }
    }
    // Goes on at the index the first pass left, which is 2: 623 steps wrapped it to 1 and one more
    // followed. Starting again from 1 would give another sequence.
    for (std::size_t k = n - 1; k > 0; --k) {
        mt[i] = (mt[i] ^ ((mt[i - 1] ^ (mt[i - 1] >> 30)) * 1566083941U)) - static_cast<std::uint32_t>(i);
        if (++i >= n) {
            mt[0] = mt[n - 1];
            i = 1;
        }
    }
    // Makes sure the state is not all zeros, from which the generator would yield nothing but
    // zeros.
    mt[0] = 0x80000000U;
}

// Hands out the state word by word and renews all 624 words once they are used up.
std::uint32_t TReferenceRandom::Next32()
{
    constexpr std::size_t n = 624, m = 397;
    auto& mt = m_state;
    if (m_index >= n) {
        for (std::size_t k = 0; k < n; ++k) {
            // Joins the top bit of this word with the low 31 bits of the next one; the modulo
            // takes the last word on to the first.
            const std::uint32_t y = (mt[k] & 0x80000000U) | (mt[(k + 1) % n] & 0x7fffffffU);
            // Works in place and in rising order on purpose: from k = 227 on, the word 397 places
            // ahead wraps round to one already renewed in this pass, as the algorithm demands.
            mt[k] = mt[(k + m) % n] ^ (y >> 1) ^ ((y & 1U) ? kMatrixA : 0U);
        }
        m_index = 0;
    }
    std::uint32_t y = mt[m_index++];
    // These shifts spread the bits of the returned number only; the stored state stays as it is.
    y ^= y >> 11;
    y ^= (y << 7) & 0x9d2c5680U;
    y ^= (y << 15) & 0xefc60000U;
    y ^= y >> 18;
    return y;
}

// Returns the lowest word first. A partial last word keeps its top bits and still costs a whole
// draw: 40 bits give one full word and one shifted right by 24, which leaves 8 bits. A count of 0
// gives an empty list and draws nothing.
std::vector<std::uint32_t> TReferenceRandom::Bits(int count)
{
    std::vector<std::uint32_t> words;
    for (int left = count; left > 0; left -= 32) {
        std::uint32_t word = Next32();
        if (left < 32)
            word >>= 32 - left;
        words.push_back(word);
    }
    return words;
}

// The count has to be at least 1: for 0 the range in Between is empty and no value could ever be
// accepted.
std::size_t TReferenceRandom::Below(std::size_t count)
{
    return static_cast<std::size_t>(Between(0, static_cast<std::int64_t>(count) - 1));
}

// Both ends are included. Takes just enough bits for the size of the range and draws again when
// the value is too large, so all results are equally likely. For 1 to 12 the size is 12 and needs
// 4 bits: 0 to 11 are accepted, 12 to 15 are drawn again. The number of draws therefore varies.
std::int64_t TReferenceRandom::Between(std::int64_t low, std::int64_t high)
{
    const auto range = static_cast<std::uint64_t>(high - low + 1);
    const int bits = std::bit_width(range);
    for (;;) {
        std::uint64_t value = 0;
        int shift = 0;
        // Ranges beyond 32 bits need two words, the first one low: the account numbers span 9 000
        // 000 000 values, which takes 34 bits.
        for (std::uint32_t word : Bits(bits)) {
            value |= static_cast<std::uint64_t>(word) << shift;
            shift += 32;
        }
        if (value < range)
            return low + static_cast<std::int64_t>(value);
    }
}

double TReferenceRandom::Fraction()
{
    // 27 bits and 26 bits make the 53 that a double holds exactly. The result lies from 0 up to
    // but not including 1.
    const std::uint32_t a = Next32() >> 5, b = Next32() >> 6;
    return (a * 67108864.0 + b) * (1.0 / 9007199254740992.0);
}

// Draws in three stages: names of sub-folders, titles of entries, then the contents group by
// group. The same count and seed give the same tree.
TBenchGroup MakeBenchEntries(int count, std::uint32_t seed)
{
    TReferenceRandom random(seed);
    // One group for about 50 entries, and at least one. Halves go to the even number in the
    // default rounding mode: 125 entries give 2 groups. With 10000 entries there are 200, of which
    // 12 are top folders and 188 sub-folders.
    const int groupCount = std::max(1, static_cast<int>(std::nearbyint(count / 50.0)));
    const int topCount = std::min(static_cast<int>(kTopGroups.size()), groupCount);
    std::vector<std::vector<QString>> subNames(static_cast<std::size_t>(topCount));
    // Deals the sub-folders out in turn: of 188, the first eight top folders get 16 each and the
    // last four get 15.
    for (int j = 0; j < groupCount - topCount; ++j)
        subNames[static_cast<std::size_t>(j % topCount)].push_back(
            u"%1 %2"_s.arg(random.Pick(kKinds)).arg(j + 1, 5, 10, QChar(u'0')));
    // The leaves take the entries in turn: each top folder, then each of its sub-folders.
    std::vector<std::pair<int, int>> leaves;
    for (int t = 0; t < topCount; ++t) {
        // The index -1 stands for the top folder itself, so there are as many leaves as groups.
        leaves.emplace_back(t, -1);
        for (int s = 0; s < static_cast<int>(subNames[static_cast<std::size_t>(t)].size()); ++s)
            leaves.emplace_back(t, s);
    }
    std::map<std::pair<int, int>, std::vector<QString>> titles;
    for (int i = 0; i < count; ++i) {
        const QString& service = random.Pick(kServices);
        const QString& kind = random.Pick(kKinds);
        // Entry i goes to leaf i modulo the number of leaves: 10000 entries on 200 leaves make 50
        // in each. The running number keeps the titles distinct.
        titles[leaves[static_cast<std::size_t>(i) % leaves.size()]].push_back(
            u"%1 %2 %3"_s.arg(service, kind).arg(i + 1, 6, 10, QChar(u'0')));
    }
    TBenchGroup root = Group(random, u"Root"_s);
    for (int t = 0; t < topCount; ++t) {
        TBenchGroup top = Group(random, kTopGroups[static_cast<std::size_t>(t)]);
        // A leaf that got no title, as when there are fewer entries than leaves, gives an empty
        // list here and the group stays without entries.
        for (const QString& title : titles[{t, -1}])
            top.Entries.push_back(Entry(random, title));
        const auto& subs = subNames[static_cast<std::size_t>(t)];
        for (int s = 0; s < static_cast<int>(subs.size()); ++s) {
            TBenchGroup sub = Group(random, subs[static_cast<std::size_t>(s)]);
            for (const QString& title : titles[{t, s}])
                sub.Entries.push_back(Entry(random, title));
            top.Groups.push_back(std::move(sub));
        }
        root.Groups.push_back(std::move(top));
    }
    return root;
}

// The root itself gets no folder: its groups are added at the top level, after whatever the
// database already holds.
void AddBenchEntries(TPassFile& database, const TBenchGroup& root)
{
    for (const TBenchGroup& group : root.Groups)
        AddGroup(database.Passwords(), group);
}

void AddBenchEntries(TPassFile& database, int count, std::uint32_t seed)
{
    AddBenchEntries(database, MakeBenchEntries(count, seed));
}

void AddLongNoteEntries(TPassFile& database, int count)
{
    const QStringList words =
        QStringLiteral("account opened recovery codes stored offline billing contact renew yearly "
                       "shared with family second factor enabled old address changed support "
                       "ticket number reference plan premium basic trial cancelled security")
            .split(u' ');
    // A fixed seed, so the same count always gives the same notes, whatever the other data set
    // uses.
    TReferenceRandom random(7);
    for (int k = 0; k < count; ++k) {
        TInfo2Item* entry = database.Passwords().AddNewItem(icPassword);
        entry->ID = QStringLiteral("Entry %1").arg(k);
        QString note;
        // Stops with the word that reaches 20000 characters, so a note is at most a few characters
        // longer. About one word in twelve ends a sentence and a line, the others are followed by
        // a space.
        while (note.size() < 20000)
            note += words[static_cast<qsizetype>(random.Below(std::size_t(words.size())))] +
                    (random.Below(12) == 0 ? QStringLiteral(".\r\n") : QStringLiteral(" "));
        entry->SetComment(note);
    }
}

} // namespace sv::bench
