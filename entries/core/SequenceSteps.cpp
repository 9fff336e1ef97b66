/*
 * Turns an auto-complete sequence into the steps to be played. The text is first cut between
 * adjoining tokens and into lines; each line that is not blank then becomes a pause, a clear, a
 * key or text, decided on the sequence's own characters before any value is put in. Text lines are
 * carried as pieces marked as own text or value, so that a value is neither searched for tokens
 * nor read as a command. The overload that takes an entry picks the sequence and collects the
 * values, then calls the other one. SequenceEditorSteps makes the same cuts but replaces nothing.
 */
#include "entries/core/SequenceSteps.h"

#include "core/model/Info2Item.h"
#include "core/model/PswFields.h"
#include "platform/x11/X11Keys.h"

#include <QLatin1StringView>

namespace sv {
namespace {

constexpr int kLongestPause = 30000;
constexpr char16_t kStepBreak = u'\x03';

// A stretch of a line: either the sequence's own text or an inserted value.
struct TPiece
{
    // A view, not a copy: the cut sequence and the TSequenceValues behind it must outlive the
    // pieces.
    QStringView Text;
    bool IsValue = false;
};

bool IsCut(QChar c)
{
    return c == u'\r' || c == u'\n';
}

// Cut at CR, LF or CR LF; a text that ends in a line break gives an empty last line.
std::vector<QStringView> Lines(QStringView text)
{
    std::vector<QStringView> lines;
    qsizetype start = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (!IsCut(text[i]))
            continue;
        lines.push_back(text.sliced(start, i - start));
        if (text[i] == u'\r' && i + 1 < text.size() && text[i + 1] == u'\n')
            ++i;
        start = i + 1;
    }
    lines.push_back(text.sliced(start));
    return lines;
}

// "<USER><PASS>" becomes two lines, while "<USER> <PASS>" stays one, because only a ">" directly
// followed by "<" is cut.
QString CutAfterTokens(QStringView sequence)
{
    QString cut = sequence.toString();
    cut.replace(QLatin1StringView("><"), QLatin1StringView(">\r\n<"));
    return cut;
}

bool IsBlank(QStringView text)
{
    for (QChar c : text)
        if (c.unicode() > 0x20)
            return false;
    return true;
}

// The number between the first "=" and the first ">": plain decimal digits with an optional sign,
// anything else 0; outside 1 to 30000 no pause at all.
int PauseOf(QStringView step)
{
    // "<DELAY=500>" has "=" at 6 and ">" at 10, so the three characters from 7 on are the number.
    const qsizetype equals = step.indexOf(u'=');
    const qsizetype close = step.indexOf(u'>');
    if (equals < 0 || close <= equals)
        return 0;
    QStringView number = step.sliced(equals + 1, close - equals - 1);
    bool negative = false;
    if (!number.isEmpty() && (number.front() == u'+' || number.front() == u'-')) {
        negative = number.front() == u'-';
        number = number.sliced(1);
    }
    if (number.isEmpty())
        return 0;
    long long value = 0;
    for (QChar c : number) {
        if (c < u'0' || c > u'9')
            return 0;
        value = value * 10 + (c.unicode() - u'0');
        // Tested after each digit, so a long run of digits returns 0 long before the value could
        // overflow.
        if (value > kLongestPause)
            return 0;
    }
    if (negative || value < 1)
        return 0;
    return static_cast<int>(value);
}

QString FieldToken(const QString& name)
{
    return QLatin1Char('<') + name + QLatin1Char('>');
}

bool IsFieldToken(QStringView step, const QString& name)
{
    // The size is compared first, so front, back and sliced are not called on a step too short for
    // them.
    return step.size() == name.size() + 2 && step.front() == u'<' && step.back() == u'>' &&
           step.sliced(1, name.size()).compare(name, Qt::CaseInsensitive) == 0;
}

bool NamesAField(QStringView step, const TSequenceValues& values)
{
    for (const TSequenceField& field : values.Fields)
        if (IsFieldToken(step, field.Name))
            return true;
    return false;
}

// Puts the value in place of every occurrence of the token in the own text; text inserted before is
// never searched again.
void PutValue(std::vector<TPiece>& pieces, QStringView token, QStringView value)
{
    std::vector<TPiece> result;
    result.reserve(pieces.size());
    for (const TPiece& piece : pieces) {
        // Values pass through as they are: a password that contains "<TOTP>" is typed as those
        // characters.
        if (piece.IsValue) {
            result.push_back(piece);
            continue;
        }
        qsizetype from = 0;
        qsizetype at = 0;
        // With "a<USER>b" and the value "x" the pieces become "a", "x" marked as a value, and "b".
        // An empty value adds no piece, so its token just disappears.
        while ((at = piece.Text.indexOf(token, from, Qt::CaseInsensitive)) >= 0) {
            if (at > from)
                result.push_back({piece.Text.sliced(from, at - from), false});
            if (!value.isEmpty())
                result.push_back({value, true});
            from = at + token.size();
        }
        if (from < piece.Text.size())
            result.push_back({piece.Text.sliced(from), false});
    }
    pieces.swap(result);
}

std::vector<TPiece> Substituted(QStringView line, const TSequenceValues& values)
{
    std::vector<TPiece> pieces{{line, false}};
    if (!line.contains(u'<'))
        return pieces;
    // The order decides when names clash: a custom field called USER finds no token here because
    // the fixed one has already been replaced. Of two fields with the same name the first takes
    // the tokens.
    PutValue(pieces, u"<USER>", values.UserName);
    PutValue(pieces, u"<PASS>", values.Password);
    PutValue(pieces, u"<TOTP>", values.OneTimeCode);
    for (const TSequenceField& field : values.Fields)
        PutValue(pieces, FieldToken(field.Name), field.Value);
    return pieces;
}

void AddTextStep(const std::vector<TPiece>& parts, std::vector<TSequenceStep>& steps)
{
    qsizetype size = 0;
    // U+0003 in the own text counts twice because it is written as CR LF: "a", U+0003, "b" needs
    // four characters.
    for (const TPiece& part : parts)
        size += part.Text.size() + (part.IsValue ? 0 : part.Text.count(kStepBreak));
    if (size == 0)
        return;
    // Reserved once, so that no copy of a value is left behind in a freed buffer.
    TSequenceStep step;
    QString text;
    text.reserve(size);
    for (const TPiece& part : parts) {
        if (part.IsValue) {
            text.append(part.Text);
            continue;
        }
        for (QChar c : part.Text) {
            if (c == kStepBreak)
                text.append(QLatin1StringView("\r\n"));
            else
                text.append(c);
        }
    }
    step.Text = TWipingString(std::move(text));
    if (!IsBlank(step.Text))
        steps.push_back(std::move(step));
}

// A value's line breaks and U+0003 end the step it is in and start the next.
void AddTextSteps(const std::vector<TPiece>& pieces, std::vector<TSequenceStep>& steps)
{
    // Own text "a", the value "x", LF, "y" and own text "b" give the two steps "ax" and "yb". The
    // parts gathered so far are joined at each break and once more at the end. CR LF in a value
    // ends a step at CR and then finds nothing to add at LF.
    std::vector<TPiece> parts;
    for (const TPiece& piece : pieces) {
        if (!piece.IsValue) {
            parts.push_back(piece);
            continue;
        }
        qsizetype start = 0;
        for (qsizetype i = 0; i < piece.Text.size(); ++i) {
            const QChar c = piece.Text[i];
            if (!IsCut(c) && c != kStepBreak)
                continue;
            if (i > start)
                parts.push_back({piece.Text.sliced(start, i - start), true});
            AddTextStep(parts, steps);
            parts.clear();
            start = i + 1;
        }
        if (start < piece.Text.size())
            parts.push_back({piece.Text.sliced(start), true});
    }
    AddTextStep(parts, steps);
}

} // namespace

