#pragma once

#include "tools/core/RandomSource.h"

#include <QByteArray>
#include <QString>

#include <array>
#include <bitset>
#include <functional>
#include <vector>

namespace sv {

// The character classes of weighted generation, in their fixed order.
enum TWeightClass { wcLower, wcUpper, wcNumbers, wcSpecial, wcCustom };
inline constexpr int kWeightClassCount = 5;

using TWeights = std::array<int, kWeightClassCount>;
using TClassTicks = std::array<bool, kWeightClassCount>;

// A set of the 8-bit codes 0 to 255; code c stands for U+00c.
using TCodeSet = std::bitset<256>;

// The valid characters of a typed text: codes 33 to 255; blanks, control characters and anything
// above U+00FF are ignored.
TCodeSet ValidCharacters(const QString& text);
// The members in ascending order, one byte each.
QByteArray CodesOf(const TCodeSet& codes);
TCodeSet ClassCharacters(TWeightClass cls);

// Keeps the ticked classes' weights near 100 % when one of them changes (sender: its index) or the
// ticks change (sender -1). Setting a value may report a change back (as a spin box does); those
// reports are ignored while the keeper sets values.
class TWeightKeeper
{
public:
    using TSetWeight = std::function<void(int cls, int value)>;
    void Changed(const TWeights& values, const TClassTicks& ticked, int sender, const TSetWeight& setWeight);
    bool Weighting() const noexcept { return m_weighting; }

private:
    bool m_weighting = false;
};

// The weights after a change, without a weight box around them.
TWeights NormalizedWeights(TWeights values, const TClassTicks& ticked, int sender);

struct TGeneratorOptions
{
    bool UseOnly = false;
    QString UseOnlyChars;
    TClassTicks Ticked{true, true, true, true, false};
    TWeights Weights{20, 20, 20, 20, 20};
    QString CustomChars;
    bool ForceAll = false;
    bool NoConsecutive = false;
    bool CheckDictionary = false;
    int Length = 16;
    bool Exclude = false;
    QString ExcludeChars;
    int Rounds = 10;
};

// The weighted and use-only generation: every character from the random source, candidates scored by
// the estimate, the best one returned. Failures raise EPasswordGeneration.
class TWeightedGenerator
{
public:
    using TContainsWord = std::function<bool(const QString& password)>;
    using TEstimate = std::function<int(const QString& password)>;

    // By default the program's dictionary and estimate.
    explicit TWeightedGenerator(IRandomSource& random = SecureRandomSource(), TContainsWord containsWord = {},
                                TEstimate estimate = {});

    QString Generate(const TGeneratorOptions& options);

    // Of the last run: how many candidates were scored and how many were dropped for a dictionary word.
    int Candidates() const noexcept { return m_candidates; }
    int DictionaryRetries() const noexcept { return m_retries; }

    static constexpr int kMaxDraws = 65535;
    static constexpr int kMaxDictionaryRetries = 1000;
    static constexpr int kMaxRedraws = 64;

private:
    char PickCharacter(const QByteArray& alphabet, const QString& password, bool noConsecutive);
    QString UseOnlyPass(const TGeneratorOptions& options, const TCodeSet& excluded);
    QString WeightedPass(const TGeneratorOptions& options, const TCodeSet& excluded);

    IRandomSource& m_random;
    TContainsWord m_containsWord;
    TEstimate m_estimate;
    int m_candidates = 0;
    int m_retries = 0;
};

} // namespace sv
