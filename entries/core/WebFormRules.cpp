/*
 * Matches the rows of a working copy with the inputs of a web page, in both directions.
 * BuildWebFormCopy and WebFormRows lay an entry out as rows; FillWebForm then picks a value for
 * each input it can match, or LearnWebForm finds the row behind a value already in the page, and
 * both record the input's name as the row's InputId. WriteBackWebFormData carries those ids back
 * to the entry. Rows are known by their position throughout, so their order must not change
 * between these calls.
 */
#include "entries/core/WebFormRules.h"

#include "core/model/Info2Item.h"

#include <QLatin1StringView>

#include <algorithm>

namespace sv {

namespace {

constexpr QLatin1StringView kUserToken("<USER>");
constexpr QLatin1StringView kPassToken("<PASS>");

// Inputs of another type, such as "tel" or one reported without a type, are neither filled nor
// learned from.
bool IsTextLike(const QString& type)
{
    for (const char* name : {"text", "email", "number"})
        if (type.compare(QLatin1StringView(name), Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

bool IsPassword(const QString& type)
{
    return type.compare(QLatin1StringView("password"), Qt::CaseInsensitive) == 0;
}

// Gives -1 when the entry has no such row; callers must test for it before indexing.
int FirstOfKind(const std::vector<TWebFormRow>& rows, TFieldKind kind)
{
    const auto found =
        std::find_if(rows.begin(), rows.end(), [kind](const TWebFormRow& row) { return row.Kind == kind; });
    return found == rows.end() ? -1 : int(found - rows.begin());
}

// The first ordinary field row that pred accepts.
template <typename Pred>
int FirstField(const std::vector<TWebFormRow>& rows, Pred pred)
{
    for (std::size_t i = 0; i < rows.size(); ++i)
        if (rows[i].Kind == fkCustom && pred(rows[i]))
            return int(i);
    return -1;
}

// An unnamed input matches no id: an empty id means that nothing has been learned yet.
bool SameId(const QString& id, const QString& name)
{
    return !name.isEmpty() && id.compare(name, Qt::CaseInsensitive) == 0;
}

void Mark(std::vector<int>& changed, int row)
{
    if (std::find(changed.begin(), changed.end(), row) == changed.end())
        changed.push_back(row);
}

// The four rules for one input of the kind of the own row (user name or password); -1 when none applies.
int FillRow(const std::vector<TWebFormRow>& rows, int own, QString& sequence, QLatin1StringView token,
            const QString& name)
{
    if (own >= 0 && SameId(rows[own].InputId, name)) {
        // The token is used up here too. If it stayed, the next unknown input of this kind would
        // take the same value through the token rule below.
        const qsizetype at = sequence.indexOf(token);
        if (at >= 0)
            sequence.remove(at, token.size());
        return own;
    }
    // A field that has learned this very name goes before the token, which stays in the sequence
    // for a later input.
    if (const int field = FirstField(rows, [&](const TWebFormRow& row) { return SameId(row.InputId, name); });
        field >= 0)
        return field;
    // Each token serves one input. With "<USER><PASS>" and two unknown password inputs, the first
    // takes the password and the second falls through to the field names; "<PASS><PASS>" would
    // serve both.
    if (own >= 0 && sequence.contains(token)) {
        sequence.remove(sequence.indexOf(token), token.size());
        return own;
    }
    return FirstField(rows, [&](const TWebFormRow& row) { return SameId(row.Name, name); });
}

} // namespace

QString WebFormToken(const TWebFormRow& row)
{
    return QLatin1Char('<') + row.Name + QLatin1Char('>');
}

TWebFormFillResult FillWebForm(const TWebPage& page, const QString& sequenceText, std::vector<TWebFormRow>& rows)
{
    // This copy is consumed across all forms of the page, so a token spent in one form is gone for
    // the next.
    QString sequence = sequenceText.isEmpty() ? QString(kDefaultSequence) : sequenceText;
    const int user = FirstOfKind(rows, fkUser);
    const int pass = FirstOfKind(rows, fkPass);
    TWebFormFillResult result;
    for (std::size_t f = 0; f < page.Forms.size(); ++f) {
        const std::vector<TWebPageInput>& inputs = page.Forms[f].Inputs;
        // Forms without a password input are passed over before any rule runs, so a search box
        // ahead of the log-on form spends no token.
        if (std::none_of(inputs.begin(), inputs.end(),
                         [](const TWebPageInput& input) { return IsPassword(input.Type); }))
            continue;
        for (std::size_t i = 0; i < inputs.size(); ++i) {
            const TWebPageInput& input = inputs[i];
            int row = -1;
            if (IsPassword(input.Type))
                row = FillRow(rows, pass, sequence, kPassToken, input.Name);
            else if (IsTextLike(input.Type))
                row = FillRow(rows, user, sequence, kUserToken, input.Name);
            if (row < 0)
                continue;
            // Set at once, not after the loop: a later input of the same name then matches by id.
            // An unnamed input that was filled through its token leaves the id empty.
            rows[row].InputId = input.Name;
            // Both places count skipped forms and inputs as well, so they can be used on the page
            // as it was read.
            result.Fills.push_back(TWebFormFill{int(f), int(i), input.Name, rows[row].Value});
            Mark(result.ChangedRows, row);
        }
    }
    std::sort(result.ChangedRows.begin(), result.ChangedRows.end());
    return result;
}

std::vector<int> LearnWebForm(const TWebPage& page, const QString& userName, const QString& password,
                              std::vector<TWebFormRow>& rows)
{
    const int user = FirstOfKind(rows, fkUser);
    const int pass = FirstOfKind(rows, fkPass);
    std::vector<int> changed;
    for (const TWebPageForm& form : page.Forms)
        for (const TWebPageInput& input : form.Inputs) {
            if (!IsTextLike(input.Type) && !IsPassword(input.Type))
                continue;
            const QString& value = input.Value.Text();
            int row = -1;
            // Tokens match in any case, real values only exactly. The user name is tested first,
            // so a value that is both user name and password counts as the user name.
            if (value.compare(kUserToken, Qt::CaseInsensitive) == 0 || value == userName)
                row = user;
            else if (value.compare(kPassToken, Qt::CaseInsensitive) == 0 || value == password)
                row = pass;
            else
                for (std::size_t r = 0; r < rows.size() && row < 0; ++r)
                    if (WebFormToken(rows[r]).compare(value, Qt::CaseInsensitive) == 0 || rows[r].Value.Text() == value)
                        row = int(r);
            // A row that already holds this name is left alone and is not reported as changed.
            if (row < 0 || rows[row].InputId == input.Name)
                continue;
            rows[row].InputId = input.Name;
            Mark(changed, row);
        }
    std::sort(changed.begin(), changed.end());
    return changed;
}

void BuildWebFormCopy(const TInfo2Item& entry, TInfo2Item& copy)
{
    // Emptied first, so the copy can be built again. The order of the additions below is what
    // WriteBackWebFormData counts on.
    TPswFields& fields = copy.OwnFields();
    fields.Clear();
    if (entry.HasLogin()) {
        TPswField& field = *fields.Add();
        field.SetKind(fkUser);
        field.InputId = entry.LoginId;
        field.SetValue(entry.GetLogin());
    }
    if (entry.HasPass()) {
        TPswField& field = *fields.Add();
        field.SetKind(fkPass);
        field.InputId = entry.PassId;
        field.SetValue(entry.GetPass());
    }
    for (const TPswField& source : entry.GetFields())
        fields.Add()->Assign(source);
}

std::vector<TWebFormRow> WebFormRows(const TInfo2Item& copy)
{
    std::vector<TWebFormRow> rows;
    for (const TPswField& field : copy.OwnFields()) {
        TWebFormRow& row = rows.emplace_back();
        row.Kind = field.Kind();
        row.Name = field.Name;
        row.InputId = field.InputId;
        row.Value.Assign(field.GetValue());
    }
    return rows;
}

void WriteBackWebFormData(const std::vector<TWebFormRow>& rows, const QString& title, TInfo2Item& entry)
{
    // The working copy puts the user-name and password fields before the entry's own.
    const int before = (entry.HasLogin() ? 1 : 0) + (entry.HasPass() ? 1 : 0);
    TPswFields& fields = entry.GetFields();
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const TWebFormRow& row = rows[i];
        // With a user name and a password, before is 2 and row 3 belongs to the entry's field 1;
        // with a user name alone, row 3 belongs to field 2. Rows past the entry's last field are
        // ignored.
        if (row.Kind == fkUser)
            entry.LoginId = row.InputId;
        else if (row.Kind == fkPass)
            entry.PassId = row.InputId;
        else if (const qsizetype at = qsizetype(i) - before; at >= 0 && at < fields.Count())
            fields[at]->InputId = row.InputId;
    }
    if (!rows.empty())
        entry.WndTitle = title;
}

} // namespace sv
