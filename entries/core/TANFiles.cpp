/*
 * Exports and imports lists of TANs as CSV, plain text or XML. Export builds the whole text in
 * memory with WriteTANList and then writes it in one atomic step. Import limits the size in bytes,
 * then hands XML bytes to ReadXmlList, or decodes them and counts the lines before ReadCsvList or
 * ReadTextList takes over. The three readers share TPresentValues, which drops values the list
 * already holds, and return how many TANs they added. They differ in strictness: CSV skips a line
 * it cannot read, while text and XML stop with ETANImportError at a line or record they reject.
 */
#include "entries/core/TANFiles.h"

#include "entries/core/ListFile.h"

#include "core/common/DateTimes.h"
#include "core/common/Escaping.h"
#include "core/common/SafeFile.h"
#include "core/common/Text.h"
#include "core/common/WipingString.h"
#include "core/model/TANItems.h"
#include "services/texts/DateTexts.h"
#include "services/texts/EntryTexts.h"

#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QXmlStreamReader>

#include <algorithm>
#include <limits>
#include <optional>
#include <vector>

namespace sv {
namespace {

// Amounts are whole numbers of ten-thousandths, so 12.5 is held as 125000.
constexpr std::int64_t kAmountUnit = 10000;

bool IsBlankOrControl(QChar c)
{
    return c.unicode() <= 0x20;
}

// Lines as views into the text: CR LF, LF or CR end a line; a final break opens no empty line.
std::vector<QStringView> LineViews(QStringView text)
{
    std::vector<QStringView> lines;
    qsizetype start = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i] != u'\r' && text[i] != u'\n')
            continue;
        lines.push_back(text.sliced(start, i - start));
        if (text[i] == u'\r' && i + 1 < text.size() && text[i + 1] == u'\n')
            ++i;
        start = i + 1;
    }
    if (start < text.size())
        lines.push_back(text.sliced(start));
    return lines;
}

// Whether the text has more lines than a list may, counted as LineViews counts them, without
// making the list of a file of line breaks.
bool HasTooManyLines(QStringView text)
{
    qsizetype lines = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i] != u'\r' && text[i] != u'\n')
            continue;
        if (text[i] == u'\r' && i + 1 < text.size() && text[i + 1] == u'\n')
            ++i;
        if (++lines > kMaxTANListLines)
            return true;
    }
    // Text after the last break is a line too: "a", LF, "b" has one break but two lines.
    const bool openLast = !text.isEmpty() && text.back() != u'\r' && text.back() != u'\n';
    return lines + (openLast ? 1 : 0) > kMaxTANListLines;
}

[[noreturn]] void StopAt(const QString& message, const char* where, qsizetype number)
{
    throw ETANImportError(message + u'\n' + QLatin1StringView(where) + u' ' + QString::number(number));
}

// The locale's time separator, as its short time format shows it.
QChar TimeSeparator()
{
    const QString format = QLocale().timeFormat(QLocale::ShortFormat);
    // Looks for the first character after a run of hour letters: in "HH:mm" that is the ":" at
    // index 2. A format with none falls back to ":".
    for (qsizetype i = 1; i < format.size(); ++i)
        if ((format[i - 1] == u'h' || format[i - 1] == u'H') && format[i] != u'h' && format[i] != u'H')
            return format[i];
    return u':';
}

QString XmlUsedDate(TDateTime used)
{
    const QDateTime moment = ToQDateTime(used);
    const QChar separator = TimeSeparator();
    // The separator is joined on outside the format strings, so it cannot be read as part of the
    // pattern. With "." as the separator the result looks like "05.03.2024 14.07.09".
    return moment.toString(QStringLiteral("dd.MM.yyyy ")) + moment.toString(QStringLiteral("HH")) + separator +
           moment.toString(QStringLiteral("mm")) + separator + moment.toString(QStringLiteral("ss"));
}

