/*
 * Carries the password generator's options between the forms they are kept in: the program
 * options, a stored template and the TGeneratorOptions that the generator works with. It also
 * supplies the fixed default template and derives options from an existing password. Weights are
 * normalized when they are read from either store and written back unchanged. The exclusion text
 * is the exception among the program options: it lives in a static string that StoreProgramOptions
 * overwrites, while OptionsOfProgram takes it as a parameter.
 */
#include "tools/core/GeneratorTemplates.h"
#include "tools/core/Rounding.h"

#include "core/model/GenTemplates.h"
#include "services/options/ProgramOptions.h"

#include <cmath>

namespace sv {
namespace {

// Serves both as the weight of the default template and as the replacement for stored weights that
// are out of range.
constexpr int kDefaultWeight = 20;

// The characters that a password may hold although they are excluded by default: deducing from it keeps
// them. o, L, comma and the acute accent stay excluded.
constexpr char16_t kLookAlikes[] = u"\"'01IO`l|";

} // namespace

QString DefaultExcludeText()
{
    return QString::fromUtf16(kDefaultExcludeChars);
}

QString& RunExcludeText()
{
    // Created on the first call, with the default text; the reference handed out lets
    // StoreProgramOptions replace it for later callers.
    static QString text = DefaultExcludeText();
    return text;
}

int NormalizeWeight(int weight)
{
    if (weight < 0)
        return kDefaultWeight;
    // The division truncates: 1000 becomes 20, 120 becomes 2 and 4999 becomes 99, while 5000 would
    // still be 100 and so falls back to 20. Weights from 0 to 99 pass unchanged, so 0 stays 0.
    if (weight >= 100) {
        weight /= 50;
        if (weight >= 100)
            return kDefaultWeight;
    }
    return weight;
}

TGeneratorOptions OptionsOfProgram(const TProgramOptions& options, const QString& excludeText)
{
    TGeneratorOptions result;
    result.UseOnly = options.UseCharsDizGenerator;
    result.UseOnlyChars = options.UseOnlyCharsDizGenerator;
    // The order of both lists must follow the class indexes wcLower, wcUpper, wcNumbers, wcSpecial
    // and wcCustom, because the Store functions read the same arrays by those indexes.
    result.Ticked = {options.LowerDizGenerator2, options.UppercaseDizGenerator2, options.NumberDizGenerator2,
                     options.SpecialDizGenerator2, options.AdditionalDizGenerator};
    result.Weights = {NormalizeWeight(options.LowerDizWeight), NormalizeWeight(options.UpperDizWeight),
                      NormalizeWeight(options.NumberDizWeight), NormalizeWeight(options.SpecialDizWeight),
                      NormalizeWeight(options.AdditionalDizWeight)};
    result.CustomChars = options.g_AdditionalCharsDizGenerator;
    result.ForceAll = options.ForceDizGenerator;
    result.Exclude = options.ExcludeBadDizGenerator2;
    result.ExcludeChars = excludeText;
    result.NoConsecutive = options.NoConsecutive;
    result.CheckDictionary = options.CheckDictionary;
    result.Length = options.LengthDizGenerator2;
    result.Rounds = options.DizGeneratorRounds;
    return result;
}

TGeneratorOptions DefaultTemplateOptions(const TProgramOptions& options)
{
    TGeneratorOptions result;
    result.UseOnly = false;
    // The one value taken from the program options. UseOnly is off here, but storing these options
    // later writes this text back too, so an empty one would erase what the user had entered.
    result.UseOnlyChars = options.UseOnlyCharsDizGenerator;
    result.Ticked = {true, true, true, true, false};
    result.Weights = {kDefaultWeight, kDefaultWeight, kDefaultWeight, kDefaultWeight, kDefaultWeight};
    // Filled in although the custom class is not ticked above, so the characters are there once it
    // is.
    result.CustomChars = QStringLiteral(u"ÄäÖöÜüß");
    result.ForceAll = false;
    result.Exclude = false;
    result.ExcludeChars = DefaultExcludeText();
    result.NoConsecutive = false;
    result.CheckDictionary = true;
    result.Length = 24;
    result.Rounds = 10;
    return result;
}

std::optional<TGeneratorOptions> DeduceTemplateOptions(const QString& password, const TProgramOptions& options,
                                                       const std::function<bool(const QString&)>& containsWord)
{
    // Trimming serves this test only: blanks around other characters still count in the length,
    // the classes and the weights below.
    if (password.trimmed().isEmpty())
        return std::nullopt;
    TGeneratorOptions result;
    result.UseOnly = false;
    result.UseOnlyChars = options.UseOnlyCharsDizGenerator;
    // Short passwords are raised to a length of 5, so "abc" gives 5; the weights below still
    // divide by the real size of 3.
    result.Length = std::max<int>(int(password.size()), 5);
    result.CustomChars.clear();
    result.Exclude = true;
    result.ExcludeChars = DefaultExcludeText();
    result.Ticked = {false, false, false, false, false};
    std::array<int, kWeightClassCount> counts{};
    const TCodeSet specials = ClassCharacters(wcSpecial);
    const QStringView lookAlikes(kLookAlikes);
    for (const QChar ch : password) {
        const char16_t c = ch.unicode();
        // Custom is what remains when no other class fits. The letter ranges are plain ASCII, so
        // an "ä" does not count as lower case, and the special set is asked only about codes below
        // 256.
        int cls = wcCustom;
        if (c >= u'a' && c <= u'z')
            cls = wcLower;
        else if (c >= u'A' && c <= u'Z')
            cls = wcUpper;
        else if (c >= u'0' && c <= u'9')
            cls = wcNumbers;
        else if (c < 256 && specials.test(c))
            cls = wcSpecial;
        result.Ticked[cls] = true;
        ++counts[cls];
        // Collects each custom character once, in the order of first appearance.
        if (cls == wcCustom && !result.CustomChars.contains(ch))
            result.CustomChars.append(ch);
        // Without this the derived options would exclude a character that the password itself
        // uses. A password with a 0 frees the 0, but the letter O stays excluded.
        if (lookAlikes.contains(ch))
            result.ExcludeChars.remove(ch);
    }
    for (int cls = 0; cls < kWeightClassCount; ++cls) {
        // The weight is the share of the class in percent: "abc1" gives 75 for lower case and 25
        // for numbers. Halves go to the even neighbour, so one character of eight, 12.5, gives 12.
        // Classes that do not occur keep the weight TGeneratorOptions starts with.
        if (result.Ticked[cls])
            result.Weights[cls] = RoundHalfEven(counts[cls] * 100.0 / double(password.size()));
    }
    result.NoConsecutive = false;
    // A password that contains a dictionary word itself turns the check off, as its own kind would
    // not pass. With no function given the check stays on.
    result.CheckDictionary = !(containsWord && containsWord(password));
    result.Rounds = 10;
    return result;
}

TGeneratorOptions OptionsOfTemplate(const TGenTemplate& stored, int currentLength)
{
    TGeneratorOptions result;
    result.UseOnly = stored.UseOnlyChars;
    result.UseOnlyChars = stored.UseOnlyText;
    result.Ticked = {stored.Lower, stored.Upper, stored.Numbers, stored.Special, stored.Additional};
    result.Weights = {NormalizeWeight(stored.LowerPos), NormalizeWeight(stored.UpperPos),
                      NormalizeWeight(stored.NumbersPos), NormalizeWeight(stored.SpecialPos),
                      NormalizeWeight(stored.AdditionalPos)};
    result.CustomChars = stored.AdditionalText;
    result.ForceAll = stored.ForceDiz;
    result.Exclude = stored.Exclude2;
    result.ExcludeChars = stored.ExcludeChars;
    result.NoConsecutive = stored.NoConsecutive;
    result.CheckDictionary = stored.CheckDictionary;
    // Negative stored lengths are treated like 0 and keep the caller's length.
    result.Length = stored.MaxLength > 0 ? stored.MaxLength : currentLength;
    result.Rounds = stored.Rounds;
    return result;
}

void StoreTemplateOptions(const TGeneratorOptions& options, TGenTemplate& stored)
{
    // Mirrors OptionsOfTemplate field by field; an option added to one must be added to the other,
    // or it is lost between saving and loading.
    stored.UseOnlyChars = options.UseOnly;
    stored.UseOnlyText = options.UseOnlyChars;
    stored.Lower = options.Ticked[wcLower];
    stored.Upper = options.Ticked[wcUpper];
    stored.Numbers = options.Ticked[wcNumbers];
    stored.Special = options.Ticked[wcSpecial];
    stored.Additional = options.Ticked[wcCustom];
    stored.LowerPos = options.Weights[wcLower];
    stored.UpperPos = options.Weights[wcUpper];
    stored.NumbersPos = options.Weights[wcNumbers];
    stored.SpecialPos = options.Weights[wcSpecial];
    stored.AdditionalPos = options.Weights[wcCustom];
    stored.AdditionalText = options.CustomChars;
    stored.ForceDiz = options.ForceAll;
    stored.Exclude2 = options.Exclude;
    stored.ExcludeChars = options.ExcludeChars;
    stored.NoConsecutive = options.NoConsecutive;
    stored.CheckDictionary = options.CheckDictionary;
    stored.MaxLength = options.Length;
    stored.Rounds = options.Rounds;
}

void StoreProgramOptions(const TGeneratorOptions& options, TProgramOptions& stored)
{
    stored.UseCharsDizGenerator = options.UseOnly;
    stored.UseOnlyCharsDizGenerator = options.UseOnlyChars;
    stored.LowerDizGenerator2 = options.Ticked[wcLower];
    stored.UppercaseDizGenerator2 = options.Ticked[wcUpper];
    stored.NumberDizGenerator2 = options.Ticked[wcNumbers];
    stored.SpecialDizGenerator2 = options.Ticked[wcSpecial];
    stored.AdditionalDizGenerator = options.Ticked[wcCustom];
    stored.g_AdditionalCharsDizGenerator = options.CustomChars;
    stored.LowerDizWeight = options.Weights[wcLower];
    stored.UpperDizWeight = options.Weights[wcUpper];
    stored.NumberDizWeight = options.Weights[wcNumbers];
    stored.SpecialDizWeight = options.Weights[wcSpecial];
    stored.AdditionalDizWeight = options.Weights[wcCustom];
    stored.ForceDizGenerator = options.ForceAll;
    stored.ExcludeBadDizGenerator2 = options.Exclude;
    stored.NoConsecutive = options.NoConsecutive;
    stored.CheckDictionary = options.CheckDictionary;
    stored.LengthDizGenerator2 = options.Length;
    stored.DizGeneratorRounds = options.Rounds;
    // The exclusion text has no field among those written here, so it goes into the shared string,
    // where it replaces the text for the whole program.
    RunExcludeText() = options.ExcludeChars;
}

} // namespace sv
