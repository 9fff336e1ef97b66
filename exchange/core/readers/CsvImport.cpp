/*
 * Turns delimited text into entries in two stages: LoadCsvColumns offers the columns of the first
 * line with guessed targets, and ImportCsv then reads the whole text by the mapping it is given.
 * Each line that yields values becomes a new entry, filled column by column, and an entry path
 * column sends it into folders that are made on demand. One counter covers entries and folders
 * alike. Whatever ends a reading early travels as an exception up to ImportCsv, which turns it
 * into the result text.
 */
#include "exchange/core/readers/CsvImport.h"

#include "core/common/DateTimes.h"
#include "core/common/TextDecoding.h"
#include "core/model/Info2Items.h"
#include "services/texts/DateTexts.h"

#include <array>
#include <cmath>

namespace sv {
namespace {

// Indexed by the value of TImportField, so the order must follow the enum; a new field needs its
// caption at the same position and a larger kImportFieldCount.
constexpr std::array<const char16_t*, kImportFieldCount> kFieldCaptions = {
    u"",         u"Description", u"Importance", u"Username", u"Password", u"URL",  u"Modified",       u"Expires",
    u"Sequence", u"Author",      u"Comments",   u"Category", u"Tags",     u"UUID", u"<Custom Field>", u"<Entry Path>",
};

// Caption fragments that lead to one target; a single one found anywhere in the caption is enough.
struct TGuess
{
    std::initializer_list<const char16_t*> Parts;
    TImportField Target;
};

// In this order: "Password URL" is a password column.
const TGuess kGuesses[] = {
    {{u"Title"}, ifDescription},
    {{u"Username", u"User Name", u"Benutzer"}, ifLogin},
    {{u"Password", u"Passwort", u"Kennwort"}, ifPassword},
    {{u"URL"}, ifURL},
    {{u"Comment", u"Note", u"Kommentar"}, ifComments},
    {{u"Modified"}, ifModified},
    {{u"Expiry", u"Expire"}, ifExpired},
    {{u"Tags"}, ifTags},
    {{u"Category"}, ifCategory},
};

constexpr char16_t kFolderIcon = 3;

// The bytes of the first line, before its first CR or LF, in units of the encoding.
QString FirstLineOf(const QByteArray& bytes)
{
    const std::span<const std::uint8_t> all(reinterpret_cast<const std::uint8_t*>(bytes.constData()),
                                            std::size_t(bytes.size()));
    const TMarkedText marked = DetectByteOrderMark(all, TTextEncoding::Utf8);
    const bool wide = marked.Encoding != TTextEncoding::Utf8;
    const std::size_t unit = wide ? 2 : 1;
    std::size_t end = 0;
    // Steps in whole code units, so in UTF-16 a byte 0x0A that is half of another character ends
    // nothing. The UTF-16 LE bytes 61 00 0D 00 stop at end = 2, leaving "a". A lone last byte of a
    // UTF-16 text never forms a unit and is left out.
    for (; end + unit <= marked.Text.size(); end += unit) {
        const std::uint8_t* at = &marked.Text[end];
        const char16_t c = !wide                                       ? char16_t(at[0])
                           : marked.Encoding == TTextEncoding::Utf16LE ? char16_t(at[0] | at[1] << 8)
                                                                       : char16_t(at[1] | at[0] << 8);
        if (c == u'\r' || c == u'\n')
            break;
    }
    if (end > marked.Text.size())
        end = marked.Text.size();
    const auto text = DecodeText(marked.Text.first(wide ? end - end % 2 : end), marked.Encoding);
    if (!text)
        throw EInvalidCharacterEncoding();
    return *text;
}

// The line of the text, from 1, that starts at the character; counted only for an error.
qsizetype LineNumberAt(const QString& text, const QChar* start)
{
    return QStringView(text).first(start - text.constData()).count(u'\n') + 1;
}

// Shares the value's text when nothing is trimmed, so that a long value is not copied on the way.
QString Trimmed(const QString& value)
{
    const QStringView trimmed = TrimmedValue(value);
    return trimmed.size() == value.size() ? value : trimmed.toString();
}

std::optional<qint32> ImportanceOf(QStringView value)
{
    // The position in this list is the stored number: "1" and "medium" both give 1. Any other
    // value gives nothing, and the entry keeps the importance it has.
    static constexpr const char16_t* kNames[] = {u"High", u"Medium", u"Low"};
    for (qint32 i = 0; i < 3; ++i) {
        if (value == QString::number(i) || value.compare(QStringView(kNames[i]), Qt::CaseInsensitive) == 0)
            return i;
    }
    return std::nullopt;
}

// Holds the state of one import. The item count lives here, so one object must serve all lines for
// the bound to cover the whole file. Options and target are kept as references and must outlive
// it.
class TCsvReading
{
public:
    TCsvReading(const TCsvImportOptions& options, TInfo2Items& target) : m_options(options), m_target(target) {}