// "%8.2f": two decimals, rounded half away from zero, the locale's separator, right-aligned in eight.
QString XmlAmount(std::int64_t amount)
{
    const bool negative = amount < 0;
    // Subtracting from zero in unsigned arithmetic also works for the smallest 64-bit amount,
    // which has no positive counterpart in the signed type.
    const std::uint64_t size = negative ? 0 - static_cast<std::uint64_t>(amount) : static_cast<std::uint64_t>(amount);
    // 123456 stands for 12.3456: adding 50 and dividing by 100 gives 1235 cents, shown as "12.35"
    // behind three spaces.
    const std::uint64_t cents = (size + 50) / 100;
    QString text = QString::number(cents / 100) + QLocale().decimalPoint() +
                   QStringLiteral("%1").arg(cents % 100, 2, 10, QLatin1Char('0'));
    // An amount that rounds to zero loses its sign: -40 gives 0 cents and so "0.00".
    if (negative && cents != 0)
        text.prepend(u'-');
    return text.rightJustified(8, u' ');
}

QString WithoutLineBreaks(const QString& text)
{
    QString result = text;
    // Pairs go first, so that CR LF leaves one space and not two.
    result.replace(QLatin1StringView("\r\n"), QLatin1StringView(" "));
    result.replace(u'\r', u' ');
    result.replace(u'\n', u' ');
    return result;
}

void AddLine(QString& out, QStringView line)
{
    out.append(line);
    out.append(QLatin1StringView("\r\n"));
}

QString CsvList(std::span<const TTANItem* const> tans)
{
    QString out;
    for (const TTANItem* tan : tans) {
        const TWipingString value(tan->GetValue());
        // The order of the columns is the one ReadCsvList reads by position. A TAN without a used
        // date gets an empty column, which keeps the later ones in place; line breaks in the
        // comment must go because the reader cuts lines before it looks at quotes.
        QStringList values{tan->SNumber,
                           value.Text(),
                           tan->Used > 1 ? DateTimeToStr(tan->Used) : QString(),
                           TANAmountToStr(tan->Amount),
                           WithoutLineBreaks(tan->Comment),
                           tan->CCode};
        const TWipingString line(ToCommaText(values));
        AddLine(out, line.Text());
    }
    return out;
}

QString TextList(std::span<const TTANItem* const> tans)
{
    QString out;
    for (const TTANItem* tan : tans)
        AddLine(out, TWipingString(tan->GetValue()).Text());
    return out;
}

QString XmlList(std::span<const TTANItem* const> tans)
{
    QString out;
    AddLine(out, u"<?xml version=\"1.0\" encoding=\"utf-8\"?>");
    AddLine(out, u"<TANLIST>");
    const auto element = [&out](QLatin1StringView name, const QString& text) {
        AddLine(out, QStringLiteral("<%1>%2</%1>").arg(name, text));
    };
    for (const TTANItem* tan : tans) {
        AddLine(out, u"<TAN>");
        element(QLatin1StringView("NUMBER"), EscapeXmlText(tan->SNumber));
        {
            // The value does not go through element, which would take it and build its line in
            // ordinary strings; here the escaped value and the line are both held in wiping
            // strings.
            const TWipingString value(EscapeXmlText(TWipingString(tan->GetValue()).Text()));
            TWipingString line(QStringLiteral("<VALUE>") + value.Text() + QStringLiteral("</VALUE>"));
            AddLine(out, line.Text());
        }
        if (tan->Used > 1)
            AddLine(out, QStringLiteral("<USED FMT=\"dd.mm.yyyy hh:mm:ss\">") + EscapeXmlText(XmlUsedDate(tan->Used)) +
                             QStringLiteral("</USED>"));
        element(QLatin1StringView("AMOUNT"), XmlAmount(tan->Amount));
        element(QLatin1StringView("COMMENT"), EscapeXmlText(tan->Comment));
        element(QLatin1StringView("CCODE"), EscapeXmlText(tan->CCode));
        AddLine(out, u"</TAN>");
    }
    AddLine(out, u"</TANLIST>");
    return out;
}

