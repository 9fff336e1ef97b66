/*
 * Tests a password against the policy stored in a database and, if it fails, lets the user decide.
 * PasswordPolicyFailure stops at the first broken rule and returns its text; CheckPasswordPolicy
 * turns that text into a question, or into a plain refusal when silent.
 */
#include "databases/core/saving/PasswordPolicy.h"

#include "core/model/PassFile.h"
#include "services/globals/MessageBoxes.h"
#include "services/passwordtools/PasswordTools.h"
#include "services/texts/FormatText.h"
#include "services/texts/TranslatedTexts.h"
#include "services/texts/Translations.h"

#include <array>
#include <bit>

namespace sv {

namespace {

// Each group is one bit, so a password's groups can be joined with OR and counted with popcount. A
// further group would also need a wider mask than 15 and a line in kGroupLines.
enum TCharacterGroup : int { cgLower = 1, cgUpper = 2, cgDigits = 4, cgSymbols = 8 };

// Only ASCII counts: accented letters, blanks and everything above 127 belong to no group.
int GroupOf(QChar c)
{
    const char16_t u = c.unicode();
    if (u >= 'a' && u <= 'z')
        return cgLower;
    if (u >= 'A' && u <= 'Z')
        return cgUpper;
    if (u >= '0' && u <= '9')
        return cgDigits;
    if ((u >= 0x21 && u <= 0x2F) || (u >= 0x3A && u <= 0x40) || (u >= 0x5B && u <= 0x60) || (u >= 0x7B && u <= 0x7E))
        return cgSymbols;
    return 0;
}

struct TGroupLine
{
    int Group;
    const char16_t* TextId;
};
constexpr std::array<TGroupLine, 4> kGroupLines{{
    {cgLower, u"POL_FewSmalls"},
    {cgUpper, u"POL_FewCaps"},
    {cgDigits, u"POL_FewDigits"},
    {cgSymbols, u"POL_FewSymbols"},
}};

} // namespace

QString PasswordPolicyFailure(const TPassFile& database, const QString& password)
{
    if (database.DictionaryCheck) {
        const QString word = PasswordTools().FindDictionaryWord(password);
        if (!word.isEmpty())
            return FormatText(Translations().Text(u"ID_PassInDic"), {word});
    }
    if (!database.PolicyForce)
        return {};
    // Counts UTF-16 units, so a character outside the basic plane counts as two. A length equal to
    // the minimum passes.
    if (password.size() < database.PolicyMinLength)
        return FormatText(Translations().Text(u"POL_TooShort"), {std::int64_t(database.PolicyMinLength)});

    int present = 0;
    for (const QChar c : password)
        present |= GroupOf(c);
    const int selected = database.PolicySelectedGroups & 15;
    const int selectedCount = std::popcount(static_cast<unsigned>(selected));
    // With PolicyIncludeAtLeast any groups count, selected or not, against PolicyMinGroups;
    // otherwise every selected group must occur. For "abc1" present is 1 | 4 = 5. With selected 7,
    // found is 2 of 3 required and the password fails; with at least 2 groups asked for, it
    // passes. No selected group means 0 required, which always passes.
    const int found = database.PolicyIncludeAtLeast ? std::popcount(static_cast<unsigned>(present))
                                                    : std::popcount(static_cast<unsigned>(present & selected));
    const int required = database.PolicyIncludeAtLeast ? database.PolicyMinGroups : selectedCount;
    if (found >= required)
        return {};

    QString text = FormatText(Translations().Text(u"POL_DoesNotComply"),
                              {std::int64_t(required - found), std::int64_t(selectedCount - found)});
    // Names only selected groups that are absent: in the example above, just the line for
    // capitals.
    for (const TGroupLine& line : kGroupLines)
        if ((selected & line.Group) != 0 && (present & line.Group) == 0)
            text += QLatin1Char('\n') + Translations().Text(line.TextId);
    return text;
}

// Only the last question hands exempt on; on the other paths it keeps the caller's value.
bool CheckPasswordPolicy(const TPassFile& database, const QString& password, bool hideExemption, bool& exempt,
                         bool silent)
{
    const QString failure = PasswordPolicyFailure(database, password);
    if (failure.isEmpty())
        return true;
    if (silent)
        return false;
    const QString question = failure + QStringLiteral("\n\n") + Translations().Text(u"POL_Continue");
    if (hideExemption)
        return MessageBoxes().AskWarningQuestion(TranslatedTexts.strsPolicyWarning, question);
    return MessageBoxes().AskWarningQuestion(TranslatedTexts.strsPolicyWarning, question,
                                             Translations().Text(u"strsMarkAsSafe"), &exempt);
}

} // namespace sv
