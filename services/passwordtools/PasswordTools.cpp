#include "services/passwordtools/PasswordTools.h"

#include "platform/Slot.h"

#include <QCryptographicHash>
#include <QList>
#include <QStringDecoder>

#include <cmath>

namespace sv {
namespace {

// The longest count text a reply line may carry.
constexpr qsizetype kMaxCountLength = 255;

// The text after the line's first colon as a whole number, -1 when it is none.
int CountOfLine(QStringView line)
{
    const qsizetype colon = line.indexOf(u':');
    if (colon < 0)
        return -1;
    const QStringView count = line.mid(colon + 1);
    if (count.size() > kMaxCountLength)
        return -1;
    bool ok = false;
    const int value = count.toInt(&ok);
    return ok && value >= 0 ? value : -1;
}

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
    if (suffix.isEmpty())
        return 0;
    // A byte-order mark names the encoding; the lines are ASCII, so UTF-8 serves otherwise.
    const QStringConverter::Encoding encoding =
        QStringConverter::encodingForData(answer).value_or(QStringConverter::Utf8);
    QStringDecoder decode(encoding);
    const QString text = decode(answer);
    const QString wanted = QString::fromLatin1(suffix);
    const QStringView all(text);
    qsizetype start = 0;
    while (start < all.size()) {
        qsizetype stop = start;
        while (stop < all.size() && all[stop] != u'\r' && all[stop] != u'\n')
            ++stop;
        const QStringView line = all.mid(start, stop - start);
        if (line.startsWith(wanted, Qt::CaseSensitive))
            return CountOfLine(line);
        // CR, LF and CR LF each end a line.
        start = stop + (all.mid(stop, 2) == u"\r\n" ? 2 : 1);
    }
    return 0;
}

} // namespace sv
