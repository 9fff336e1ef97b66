#pragma once

#include "services/passwordtools/PasswordTools.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <map>

namespace sv::test {

// The password tools as the shared routines see them: each password's entropy and dictionary share
// are set by the test, and the breach lookup answers from ranges the test stores, exactly as the
// range service would for the query's prefix. A prefix without a range is a failed lookup.
class FakePasswordTools : public IPasswordTools
{
public:
    struct TEstimate
    {
        double EntropyBits;
        double DictionaryShare;
    };

    std::map<QString, TEstimate> Estimates;
    std::map<QByteArray, QByteArray> Ranges; // prefix -> answer
    std::vector<QByteArray> AskedPrefixes;
    QStringList Dictionary; // words found inside a password, ignoring case

    TPasswordQuality EstimatePasswordQuality(const QString& password) override
    {
        const auto found = Estimates.find(password);
        const TEstimate estimate = found == Estimates.end() ? TEstimate{0, 0} : found->second;
        return MakePasswordQuality(password, estimate.EntropyBits, estimate.DictionaryShare);
    }

    QString FindDictionaryWord(const QString& password) override
    {
        for (const QString& word : Dictionary)
            if (password.contains(word, Qt::CaseInsensitive))
                return word;
        return {};
    }

    int GetBreachCount(const QString& password) override
    {
        const TBreachQuery query = MakeBreachQuery(password);
        AskedPrefixes.push_back(query.Prefix);
        const auto range = Ranges.find(query.Prefix);
        return range == Ranges.end() ? -1 : BreachCountInRange(range->second, query.Suffix);
    }
};

} // namespace sv::test
