/*
 * Produces a password by drawing several random candidates, scoring each and returning the one
 * with the best score, and separately rebalances the weights that steer how often a character
 * class is drawn. Generate runs one of two passes per candidate; both take their characters
 * through PickCharacter from byte alphabets built out of 256-bit code sets. Candidates with a
 * dictionary word can be dropped and drawn again within a limit. Finished candidates are held in
 * buffers of their own, so wiping one leaves the result intact. Settings that cannot be met end in
 * EPasswordGeneration.
 */
#include "tools/core/PasswordGenerator.h"
#include "tools/core/Rounding.h"

#include "core/crypto/Wipe.h"
#include "tools/core/Dictionary.h"
#include "tools/core/GeneratorTexts.h"
#include "tools/core/QualityEstimate.h"

#include <algorithm>
#include <cmath>

namespace sv {
namespace {

// What a weight box holds.
int BoxValue(int value)
{
    // Rounding can take a small share to 0; the lower bound of 1 keeps a ticked class drawable.
    return std::clamp(value, 1, 100);
}

TCodeSet CodeRange(int from, int to)
{
    // Both ends are included and must lie in 0 to 255, because bitset::set throws for a position
    // outside the set.
    TCodeSet set;
    for (int c = from; c <= to; ++c)
        set.set(std::size_t(c));
    return set;
}

bool HasClassOf(const QString& password, const TCodeSet& set)
{
    for (const QChar c : password) {
        // The bound is tested first because bitset::test throws for a code of 256 or more.
        if (c.unicode() < 256 && set.test(c.unicode()))
            return true;
    }
    return false;
}

} // namespace

TCodeSet ValidCharacters(const QString& text)
{
    // Repeated characters fall on the same bit, so "aab" gives two members and a typed repeat does
    // not raise the chance of a character.
    TCodeSet set;
    for (const QChar c : text) {
        if (c.unicode() >= 33 && c.unicode() <= 255)
            set.set(c.unicode());
    }
    return set;
}

QByteArray CodesOf(const TCodeSet& codes)
{
    QByteArray result;
    result.reserve(qsizetype(codes.count()));
    for (std::size_t c = 0; c < codes.size(); ++c) {
        if (codes.test(c))
            result.append(char(c));
    }
    return result;
}

TCodeSet ClassCharacters(TWeightClass cls)
{
    switch (cls) {
    case wcLower:
        return CodeRange('a', 'z');
    case wcUpper:
        return CodeRange('A', 'Z');
    case wcNumbers:
        return CodeRange('0', '9');
    case wcSpecial:
        // The four gaps that digits and letters leave in printable ASCII, 15 + 7 + 6 + 4 = 32
        // characters, without the blank.
        return CodeRange(33, 47) | CodeRange(58, 64) | CodeRange(91, 96) | CodeRange(123, 126);
    case wcCustom:
        break;
    }
    return {};
}

void TWeightKeeper::Changed(const TWeights& values, const TClassTicks& ticked, int sender, const TSetWeight& setWeight)
{
    if (m_weighting)
        return;
    m_weighting = true;
    // Clears the flag on every way out, also when setWeight throws; otherwise later changes would
    // be ignored for good.
    struct TClear
    {
        bool& flag;
        ~TClear() { flag = false; }
    } clear{m_weighting};

    const TWeights result = NormalizedWeights(values, ticked, sender);
    for (int cls = 0; cls < kWeightClassCount; ++cls) {
        if (result[std::size_t(cls)] != values[std::size_t(cls)])
            setWeight(cls, result[std::size_t(cls)]);
    }
}

// Scales the ticked classes other than the sender to percentages of the sum, then takes the excess
// over 100 off them in equal parts; the sender keeps its value. With four ticked classes at 50,
// 20, 20, 20 and sender 0, the sum is 110, each 20 becomes 18, the total is 104 and the excess 4 /
// 3, so each ends at 17. Rounding and the limits of 1 to 100 can leave the total beside 100, here
// at 101.
TWeights NormalizedWeights(TWeights values, const TClassTicks& ticked, int sender)
{
    int sum = 0;
    for (int cls = 0; cls < kWeightClassCount; ++cls) {
        if (ticked[std::size_t(cls)])
            sum += values[std::size_t(cls)];
    }
    // There are no proportions to scale, and the division by the sum below needs it to be nonzero.
    if (sum == 0)
        return values;
    int others = 0;
    for (int cls = 0; cls < kWeightClassCount; ++cls) {
        if (cls == sender)
            continue;
        int& value = values[std::size_t(cls)];
        if (ticked[std::size_t(cls)]) {
            value = BoxValue(RoundHalfEven(value * 100.0 / sum));
            ++others;
        } else {
            value = 20;
        }
    }
    // The sender is the only ticked class, so it takes the full 100; returning here also keeps the
    // excess from being divided by 0.
    if (others == 0) {
        if (sender >= 0 && sender < kWeightClassCount)
            values[std::size_t(sender)] = 100;
        return values;
    }
    int total = 0;
    for (int cls = 0; cls < kWeightClassCount; ++cls) {
        if (ticked[std::size_t(cls)])
            total += values[std::size_t(cls)];
    }
    const double excess = double(total - 100) / others;
    for (int cls = 0; cls < kWeightClassCount; ++cls) {
        if (cls != sender && ticked[std::size_t(cls)])
            values[std::size_t(cls)] = BoxValue(RoundHalfEven(values[std::size_t(cls)] - excess));
    }
    return values;
}

// The random source is held by reference and must outlive the generator.
TWeightedGenerator::TWeightedGenerator(IRandomSource& random, TContainsWord containsWord, TEstimate estimate)
    : m_random(random), m_containsWord(std::move(containsWord)), m_estimate(std::move(estimate))
{
    if (!m_containsWord) {
        m_containsWord = [](const QString& password) {
            QString word;
            return FindDictionaryWord(password, word);
        };
    }
    if (!m_estimate)
        m_estimate = [](const QString& password) { return EstimateQuality(password, ProgramDictionary()).Score; };
}

char TWeightedGenerator::PickCharacter(const QByteArray& alphabet, const QString& password, bool noConsecutive)
{
    // A ticked class can end up without characters once the excluded ones are removed.
    if (alphabet.isEmpty())
        throw EPasswordGeneration("IDS_6");
    char c = m_random.AnsiChar(alphabet);
    // An alphabet of one character cannot avoid a repeat, so it is not redrawn. With more, a
    // repeat is still accepted after kMaxRedraws attempts, which bounds the loop.
    if (noConsecutive && !password.isEmpty() && alphabet.size() >= 2) {
        const QChar last = password.back();
        for (int redraws = 0; QChar(uchar(c)) == last && redraws < kMaxRedraws; ++redraws)
            c = m_random.AnsiChar(alphabet);
    }
    return c;
}

QString TWeightedGenerator::UseOnlyPass(const TGeneratorOptions& options, const TCodeSet& excluded)
{
    const QString useOnly = options.UseOnlyChars.trimmed();
    if (useOnly.isEmpty())
        throw EPasswordGeneration("IDS_1", gfUseOnly);
    TCodeSet allowed = ValidCharacters(useOnly);
    if (options.Exclude)
        allowed &= ~excluded;
    // Distinct characters are counted after the exclusions, so "aaa" fails here.
    if (allowed.count() < 2)
        throw EPasswordGeneration("IDS_2", gfUseOnly);
    const QByteArray alphabet = CodesOf(allowed);
    QString password;
    while (password.size() < options.Length)
        password.append(QChar(uchar(PickCharacter(alphabet, password, options.NoConsecutive))));
    return password;
}

QString TWeightedGenerator::WeightedPass(const TGeneratorOptions& options, const TCodeSet& excluded)
{
    if (std::none_of(options.Ticked.begin(), options.Ticked.end(), [](bool ticked) { return ticked; }))
        throw EPasswordGeneration("IDS_4");
    const QString custom = options.CustomChars.trimmed();
    const bool customTicked = options.Ticked[wcCustom];
    if (customTicked && custom.isEmpty())
        throw EPasswordGeneration("IDS_1", gfAdditional);

    const TCodeSet customSet = customTicked ? ValidCharacters(custom) : TCodeSet();
    TCodeSet chosen;
    // Running totals give each ticked class the range from upper - weight + 1 to upper: with
    // weights of 20, lower case gets 1 to 20, upper case 21 to 40 and so on.
    std::array<int, kWeightClassCount> upper{};
    int total = 0;
    for (int cls = 0; cls < kWeightClassCount; ++cls) {
        if (!options.Ticked[std::size_t(cls)])
            continue;
        chosen |= cls == wcCustom ? customSet : ClassCharacters(TWeightClass(cls));
        total += options.Weights[std::size_t(cls)];
        upper[std::size_t(cls)] = total;
    }
    if (options.Exclude)
        chosen &= ~excluded;
    std::array<QByteArray, kWeightClassCount> alphabets;
    std::array<TCodeSet, kWeightClassCount> classSets;
    for (int cls = 0; cls < kWeightClassCount; ++cls) {
        classSets[std::size_t(cls)] = cls == wcCustom ? customSet : ClassCharacters(TWeightClass(cls));
        alphabets[std::size_t(cls)] = CodesOf(chosen & classSets[std::size_t(cls)]);
    }

    QString password;
    int draws = 0;
    while (password.size() < options.Length) {
        if (++draws > kMaxDraws)
            throw EPasswordGeneration("IDS_6");
        // A 0 lies in no class's range, so that draw adds no character but still counts towards
        // kMaxDraws.
        const int r = int(m_random.Below(std::uint32_t(total) + 1));
        for (int cls = 0; cls < kWeightClassCount; ++cls) {
            const int weight = options.Weights[std::size_t(cls)];
            if (options.Ticked[std::size_t(cls)] && r > upper[std::size_t(cls)] - weight &&
                r <= upper[std::size_t(cls)]) {
                password.append(
                    QChar(uchar(PickCharacter(alphabets[std::size_t(cls)], password, options.NoConsecutive))));
                break;
            }
        }
        // A full password that lacks a ticked class is discarded whole and started afresh. The
        // draw count runs on, so a demand that cannot be met, such as lower, upper and numbers in
        // a Length of 2, ends in the exception instead of an endless loop.
        if (options.ForceAll && password.size() >= options.Length) {
            for (int cls = 0; cls < kWeightClassCount; ++cls) {
                if (options.Ticked[std::size_t(cls)] && !HasClassOf(password, classSets[std::size_t(cls)])) {
                    WipeString(password);
                    password.clear();
                    break;
                }
            }
        }
    }
    return password;
}

QString TWeightedGenerator::Generate(const TGeneratorOptions& options)
{
    m_candidates = 0;
    m_retries = 0;
    const TCodeSet excluded = ValidCharacters(options.ExcludeChars.trimmed());
    struct TCandidate
    {
        QString Password;
        int Quality;
    };
    std::vector<TCandidate> candidates;
    auto wipeAll = [&candidates] {
        for (TCandidate& candidate : candidates)
            WipeString(candidate.Password);
    };
    try {
        // The rounds' dictionary checks and estimates search the same file again and again.
        const TLookupBatch batch(ProgramDictionary());
        // At least one round is run, so candidates.front() exists after the loop.
        const int rounds = std::max(options.Rounds, 1);
        while (int(candidates.size()) < rounds) {
            QString password = options.UseOnly ? UseOnlyPass(options, excluded) : WeightedPass(options, excluded);
            if (options.CheckDictionary && m_containsWord(password)) {
                WipeString(password);
                // The retries add up over all rounds, not per candidate.
                if (++m_retries > kMaxDictionaryRetries)
                    throw EPasswordGeneration("IDS_6");
                continue;
            }
            const int quality = m_estimate(password);
            // Building from pointer and size makes a deep copy; a plain QString copy would share
            // the buffer that is wiped next.
            candidates.push_back({QString(password.constData(), password.size()), quality});
            WipeString(password);
        }
    } catch (...) {
        wipeAll();
        throw;
    }
    // Set only on success, so a run that throws leaves the count at 0.
    m_candidates = int(candidates.size());
    // The sort is stable, so among equal scores the candidate drawn first wins.
    std::stable_sort(candidates.begin(), candidates.end(),
                     [](const TCandidate& a, const TCandidate& b) { return a.Quality > b.Quality; });
    QString best(candidates.front().Password.constData(), candidates.front().Password.size());
    wipeAll();
    return best;
}

} // namespace sv