// The values of the list, ASCII letters folded as TTANItems::IsUnique compares them, kept sorted: an
// import of a thousand lines unprotects every value of the list once instead of once per line.
class TPresentValues
{
public:
    explicit TPresentValues(const TTANItems& tans)
    {
        // Room for the present values and for one new value per line or record, which the import
        // limits cap at kMaxTANListLines, so the vector need not grow while reading.
        m_values.reserve(static_cast<std::size_t>(tans.Count()) + kMaxTANListLines);
        for (const TTANItem& tan : tans)
            Add(TWipingString(tan.GetValue()));
    }
    ~TPresentValues()
    {
        // QString frees its memory without clearing it, so the values are overwritten here.
        for (QString& value : m_values)
            value.fill(u'\0');
    }
    TPresentValues(const TPresentValues&) = delete;
    TPresentValues& operator=(const TPresentValues&) = delete;

    bool Contains(QStringView value) const
    {
        // The binary search relies on the sorted order that Add keeps. The value has to be folded
        // the same way first, or "ABC" would miss a stored "abc".
        const TWipingString folded(Folded(value));
        const auto at = std::lower_bound(m_values.begin(), m_values.end(), folded.Text());
        return at != m_values.end() && *at == folded.Text();
    }
    void Add(QStringView value)
    {
        QString folded = Folded(value);
        const auto at = std::lower_bound(m_values.begin(), m_values.end(), folded);
        m_values.insert(at, std::move(folded));
    }

private:
    static QString Folded(QStringView value)
    {
        QString folded(value.size(), Qt::Uninitialized);
        for (qsizetype i = 0; i < value.size(); ++i) {
            const char16_t c = value[i].unicode();
            // Adding 32 turns "A" (65) into "a" (97). Letters outside ASCII stay as they are, so
            // "Ä" and "ä" count as different.
            folded[i] = QChar(c >= u'A' && c <= u'Z' ? static_cast<char16_t>(c + 32) : c);
        }
        return folded;
    }

    std::vector<QString> m_values;
};

TTANItem& AddTAN(TTANItems& tans, qsizetype& added)
{
    ++added;
    return *tans.AddUnnumbered();
}

qsizetype ReadCsvList(QStringView text, TTANItems& tans)
{
    TPresentValues present(tans);
    qsizetype added = 0;
    for (QStringView raw : LineViews(text)) {
        try {
            const QStringView line = TrimView(raw);
            if (line.size() > kMaxTANLineLength)
                throw ETANImportError(QLatin1StringView(kLineTooLong));
            if (line.isEmpty())
                continue;
            QStringList values = FromCommaText(line);
            if (values.isEmpty())
                continue;
            // One column is the value alone; with two or more the number comes first. "7,ABC"
            // gives the number 7 and the value ABC, "ABC" gives only the value.
            const qsizetype valueIndex = values.size() >= 2 ? 1 : 0;
            const TWipingString value(Trim(values[valueIndex]));
            values[valueIndex].fill(u'\0');
            // The set also holds the values added from earlier lines, so a repeat within the file
            // is dropped as well.
            if (value.Text().isEmpty() || present.Contains(value.Text()))
                continue;
            TTANItem& tan = *tans.Add();
            ++added;
            if (values.size() >= 2)
                tan.SNumber = Trim(values[0]);
            tan.SetValue(value.Text());
            present.Add(value.Text());
            // The later columns are optional, and a date or amount that cannot be read becomes 0
            // instead of rejecting the TAN. ReadXmlList is stricter: there a bad amount stops the
            // import.
            if (values.size() >= 3)
                tan.Used = TryStrToDateTime(Trim(values[2])).value_or(0);
            if (values.size() >= 4)
                tan.Amount = TryStrToTANAmount(Trim(values[3])).value_or(0);
            if (values.size() >= 5)
                tan.Comment = Trim(values[4]);
            if (values.size() >= 6)
                tan.CCode = Trim(values[5]);
        } catch (const Exception&) {
            // A line that cannot be read is skipped without a word.
        }
    }
    return added;
}

