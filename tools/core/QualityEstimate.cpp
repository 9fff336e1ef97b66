#include "tools/core/QualityEstimate.h"

#include "core/common/WipingString.h"

#include <algorithm>
#include <cmath>

namespace sv {
namespace {

// 1 / ln 2 in single precision, as the logarithm of the pool is taken.
constexpr float kInverseLn2 = 1.4426950408889634f;

enum : unsigned { kDigits = 1, kLower = 2, kUpper = 4, kPunctuation = 8, kOther = 16 };

unsigned ClassOf(char16_t unit)
{
    if (unit >= u'0' && unit <= u'9')
        return kDigits;
    if (unit >= u'a' && unit <= u'z')
        return kLower;
    if (unit >= u'A' && unit <= u'Z')
        return kUpper;
    if (unit >= 0x21 && unit <= 0x7E)
        return kPunctuation;
    return kOther;
}

// The length that counts towards the bits: a unit that goes on with the same step of -1, 0 or +1 as
// the two before it ("aaa", "abc", "321") adds nothing, so a run counts with its first two units only.
qsizetype CountedLength(const QString& password)
{
    qsizetype length = password.size();
    for (qsizetype i = 2; i < password.size(); ++i) {
        const int step = int(password[i].unicode()) - int(password[i - 1].unicode());
        const int before = int(password[i - 1].unicode()) - int(password[i - 2].unicode());
        if (step == before && step >= -1 && step <= 1)
            --length;
    }
    return length;
}

// The password in lower case with the common digit and symbol stand-ins undone. It is folded unit for
// unit, so each of its substrings is the folded substring at the same place.
QString Unsubstituted(const QString& password)
{
    QString folded = password;
    for (QChar& unit : folded) {
        switch (unit.unicode()) {
        case u'0':
            unit = u'o';
            break;
        case u'1':
            unit = u'l';
            break;
        case u'3':
            unit = u'e';
            break;
        case u'4':
        case u'@':
            unit = u'a';
            break;
        case u'5':
        case u'$':
            unit = u's';
            break;
        case u'7':
            unit = u't';
            break;
        default:
            unit = unit.toLower();
            break;
        }
    }
    return folded;
}

// The substring as typed, and folded when that reads differently.
bool IsWordAt(IWordDictionary& dictionary, const QString& password, const QString& folded, qsizetype start,
              qsizetype length)
{
    const TWipingString typed(password.mid(start, length));
    if (dictionary.IsWord(typed.Text()))
        return true;
    const TWipingString plain(folded.mid(start, length));
    return plain.Text() != typed.Text() && dictionary.IsWord(plain.Text());
}

class TProgramPasswordTools : public IPasswordTools
{
public:
    TPasswordQuality EstimatePasswordQuality(const QString& password) override
    {
        return EstimateQuality(password, ProgramDictionary());
    }
    int GetBreachCount(const QString& password) override { return sv::GetBreachCount(password); }
    TBreachLookup LookUpBreachCount(const QString& password, const std::atomic<bool>* cancelled) override
    {
        return LookUpBreaches(password, cancelled);
    }
    QString FindDictionaryWord(const QString& password) override
    {
        QString word;
        sv::FindDictionaryWord(password, word);
        return word;
    }
};

} // namespace

double CalcPasswordBits(const QString& password)
{
    if (password.isEmpty())
        return 0;
    unsigned classes = 0;
    for (const QChar unit : password)
        classes |= ClassOf(unit.unicode());
    int pool = 0;
    pool += (classes & kDigits) ? 10 : 0;
    pool += (classes & kLower) ? 26 : 0;
    pool += (classes & kUpper) ? 26 : 0;
    pool += (classes & kPunctuation) ? 32 : 0;
    pool += (classes & kOther) ? 128 : 0;
    const float log2Pool = static_cast<float>(std::log(double(pool)) * double(kInverseLn2));
    return double(CountedLength(password)) * double(log2Pool);
}

double CalcDictionaryShare(const QString& password, IWordDictionary& dictionary)
{
    const qsizetype n = password.size();
    if (n <= 3)
        return 100;
    if (!dictionary.Available() || n > 100)
        return 0;
    const TLookupBatch batch(dictionary);
    const TWipingString folded(Unsubstituted(password));
    if (IsWordAt(dictionary, password, folded.Text(), 0, n))
        return 100;
    double share = 0;
    // Every length is searched to the end: a hit of one length says nothing of the longer ones.
    for (qsizetype length = std::max<qsizetype>(n / 2, 3); length <= n; ++length) {
        for (qsizetype start = 0; start + length <= n; ++start) {
            if (!IsWordAt(dictionary, password, folded.Text(), start, length))
                continue;
            const double value = double(length * 100) / double(n);
            share = std::max(share, value);
        }
    }
    return share;
}

double CalcDictionaryShare(const QString& password)
{
    return CalcDictionaryShare(password, ProgramDictionary());
}

TPasswordQuality EstimateQuality(const QString& password, IWordDictionary& dictionary)
{
    const double bits = CalcPasswordBits(password);
    const double share = CalcDictionaryShare(password, dictionary);
    return MakePasswordQuality(password, bits, share);
}

int EstimatePasswordQuality(const QString& password, double& bits, double& share, TPasswordStrength& strength)
{
    const TPasswordQuality quality = EstimateQuality(password, ProgramDictionary());
    bits = quality.EntropyBits;
    share = quality.DictionaryShare;
    if (quality.Strength)
        strength = *quality.Strength;
    return quality.Score;
}

std::unique_ptr<IPasswordTools> CreatePasswordTools()
{
    return std::make_unique<TProgramPasswordTools>();
}

} // namespace sv