    void ReadLine(const QStringList& values, const std::vector<TCsvColumn>& columns)
    {
        Count();
        TInfo2Item& item = *m_target.Add();
        // The entry starts in the target itself. Apply redirects this pointer when it meets an
        // entry path, and with several such columns the last one decides.
        TInfo2Items* home = &m_target;
        // The entry joins its folder also when a value fails: what was applied is kept.
        struct THome
        {
            TInfo2Item& Item;
            TInfo2Items*& Home;
            ~THome()
            {
                if (Home != Item.Collection()) {
                    // An exception leaving a destructor would terminate the program, and this one
                    // may already run while another exception is unwinding.
                    try {
                        Home->MoveItemsHere({&Item});
                    } catch (const Exception&) {
                        // Cannot happen: a new entry holds no folder its path could lie in.
                    }
                }
            }
        } joins{item, home};
        for (const TCsvColumn& column : columns) {
            if (column.Target == ifUndefined)
                continue;
            // A line with fewer values than the mapping needs ends the import. With columns 0 to 3
            // mapped, "a;b;c" has its first three values applied and then fails at index 3.
            // Columns without a target are skipped before this check, so they may be absent.
            if (column.Index < 0 || column.Index >= values.size())
                throw EListError(column.Index);
            Apply(item, column, Trimmed(values[column.Index]), home);
        }
    }

    // Walks down one level per name and makes the folders that are missing. Empty names are passed
    // over, so "\Mail\\Work" leads to Work inside Mail, and an empty path gives the root.
    TInfo2Items& EntryPath(TInfo2Items& root, QStringView path)
    {
        TInfo2Items* level = &root;
        for (QStringView name : path.split(u'\\')) {
            name = TrimmedValue(name);
            if (name.isEmpty())
                continue;
            TInfo2Item* folder = nullptr;
            for (qsizetype i = 0; i < level->Count() && !folder; ++i) {
                TInfo2Item& candidate = *(*level)[i];
                // Only a folder can match; an entry with the same name does not stop a folder from
                // being made beside it.
                if (candidate.IsGroup && QStringView(candidate.ID).compare(name, Qt::CaseInsensitive) == 0)
                    folder = &candidate;
            }
            if (!folder) {
                // Folders use up the same bound as entries, so a path can be cut short here; the
                // folders made up to then remain.
                Count();
                folder = level->Add();
                folder->IsGroup = true;
                folder->ID = name.toString();
                folder->ImageIndex = kFolderIcon;
            }
            level = &folder->SubItems();
        }
        return *level;
    }

private:
    // Before each item is made: the bound keeps what was made before it.
    void Count()
    {
        // With a bound of 2 the items at counts 0 and 1 are made and the third raises the abort,
        // which ImportCsv reports as not everything imported.
        if (m_created >= m_options.Bounds.MaxItems)
            throw EAbort();
        ++m_created;
    }

    void Apply(TInfo2Item& item, const TCsvColumn& column, const QString& value, TInfo2Items*& home)
    {
        switch (column.Target) {
        case ifUndefined:
            break;
        case ifDescription:
            item.ID = value;
            break;
        case ifImportance:
            if (const auto importance = ImportanceOf(value))
                item.Importance = *importance;
            break;
        case ifLogin:
            item.SetLogin(value);
            break;
        case ifPassword:
            item.SetPass(value);
            break;
        case ifURL:
            item.SetURL(value);
            break;
        case ifModified:
            // A value that cannot be read as a date is replaced by the current time instead of
            // failing the line.
            item.SetCDate(TryStrToDateTime(value).value_or(Now()));
            break;
        case ifExpired:
            if (const auto date = TryStrToDateTime(value))
                item.EDate = std::floor(*date);
            else
                item.EDate = kNoExpiry;
            break;
        case ifSequence:
            item.Template = value;
            break;
        case ifAuthor:
            item.Author = value;
            break;
        case ifComments:
            item.SetComment(value);
            break;
        case ifCategory:
            item.Category = value;
            break;
        case ifTags:
            item.Tags = value;
            break;
        case ifUUID:
            item.FingerPrint = value;
            break;
        case ifCustomField: {
            // Every column with this target adds a field of its own, named by its caption, even
            // when the value is empty.
            TPswField& field = *item.OwnFields().Add();
            field.Name = column.Caption;
            field.SetValue(value);
            break;
        }
        case ifEntryPath:
            // Only the destination is noted here; the move follows when ReadLine ends.
            home = &EntryPath(m_target, value);
            break;
        }
    }