qsizetype ReadTextList(QStringView text, TTANItems& tans)
{
    TPresentValues present(tans);
    qsizetype added = 0;
    const std::vector<QStringView> lines = LineViews(text);
    for (qsizetype i = 0; i < static_cast<qsizetype>(lines.size()); ++i) {
        const QStringView line = TrimView(lines[static_cast<std::size_t>(i)]);
        if (line.size() > kMaxTANLineLength)
            StopAt(QLatin1StringView(kLineTooLong), "Line", i + 1);
        if (line.isEmpty())
            continue;
        const TWipingString value(line.toString());
        if (present.Contains(value.Text()))
            continue;
        TTANItem& tan = AddTAN(tans, added);
        // The number is the line's place in the file, not a running count: with "A", an empty line
        // and "B" the TANs get 1 and 3.
        tan.SNumber = QString::number(i + 1);
        tan.SetValue(value.Text());
        present.Add(value.Text());
    }
    return added;
}

// One child element of TANLIST: the texts of the elements it holds, the first of each name.
struct TTANRecord
{
    // An empty optional means that the element was absent. For the number, the value and the
    // amount ReadXmlList treats that differently from an element that is present but empty.
    std::optional<QString> Number;
    std::optional<TWipingString> Value;
    std::optional<QString> Used;
    std::optional<QString> Amount;
    std::optional<QString> Comment;
    std::optional<QString> CCode;
};

void TakeFirst(std::optional<QString>& slot, QString text)
{
    if (!slot)
        slot = std::move(text);
}

TTANRecord ReadRecord(QXmlStreamReader& reader)
{
    TTANRecord record;
    // Ends at the record's end tag or at a fault in the document, which ReadRecords checks for
    // once the reading is done. Elements with other names are read and dropped.
    while (reader.readNextStartElement()) {
        const QStringView name = reader.name();
        QString text = reader.readElementText(QXmlStreamReader::IncludeChildElements);
        if (name == u"VALUE") {
            // A second VALUE is not kept, but its text is still overwritten, since it may hold a
            // TAN.
            if (!record.Value)
                record.Value.emplace(std::move(text));
            else
                text.fill(u'\0');
        } else if (name == u"NUMBER") {
            TakeFirst(record.Number, std::move(text));
        } else if (name == u"USED") {
            TakeFirst(record.Used, std::move(text));
        } else if (name == u"AMOUNT") {
            TakeFirst(record.Amount, std::move(text));
        } else if (name == u"COMMENT") {
            TakeFirst(record.Comment, std::move(text));
        } else if (name == u"CCODE") {
            TakeFirst(record.CCode, std::move(text));
        }
    }
    return record;
}

// The whole document is read before any TAN is taken, so that a file that is not well-formed adds none.
std::vector<TTANRecord> ReadRecords(QByteArrayView bytes)
{
    QXmlStreamReader reader(QByteArray::fromRawData(bytes.data(), bytes.size()));
    std::vector<TTANRecord> records;
    // A well-formed document with another root element is not an error: it gives no records, and
    // the import adds nothing.
    const bool isList = reader.readNextStartElement() && reader.name() == u"TANLIST";
    if (isList) {
        while (reader.readNextStartElement()) {
            if (static_cast<qsizetype>(records.size()) == kMaxTANListLines)
                throw ETANImportError(QLatin1StringView(kListTooLong));
            records.push_back(ReadRecord(reader));
        }
    }
    // The rest of the document, so that a fault after the list stops the import as well.
    while (!reader.atEnd())
        reader.readNext();
    if (reader.hasError())
        StopAt(reader.errorString(), "Line", reader.lineNumber());
    if (!isList)
        records.clear();
    return records;
}

