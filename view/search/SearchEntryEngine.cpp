/*
 * Turns a typed query into a list of terms and tests items against them. Parse cuts the query into
 * tokens, ReadTerm splits each into field, relation and values, and ReadBounds and FoldNeedle
 * convert those values once, so that IsMatch only has to compare for every item. AND and NOT bind
 * more tightly than OR, and a query without terms matches nothing. Parsing must be complete before
 * the first match, which the constructor sees to for a non-empty query.
 */
#include "view/search/SearchEntryEngine.h"

#include "core/common/Text.h"
#include "core/model/Info2Item.h"
#include "core/model/PswFields.h"
#include "view/search/SearchTexts.h"

#include <QDateTime>
#include <QLocale>

namespace sv {

namespace {

// "size:>100" becomes a size term with the relation greater and the value 100; "size:100..200"
// becomes a range with both values. A token without a colon is searched for as a whole.
TSearchEntryEngine::TQTerm ReadTerm(const QString& token, TQOperator op)
{
    TSearchEntryEngine::TQTerm term;
    term.FQOperator = op;
    // Only the first colon separates, so the colons in a time such as "date:>2024-01-01T10:30"
    // stay in the value.
    const qsizetype colon = token.indexOf(QLatin1Char(':'));
    if (colon < 0) {
        term.FData1 = token;
        return term;
    }
    const QString field = Trim(token.left(colon));
    if (SameText(field, QStringLiteral("date")))
        term.FQType = qtCDate;
    else if (SameText(field, QStringLiteral("edate")))
        term.FQType = qtEDate;
    else if (SameText(field, QStringLiteral("size")))
        term.FQType = qtSize;
    else if (SameText(field, QStringLiteral("type")))
        term.FQType = qtType;

    const QString value = Trim(token.mid(colon + 1));
    term.FData1 = value;
    if (const qsizetype less = value.indexOf(QLatin1Char('<')); less >= 0) {
        term.FQRelation = qrLess;
        term.FData1 = Trim(value.mid(less + 1));
    }
    if (const qsizetype greater = value.indexOf(QLatin1Char('>')); greater >= 0) {
        term.FQRelation = qrGreater;
        term.FData1 = Trim(value.mid(greater + 1));
    }
    // Each of the three tests overwrites the result of the one before, so ".." takes precedence
    // over ">" and ">" over "<".
    if (const qsizetype range = value.indexOf(QLatin1StringView("..")); range >= 0) {
        term.FQRelation = qrIn;
        term.FData1 = Trim(value.left(range));
        term.FData2 = Trim(value.mid(range + 2));
    }
    return term;
}

std::optional<double> ReadBound(TQType type, const QString& text)
{
    if (type == qtSize) {
        bool ok = false;
        // Only a plain decimal whole number is accepted; "10KB" gives no bound.
        const qlonglong size = text.toLongLong(&ok, 10);
        return ok ? std::optional<double>(static_cast<double>(size)) : std::nullopt;
    }
    return ReadSearchDate(text);
}

bool ContainsText(const QString& text, const QString& value)
{
    return text.contains(value, Qt::CaseInsensitive);
}

bool TextMatches(const TInfo2Item& item, const QString& value)
{
    // Every string contains the empty one, so without this test a term with no value would match
    // all items.
    if (value.isEmpty())
        return false;
    // The plain texts first: the user name, address and comment must be deciphered to be searched.
    if (ContainsText(item.ID, value) || ContainsText(item.Category, value) || ContainsText(item.Tags, value))
        return true;
    if (ContainsText(item.GetLogin(), value) || ContainsText(item.GetURL(), value) ||
        ContainsText(item.GetComment(), value))
        return true;
    // Folders stop here; the field searches below are for entries only.
    if (item.IsGroup)
        return false;
    const TInfoClass infoClass = item.InfoClass();
    // For these two classes the names of the fields are searched, not their values.
    if (infoClass == icPassword || infoClass == icCustom) {
        for (const TPswField& field : item.GetFields())
            if (ContainsText(field.Name, value))
                return true;
    } else if (infoClass == icInformation) {
        // For information entries only the value of the first field is searched.
        const TPswFields& fields = item.GetFields();
        if (fields.Count() > 0)
            return ContainsText(fields[0]->GetValue(), value);
    }
    return false;
}

bool TypeMatches(const TInfo2Item& item, const QString& value)
{
    if (value.isEmpty())
        return false;
    // Part of the word is enough: "type:fold" finds folders.
    if (item.IsGroup)
        return QStringLiteral("folder").contains(value, Qt::CaseInsensitive);
    const auto infoClass = static_cast<std::size_t>(item.InfoClass());
    // A class beyond the end of the name table matches nothing; a negative one becomes a huge
    // number in the cast and is caught as well.
    return infoClass < SearchTypeNames.size() &&
           QString(SearchTypeNames[infoClass]).contains(value, Qt::CaseInsensitive);
}

// Two-digit years are read as Qt reads them, 1900 to 1999; the user means the year nearest to
// today, within 50 years either way.
int TwoDigitYearShift(int year)
{
    // With 2025 as the current year, 1924 lies before 1975 and is shifted by 100 to 2024, while
    // 1980 stays as it is.
    const int now = QDate::currentDate().year();
    int shift = 0;
    while (year + shift < now - 50)
        shift += 100;
    return shift;
}

} // namespace

std::optional<TDateTime> ReadSearchDate(const QString& text)
{
    const QString trimmed = Trim(text);
    if (trimmed.isEmpty())
        return std::nullopt;
    const QLocale locale;
    const QStringList formats{
        locale.dateTimeFormat(QLocale::ShortFormat),
        locale.dateFormat(QLocale::ShortFormat),
        QStringLiteral("yyyy-MM-dd HH:mm:ss"),
        QStringLiteral("yyyy-MM-dd HH:mm"),
        QStringLiteral("yyyy-MM-ddTHH:mm:ss"),
        QStringLiteral("yyyy-MM-ddTHH:mm"),
        QStringLiteral("yyyy-MM-dd"),
    };
    // The first format that fits wins, so the locale's own forms take precedence over the ISO
    // ones.
    for (const QString& format : formats) {
        QDateTime moment = locale.toDateTime(trimmed, format);
        if (!moment.isValid()) {
            // A day without a time stands for its start: "date:>2024-01-01" therefore also finds
            // an item created at ten o'clock that day, and a range ending on a day stops at its
            // midnight.
            const QDate day = locale.toDate(trimmed, format);
            if (day.isValid())
                moment = day.startOfDay();
        }
        if (!moment.isValid())
            continue;
        // A format with a four-digit year is taken literally and gets no shift.
        if (!format.contains(QLatin1StringView("yyyy")))
            moment = moment.addYears(TwoDigitYearShift(moment.date().year()));
        return FromQDateTime(moment);
    }
    return std::nullopt;
}

void TSearchEntryEngine::TQTerm::ReadBounds()
{
    // Stays false on every early return and becomes true only at the end, so a half-read range is
    // never compared.
    m_boundsValid = false;
    if (FQType != qtCDate && FQType != qtEDate && FQType != qtSize)
        return;
    const std::optional<double> first = ReadBound(FQType, FData1);
    if (!first)
        return;
    m_bound1 = *first;
    if (FQRelation == qrIn) {
        const std::optional<double> second = ReadBound(FQType, FData2);
        if (!second)
            return;
        m_bound2 = *second;
    }
    m_boundsValid = true;
}

bool TSearchEntryEngine::TQTerm::CompareBounds(double value) const
{
    switch (FQRelation) {
    case qrLess:
        return value < m_bound1;
    case qrGreater:
        return value > m_bound1;
    case qrIn:
        // A range includes both ends, unlike the strict relations above: "size:100..200" accepts
        // 200, "size:<200" does not. With the larger value first, nothing matches.
        return m_bound1 <= value && value <= m_bound2;
    case qrContain:
        break;
    }
    return false;
}

bool TSearchEntryEngine::TQTerm::EvaluateTerm(const TInfo2Item& item, TSearchTexts* texts) const
{
    bool result = false;
    switch (FQType) {
    case qtText:
        // The prepared texts are used only when they were supplied and the needle could be folded;
        // otherwise the item's own texts are searched.
        result = texts && !m_foldedNeedle.isEmpty() ? texts->Contains(item, m_foldedNeedle) : TextMatches(item, FData1);
        break;
    case qtType:
        result = TypeMatches(item, FData1);
        break;
    case qtCDate:
    case qtEDate:
    case qtSize:
        // Returns before NOT is applied, so "NOT size:abc" matches nothing instead of everything.
        if (!m_boundsValid)
            return false;
        result = CompareBounds(FQType == qtCDate   ? item.CDate()
                               : FQType == qtEDate ? item.EDate
                                                   : static_cast<double>(item.Attachments().TotalSize()));
        break;
    }
    return FQOperator == qoNOT ? !result : result;
}

void TSearchEntryEngine::TQTerm::FoldNeedle()
{
    m_foldedNeedle.clear();
    if (FQType != qtText)
        return;
    QString folded = FoldSearchText(FData1);
    // A needle that is refused leaves the field empty, which sends EvaluateTerm to TextMatches.
    if (IsFoldedNeedle(folded))
        m_foldedNeedle = std::move(folded);
}

// The pointer may be null. It is kept and used by every IsMatch call, so the texts must live as
// long as matching goes on.
TSearchEntryEngine::TSearchEntryEngine(const QString& query, TSearchTexts* texts) : m_texts(texts)
{
    if (!query.isEmpty())
        Parse(query);
}

void TSearchEntryEngine::Parse(const QString& query)
{
    FQTerms.clear();
    TQOperator pending = qoAND;
    bool previousWasOperator = false;
    const auto finishToken = [&](const QString& raw) {
        const QString token = Trim(raw);
        if (token.isEmpty())
            return;
        // An operator holds for the next term only: in "a OR b c" the last term is joined by AND
        // again.
        if (!previousWasOperator)
            pending = qoAND;
        // Case-sensitive on purpose: "or" is a word to search for. Quotes protect blanks, not operators.
        if (token == QLatin1StringView("OR") || token == QLatin1StringView("NOT") ||
            token == QLatin1StringView("AND")) {
            // Of several operators in a row the last one counts, and one at the end of the query
            // has no effect.
            pending = token == QLatin1StringView("OR") ? qoOR : token == QLatin1StringView("NOT") ? qoNOT : qoAND;
            previousWasOperator = true;
            return;
        }
        FQTerms.push_back(ReadTerm(token, pending));
        // Needs the type, relation and values that ReadTerm has just set.
        FQTerms.back().ReadBounds();
        FQTerms.back().FoldNeedle();
        previousWasOperator = false;
    };

    QString token;
    bool quoted = false;
    for (const QChar c : query) {
        if (c == QLatin1Char('"')) {
            // Quotes are dropped from the token. One that is never closed protects the blanks up
            // to the end of the query.
            quoted = !quoted;
        } else if (c == QLatin1Char(' ') && !quoted) {
            finishToken(token);
            token.clear();
        } else {
            token.append(c);
        }
    }
    // No blank follows the last token, so it is finished here.
    finishToken(token);
}

bool TSearchEntryEngine::IsMatch(const TInfo2Item& item) const
{
    if (FQTerms.empty())
        return false;
    // Of the first term's operator only NOT has an effect, applied inside EvaluateTerm; a leading
    // OR has nothing to join.
    bool result = FQTerms.front().EvaluateTerm(item, m_texts);
    for (std::size_t i = 1; i < FQTerms.size(); ++i) {
        if (FQTerms[i].FQOperator != qoOR) {
            result = result && FQTerms[i].EvaluateTerm(item, m_texts);
            continue;
        }
        bool group = FQTerms[i].EvaluateTerm(item, m_texts);
        // Collects the terms up to the next OR, so "a OR b c" is read as a or (b and c). The index
        // moves along, so the outer loop does not test these terms again.
        while (i + 1 < FQTerms.size() && FQTerms[i + 1].FQOperator != qoOR) {
            ++i;
            group = group && FQTerms[i].EvaluateTerm(item, m_texts);
        }
        result = result || group;
    }
    return result;
}

} // namespace sv