    const TCsvImportOptions& m_options;
    TInfo2Items& m_target;
    qsizetype m_created = 0;
};

} // namespace

QString ImportFieldCaption(TImportField field)
{
    if (field < 0 || field >= kImportFieldCount)
        return QString();
    return QString::fromUtf16(kFieldCaptions[std::size_t(field)]);
}

TImportField GuessImportField(QStringView caption)
{
    // The first hit in table order wins, and a fragment may lie inside a word: "Footnote" contains
    // "note" and goes to the comments. Importance, sequence, author, UUID, custom field and entry
    // path are never guessed and have to be chosen by hand.
    for (const TGuess& guess : kGuesses) {
        for (const char16_t* part : guess.Parts) {
            if (caption.contains(QStringView(part), Qt::CaseInsensitive))
                return guess.Target;
        }
    }
    return ifUndefined;
}

TDelimitedSettings CsvSplitSettings(QStringView delimiterBox, QStringView qualifierBox)
{
    TDelimitedSettings settings;
    const QStringView delimiter = TrimmedValue(delimiterBox);
    // Trimming comes first, so a box holding only a blank or a tab counts as empty and gives ";".
    settings.Delimiter = delimiter.isEmpty() ? QChar(u';') : delimiter.front();
    const QStringView qualifier = TrimmedValue(qualifierBox);
    settings.Quote = qualifier.isEmpty() ? std::nullopt : std::optional<QChar>(qualifier.front());
    settings.Strict = true;
    return settings;
}

std::vector<TCsvColumn> LoadCsvColumns(const QByteArray& bytes, const TDelimitedSettings& settings, bool autoAssign)
{
    const QStringList values = SplitDelimited(FirstLineOf(bytes), settings);
    std::vector<TCsvColumn> columns;
    columns.reserve(std::size_t(values.size()));
    for (qsizetype i = 0; i < values.size(); ++i) {
        // The index is the position ReadLine later takes the value from, so it must stay with its
        // column if the mapping is reordered. Errors in decoding or splitting go to the caller
        // here, unlike in ImportCsv.
        TCsvColumn column{qint32(i), TrimmedValue(values[i]).toString(), ifUndefined};
        if (autoAssign)
            column.Target = GuessImportField(column.Caption);
        columns.push_back(std::move(column));
    }
    return columns;
}

QString ImportCsv(const QByteArray& bytes, const std::vector<TCsvColumn>& columns, const TCsvImportOptions& options,
                  TInfo2Items& target)
{
    try {
        // The reader and its lines are views into this text, so it must stay alive and unchanged
        // until the loop ends.
        const QString text = DecodeImportText(bytes, TImportDecoding::ByteOrder);
        TCsvLineReader reader(text, options.Settings.Quote);
        if (options.FirstLineNames)
            reader.Next();
        TCsvReading reading(options, target);
        while (const auto line = reader.Next()) {
            // Checked between lines, so an entry in progress is always finished first.
            if (options.Cancel && options.Cancel->load())
                throw EAbort();
            QStringList values;
            try {
                // Splitting comes before ReadLine, so a line that fails here leaves no entry
                // behind.
                values = SplitDelimited(*line, options.Settings, options.Bounds.MaxValuesPerLine,
                                        options.Bounds.MaxValueLength);
            } catch (const EValueTooLong&) {
                // The splitter knows only its line, so the error is raised again with the number,
                // found from where the line's view points into the text.
                throw EValueTooLong(options.Bounds.MaxValueLength, LineNumberAt(text, line->data()));
            }
            // In non-strict splitting, a line holding just a control character such as code 1 is
            // not blank to the reader, yet yields no values.
            if (!values.isEmpty())
                reading.ReadLine(values, columns);
        }
        return ImportedText();
    } catch (const EAbort&) {
        return NotAllImportedText();
    } catch (const std::exception& error) {
        return ImportErrorText(ExceptionText(error));
    }
}

TInfo2Items& FindOrCreateEntryPath(TInfo2Items& root, QStringView path)
{
    // Borrows the folder walk of an import with the bound lifted. The returned collection belongs
    // to the tree below root, not to the local reading.
    TCsvImportOptions unbounded;
    unbounded.Bounds.MaxItems = std::numeric_limits<qsizetype>::max();
    TCsvReading reading(unbounded, root);
    return reading.EntryPath(root, path);
}

} // namespace sv