QString MissingNode(const char* name)
{
    return QStringLiteral("Node \"%1\" not found").arg(QLatin1StringView(name));
}

qsizetype ReadXmlList(QByteArrayView bytes, TTANItems& tans)
{
    const std::vector<TTANRecord> records = ReadRecords(bytes);
    TPresentValues present(tans);
    qsizetype added = 0;
    for (qsizetype i = 0; i < static_cast<qsizetype>(records.size()); ++i) {
        const TTANRecord& record = records[static_cast<std::size_t>(i)];
        const qsizetype number = i + 1;
        if (!record.Value)
            StopAt(MissingNode("VALUE"), "Record", number);
        // Skipped before the other elements are looked at, so a repeated value does not stop the
        // import even when its record lacks a number or an amount.
        if (record.Value->IsEmpty() || present.Contains(record.Value->Text()))
            continue;
        if (!record.Number)
            StopAt(MissingNode("NUMBER"), "Record", number);
        // Everything is checked before the TAN is added, so that a record that stops the import adds nothing.
        TDateTime used = 0;
        try {
            used = ParseDMYDateTime(record.Used.value_or(QString()));
        } catch (const Exception& error) {
            StopAt(error.Message(), "Record", number);
        }
        if (!record.Amount)
            StopAt(MissingNode("AMOUNT"), "Record", number);
        const std::optional<std::int64_t> amount = TryStrToTANAmount(Trim(*record.Amount));
        if (!amount)
            StopAt(QStringLiteral("'%1' is not a valid floating point value").arg(*record.Amount), "Record", number);

        TTANItem& tan = AddTAN(tans, added);
        tan.SNumber = *record.Number;
        tan.SetValue(record.Value->Text());
        present.Add(record.Value->Text());
        tan.Used = used;
        tan.Amount = *amount;
        tan.Comment = record.Comment.value_or(QString());
        tan.CCode = record.CCode.value_or(QString());
    }
    return added;
}

} // namespace

TTANFileFormat TANFileFormatOfFilter(int filterIndex)
{
    // Index 2 and any unknown index mean plain text. TANExportFileName has its own switch on the
    // same numbers, so the two must be changed together.
    switch (filterIndex) {
    case 1:
        return TTANFileFormat::Csv;
    case 3:
        return TTANFileFormat::Xml;
    default:
        return TTANFileFormat::Text;
    }
}

QString ToCommaText(const QStringList& values)
{
    QString line;
    for (qsizetype i = 0; i < values.size(); ++i) {
        if (i > 0)
            line += u',';
        const QString& value = values[i];
        // A blank, a control character, a comma or a quote could end or split the value when it is
        // read back, so these force quotes. Inside them a quote is doubled: a"b is written as
        // "a""b".
        bool quote = false;
        for (QChar c : value)
            if (IsBlankOrControl(c) || c == u',' || c == u'"')
                quote = true;
        if (!quote) {
            line += value;
            continue;
        }
        line += u'"';
        for (QChar c : value) {
            if (c == u'"')
                line += u'"';
            line += c;
        }
        line += u'"';
    }
    return line;
}

QStringList FromCommaText(QStringView line)
{
    QStringList values;
    qsizetype at = 0;
    const qsizetype end = line.size();
    const auto skipBlanks = [&] {
        while (at < end && IsBlankOrControl(line[at]))
            ++at;
    };
    skipBlanks();
    // Commas and blanks both separate: "a b" gives two values. "a,,c" gives an empty one in the
    // middle, because the pass that starts at a comma reads nothing and then steps over it. That
    // step is also what keeps the loop moving.
    while (at < end) {
        QString value;
        if (line[at] == u'"') {
            ++at;
            while (at < end) {
                if (line[at] == u'"') {
                    // Two quotes stand for one; a single one closes the value. Without a closing
                    // quote the value runs to the end of the line.
                    if (at + 1 < end && line[at + 1] == u'"') {
                        value += u'"';
                        at += 2;
                        continue;
                    }
                    ++at;
                    break;
                }
                value += line[at++];
            }
        } else {
            const qsizetype start = at;
            while (at < end && !IsBlankOrControl(line[at]) && line[at] != u',')
                ++at;
            value = line.sliced(start, at - start).toString();
        }
        values << value;
        skipBlanks();
        if (at < end && line[at] == u',') {
            // A comma at the very end stands before one more empty value, which the loop would not
            // reach: "a," gives "a" and an empty string.
            if (at + 1 == end)
                values << QString();
            ++at;
            skipBlanks();
        }
    }
    return values;
}

