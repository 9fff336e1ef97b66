#include "services/passwordtools/PasswordTools.h"

#include "platform/Slot.h"

#include <QCryptographicHash>
#include <QList>

#include <cmath>

namespace sv {
namespace {

class TNoPasswordTools : public IPasswordTools
{
public:
    TPasswordQuality EstimatePasswordQuality(const QString& password) override
    {
        return MakePasswordQuality(password, 0, 0);
    }
    int GetBreachCount(const QString&) override { return -1; }
};

TSlot<IPasswordTools>& InstalledPasswordTools()
{
    static TSlot<IPasswordTools> tools{std::in_place_type<TNoPasswordTools>};
    return tools;
}

} // namespace

IPasswordTools& PasswordTools()
{
    return InstalledPasswordTools().Get();
}

std::unique_ptr<IPasswordTools> SetPasswordTools(std::unique_ptr<IPasswordTools> tools)
{
    return InstalledPasswordTools().Set(std::move(tools));
}

int QualityScore(double entropyBits, double dictionaryShare)
{
    if (dictionaryShare > 90)
        return 1;
    const double unshared = (100.0 - dictionaryShare) / 100.0;
    // Halves go to the even neighbour (the default rounding mode), and the square is taken first.
    return static_cast<int>(std::nearbyint(entropyBits * (unshared * unshared)));
}

TPasswordStrength StrengthOfScore(int score)
{
    if (score <= 20)
        return psVeryWeak;
    if (score <= 50)
        return psWeak;
    if (score <= 70)
        return psGood;
    if (score <= 90)
        return psStrong;
    return psVeryStrong;
}

TPasswordQuality MakePasswordQuality(const QString& password, double entropyBits, double dictionaryShare)
{
    TPasswordQuality quality;
    quality.EntropyBits = entropyBits;
    quality.DictionaryShare = dictionaryShare;
    if (password.isEmpty())
        return quality;
    quality.Score = QualityScore(entropyBits, dictionaryShare);
    quality.Strength = StrengthOfScore(quality.Score);
    return quality;
}

TBreachQuery MakeBreachQuery(const QString& password)
{
    QByteArray utf8 = password.toUtf8();
    const QByteArray hash = QCryptographicHash::hash(utf8, QCryptographicHash::Sha1).toHex().toUpper();
    utf8.fill('\0');
    return {hash.left(5), hash.mid(5)};
}

int BreachCountInRange(const QByteArray& answer, const QByteArray& suffix)
{
    for (QByteArray line : answer.split('\n')) {
        line = line.trimmed();
        if (suffix.isEmpty() || !line.toUpper().startsWith(suffix.toUpper()))
            continue;
        const qsizetype colon = line.indexOf(':');
        bool ok = false;
        const int count = colon < 0 ? 0 : line.mid(colon + 1).trimmed().toInt(&ok);
        return ok ? count : -1;
    }
    return 0;
}

} // namespace sv