std::vector<TSequenceStep> SplitSequence(QStringView sequence, const TSequenceValues& values)
{
    // Kept in a local because the lines and pieces are views into it.
    const QString cut = CutAfterTokens(sequence);
    std::vector<TSequenceStep> steps;
    for (QStringView line : Lines(cut)) {
        if (IsBlank(line))
            continue;
        // The whole line turns into the pause; other text on it is not typed.
        if (line.contains(QLatin1StringView("<DELAY="), Qt::CaseInsensitive)) {
            TSequenceStep& step = steps.emplace_back();
            step.Kind = TSequenceStepKind::Pause;
            step.Milliseconds = PauseOf(line);
            continue;
        }
        if (line.compare(QLatin1StringView("<CLEAR>"), Qt::CaseInsensitive) == 0) {
            steps.emplace_back().Kind = TSequenceStepKind::Clear;
            continue;
        }
        // A custom field whose token reads like a key wins over the key, so the line is typed as
        // the field's value.
        if (const TVirtualKeyRec* key = FindVirtualKey(line.toString()); key && !NamesAField(line, values)) {
            TSequenceStep& step = steps.emplace_back();
            step.Kind = TSequenceStepKind::Key;
            step.Key = key;
            step.KeySym = x11::VirtualKeyToKeySym(key->bVk).value_or(0);
            continue;
        }
        AddTextSteps(Substituted(line, values), steps);
    }
    return steps;
}

std::vector<TSequenceStep> SplitSequence(const TInfo2Item& entry, const QString& defaultSequence)
{
    QString sequence = entry.Template;
    if (sequence.isEmpty())
        sequence = defaultSequence.isEmpty() ? QString(kDefaultSequence) : defaultSequence;

    // Values the sequence never names are not unprotected.
    TSequenceValues values;
    if (sequence.contains(QLatin1StringView("<USER>"), Qt::CaseInsensitive))
        values.UserName.Assign(entry.GetLogin());
    if (sequence.contains(QLatin1StringView("<PASS>"), Qt::CaseInsensitive))
        values.Password.Assign(entry.GetPass());
    if (sequence.contains(QLatin1StringView("<TOTP>"), Qt::CaseInsensitive))
        values.OneTimeCode.Assign(entry.GetOTP());
    const TPswFields& fields = entry.GetFields();
    for (qsizetype i = 0; i < fields.Count(); ++i) {
        const TPswField& field = *fields[i];
        // Leaving a field out here cannot change how a key line is read, since NamesAField could
        // match only a token that the sequence contains.
        if (!sequence.contains(FieldToken(field.Name), Qt::CaseInsensitive))
            continue;
        TSequenceField& named = values.Fields.emplace_back();
        named.Name = field.Name;
        named.Value.Assign(field.GetValue());
    }
    return SplitSequence(sequence, values);
}

QStringList SequenceEditorSteps(QStringView sequence)
{
    // Trimmed before the cut into lines, so a final line break gives no empty row; blank lines
    // inside the text stay.
    const QString cut = CutAfterTokens(sequence).trimmed();
    QStringList steps;
    if (cut.isEmpty())
        return steps;
    for (QStringView line : Lines(cut))
        steps << line.toString();
    return steps;
}

} // namespace sv