QString TANAmountToStr(std::int64_t amount)
{
    const bool negative = amount < 0;
    // Unsigned for the same reason as in XmlAmount: the smallest amount has to keep its size.
    const std::uint64_t size = negative ? 0 - static_cast<std::uint64_t>(amount) : static_cast<std::uint64_t>(amount);
    const QLocale locale;
    QString text = QString::number(size / kAmountUnit);
    if (const std::uint64_t fraction = size % kAmountUnit; fraction != 0) {
        // Padded to four digits so that leading zeros count: a fraction of 500 becomes "0500" and
        // then "05", so 120500 is written as 12.05.
        QString digits = QStringLiteral("%1").arg(fraction, 4, 10, QLatin1Char('0'));
        while (digits.endsWith(u'0'))
            digits.chop(1);
        text += locale.decimalPoint() + digits;
    }
    if (negative)
        text.prepend(locale.negativeSign());
    return text;
}

std::optional<std::int64_t> TryStrToTANAmount(QStringView text)
{
    text = TrimView(text);
    const QLocale locale;
    bool negative = false;
    // Takes the locale's own minus sign besides the ASCII one, because TANAmountToStr writes the
    // locale's.
    if (!text.isEmpty() && (text.front() == u'+' || text.front() == u'-' || text.startsWith(locale.negativeSign()))) {
        negative = text.front() != u'+';
        text = text.sliced(text.front() == u'+' || text.front() == u'-' ? 1 : locale.negativeSign().size());
    }
    const QString separator = locale.decimalPoint();
    const qsizetype point = text.indexOf(separator);
    const QStringView whole = point < 0 ? text : text.first(point);
    const QStringView fraction = point < 0 ? QStringView() : text.sliced(point + separator.size());
    // One side may be empty, so ".5" and "5." both pass where the separator is a point, but a
    // separator alone or an empty text does not.
    if (whole.isEmpty() && fraction.isEmpty())
        return std::nullopt;
    // The largest amount of the 64-bit fixed-point form, in whole units.
    constexpr std::uint64_t kLargest = static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max());
    std::uint64_t value = 0;
    for (QChar c : whole) {
        if (c < u'0' || c > u'9')
            return std::nullopt;
        // 9 is taken off before dividing to leave room for the next digit: a value that passes
        // gives at most kLargest after the step below.
        if (value > (kLargest - 9) / 10)
            return std::nullopt;
        value = value * 10 + (c.unicode() - u'0');
    }
    // Tested before the multiplication. The fraction can still push the sum past kLargest, but not
    // past 64 unsigned bits, and the last test catches that.
    if (value > kLargest / kAmountUnit)
        return std::nullopt;
    value *= kAmountUnit;
    std::uint64_t scale = kAmountUnit;
    bool roundUp = false;
    for (qsizetype i = 0; i < fraction.size(); ++i) {
        const QChar c = fraction[i];
        if (c < u'0' || c > u'9')
            return std::nullopt;
        // "12.34567" starts at 120000, then gains 3000, 400, 50 and 6 as scale falls from 1000 to
        // 1. The fifth digit, 7, rounds the result up to 123457. What follows it does not change
        // the amount but must still be digits.
        if (scale > 1) {
            scale /= 10;
            value += scale * (c.unicode() - u'0');
        } else if (i == 4) {
            roundUp = c >= u'5';
        }
    }
    if (roundUp) {
        if (value == kLargest)
            return std::nullopt;
        ++value;
    }
    if (value > kLargest)
        return std::nullopt;
    return negative ? -static_cast<std::int64_t>(value) : static_cast<std::int64_t>(value);
}

