#pragma once

#include "services/passwordtools/BreachLookup.h"

#include <QByteArray>
#include <QString>

#include <memory>
#include <optional>

namespace sv {

enum TPasswordStrength {
    psWeak,
    psVeryWeak,
    psGood,
    psStrong,
    psVeryStrong,
};

struct TPasswordQuality
{
    int Score = 0;
    double EntropyBits = 0;
    double DictionaryShare = 0;                // percent of the password found in the dictionary
    std::optional<TPasswordStrength> Strength; // none for an empty password
};

// What the shared routines use of the password tools; those tools install the real one, tests a fake.
class IPasswordTools
{
public:
    virtual ~IPasswordTools() = default;
    virtual TPasswordQuality EstimatePasswordQuality(const QString& password) = 0;
    // The number of breaches the range service knows, 0 when none, -1 on any failure.
    virtual int GetBreachCount(const QString& password) = 0;
    // The same with the reason of a failure; tools that know none tell only the count. A set flag ends a
    // lookup under way, for the tools that can.
    virtual TBreachLookup LookUpBreachCount(const QString& password, const std::atomic<bool>* cancelled = nullptr)
    {
        (void)cancelled;
        TBreachLookup lookup;
        lookup.Count = GetBreachCount(password);
        if (lookup.Count < 0)
            lookup.Failure = TBreachFailure::Other;
        return lookup;
    }
    // A dictionary word found inside the password, or empty when none is.
    virtual QString FindDictionaryWord(const QString& password)
    {
        (void)password;
        return {};
    }
};

IPasswordTools& PasswordTools();
// Installs a replacement (nullptr: one that knows nothing) and returns the one it replaces.
std::unique_ptr<IPasswordTools> SetPasswordTools(std::unique_ptr<IPasswordTools> tools);

// The rules every estimate follows: 1 above a dictionary share of 90, otherwise the entropy times
// ((100 - share) / 100) squared, rounded; the class follows the score.
int QualityScore(double entropyBits, double dictionaryShare);
TPasswordStrength StrengthOfScore(int score);
TPasswordQuality MakePasswordQuality(const QString& password, double entropyBits, double dictionaryShare);

// The breached-password range lookup: the service is asked for the first five digits of the upper-case
// hexadecimal SHA-1 of the password's UTF-8 bytes and answers lines "<the other 35 digits>:<count>".
struct TBreachQuery
{
    QByteArray Prefix;
    QByteArray Suffix;
};
TBreachQuery MakeBreachQuery(const QString& password);
// The count on the first line that starts with the suffix (exact case), 0 when none does, -1 when its
// count is no whole number or longer than 255 characters. Lines end at CR, LF or CR LF; a byte-order
// mark selects the encoding, UTF-8 otherwise.
int BreachCountInRange(const QByteArray& answer, const QByteArray& suffix);

} // namespace sv