QString ProposedTANFileName(const QString& description)
{
    return Trim(description) + QStringLiteral("_TAN");
}

QString TANExportFileName(const QString& chosen, int filterIndex)
{
    const char* extension = nullptr;
    switch (filterIndex) {
    case 1:
        extension = ".csv";
        break;
    case 2:
        extension = ".txt";
        break;
    case 3:
        extension = ".xml";
        break;
    default:
        return chosen;
    }
    const qsizetype slash = chosen.lastIndexOf(u'/');
    // A dot counts only after the last slash: "/a.b/list" becomes "/a.b/list.csv" for CSV, while
    // "list.old" becomes "list.csv".
    const qsizetype dot = chosen.lastIndexOf(u'.');
    const QString stem = dot > slash ? chosen.first(dot) : chosen;
    return stem + QLatin1StringView(extension);
}

QByteArray WriteTANList(std::span<const TTANItem* const> tans, TTANFileFormat format)
{
    TWipingString text;
    switch (format) {
    case TTANFileFormat::Csv:
        text.Assign(CsvList(tans));
        break;
    case TTANFileFormat::Text:
        text.Assign(TextList(tans));
        break;
    case TTANFileFormat::Xml:
        text.Assign(XmlList(tans));
        break;
    }
    // The result is an ordinary QByteArray that holds the values in plain form, so the caller has
    // to overwrite it, as ExportTANs does.
    return text.Text().toUtf8();
}

void ExportTANs(const QString& fileName, std::span<const TTANItem* const> tans, TTANFileFormat format)
{
    QByteArray bytes = WriteTANList(tans, format);
    try {
        WriteFileAtomically(
            fileName,
            [&bytes](QIODevice& file) {
                if (file.write(bytes) != bytes.size())
                    throw EWriteError(file.errorString());
            },
            TFileAccess::Private);
    } catch (...) {
        bytes.fill('\0');
        throw;
    }
    bytes.fill('\0');
}

qsizetype ReadTANList(QByteArrayView bytes, TTANFileFormat format, TTANItems& tans)
{
    // Needed besides the test in ImportTANs: a pipe may report no size there and is caught only by
    // the number of bytes read.
    if (bytes.size() > kMaxTANFileSize)
        throw ETANImportError(QLatin1StringView(kListTooLong));
    // XML goes in as bytes because the parser works out the encoding itself.
    if (format == TTANFileFormat::Xml)
        return ReadXmlList(bytes, tans);

    const TWipingString text(DecodeTextFile(bytes));
    // Tested before a reader is chosen, so a list that is too long adds no TAN.
    if (HasTooManyLines(text.Text()))
        throw ETANImportError(QLatin1StringView(kListTooLong));
    return format == TTANFileFormat::Csv ? ReadCsvList(text.Text(), tans) : ReadTextList(text.Text(), tans);
}

qsizetype ImportTANs(const QString& fileName, TTANFileFormat format, TTANItems& tans)
{
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly))
        throw EFOpenError(fileName, file.errorString());
    if (file.size() > kMaxTANFileSize)
        throw ETANImportError(QLatin1StringView(kListTooLong));
    QByteArray bytes = file.read(kMaxTANFileSize + 1);
    try {
        const qsizetype added = ReadTANList(bytes, format, tans);
        bytes.fill('\0');
        return added;
    } catch (...) {
        // The bytes hold TAN values, so they are overwritten when the import fails as well as
        // after it succeeds.
        bytes.fill('\0');
        throw;
    }
}

} // namespace sv
