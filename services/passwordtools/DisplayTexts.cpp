/*
 * Turns durations, sizes, password ratings, field kinds and certificate error bits into the words
 * the user sees. Translated wording is looked up by id at the moment of the call; a few English
 * words stand in the code itself. The password functions ask the installed tools and format the
 * answer. The breach check runs that call on a worker thread, waits for it in an event loop and
 * then reports the count or the failure.
 */
#include "services/passwordtools/DisplayTexts.h"

#include "services/globals/MessageBoxes.h"
#include "services/texts/FormatText.h"
#include "services/texts/TextRoutines.h"
#include "services/texts/TranslatedTexts.h"
#include "services/texts/Translations.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QLocale>
#include <QMetaObject>

#include <array>
#include <atomic>
#include <cmath>
#include <thread>

namespace sv {
namespace {

// 365 days of 86400 seconds. The larger thresholds of kDurationUnits are this value times powers
// of ten, so 3.1536e10 is a thousand years.
constexpr double kSecondsPerYear = 31536000.0;

QString Tr(const char* id)
{
    return Translations().Text(QString::fromLatin1(id));
}

// The general format with 3 significant digits and at least one exponent digit: plain below 1000
// ("60", "1.5"), otherwise mantissa and exponent ("1.23E35").
QString GeneralFormat3(double value)
{
    QString text = QString::asprintf("%.3g", value);
    QString mantissa = text;
    QString exponent;
    if (const qsizetype e = text.indexOf(QLatin1Char('e')); e >= 0) {
        mantissa = text.left(e);
        // printf writes a sign and at least two exponent digits; reading them as an integer drops
        // both, so 123456 goes from "1.23e+05" to "1.23E5".
        const int power = text.mid(e + 1).toInt();
        exponent = QStringLiteral("E") + QString::number(power);
    }
    mantissa.replace(QLatin1Char('.'), QLocale().decimalPoint());
    return mantissa + exponent;
}

// Whole years are taken first, then the E of the short form becomes "*10^": 1e50 seconds are
// 3.17E42 years and read "3.17*10^42".
QString YearsInExponentForm(double seconds)
{
    QString years = GeneralFormat3(std::trunc(seconds / kSecondsPerYear));
    years.replace(QLatin1String("E"), QLatin1String("*10^"), Qt::CaseInsensitive);
    return years + QLatin1Char(' ') + Tr("IDS_24a");
}

struct TDurationUnit
{
    double Threshold;
    const char* Id;
};

// Sorted from large to small, because SecsToString takes the first row whose threshold the
// duration exceeds. A new row has to go in at its place by size, or it would hide smaller units or
// never be reached.
constexpr std::array<TDurationUnit, 16> kDurationUnits{{
    {3.1536e37, "IDS_35"},
    {3.1536e34, "IDS_36"},
    {3.1536e31, "IDS_37"},
    {3.1536e28, "IDS_38"},
    {3.1536e25, "IDS_39"},
    {3.1536e22, "IDS_40"},
    {3.1536e19, "IDS_41"},
    {3.1536e16, "IDS_42"},
    {3.1536e13, "IDS_43"},
    {3.1536e10, "IDS_44"},
    {kSecondsPerYear, "IDS_24"},
    {2592000.0, "IDS_46"},
    {86400.0, "IDS_47"},
    {3600.0, "IDS_48"},
    {60.0, "IDS_49"},
    {1.0, "IDS_50"},
}};

} // namespace

QString SecsToString(double seconds)
{
    // Infinity is taken out first; it would otherwise pass the comparisons below and end in the
    // exponent form.
    if (std::isinf(seconds) && seconds > 0)
        return TranslatedTexts.strsNever;
    // NaN fails every comparison, so it needs its own test. Zero, negative values and exactly 1
    // end here too.
    if (std::isnan(seconds) || seconds <= 1.0)
        return Tr("IDS_51");

    if (Translations().ActiveLanguage() == langEnglish) {
        if (seconds > 3.1536e28)
            return YearsInExponentForm(seconds);
        // 6.3072e13 seconds give "2 million years". Both limits are strict, so a duration exactly
        // on one goes on to the table.
        if (seconds > 3.1536e13 && seconds < 3.1536e28) {
            QLocale locale;
            // Brings back the digit grouping in this copy of the default locale, even if the
            // default has it switched off.
            locale.setNumberOptions(QLocale::DefaultNumberOptions);
            return locale.toString(std::trunc(seconds / 3.1536e13), 'f', 0) + QStringLiteral(" million years");
        }
    }
    // This limit is 1000 times the first row, so the counts taken from the table stay at 1000 or
    // below.
    if (seconds > 3.1536e40)
        return YearsInExponentForm(seconds);
    for (const TDurationUnit& unit : kDurationUnits) {
        // Strictly above: 86400 seconds are still 24 of the 3600-second unit, while 86401 are 1 of
        // the next.
        if (seconds <= unit.Threshold)
            continue;
        // Seconds are shown as they are; every larger unit in whole units.
        const double count = unit.Threshold == 1.0 ? seconds : std::trunc(seconds / unit.Threshold);
        return GeneralFormat3(count) + QLatin1Char(' ') + Tr(unit.Id);
    }
    return Tr("IDS_51");
}

// Picks the largest unit the count reaches: 1023 is still shown in bytes, 1024 is 1.00 and 1536 is
// 1.50 of the next unit. Negative counts take the byte branch, as they are below every limit.
QString BytesToString(std::int64_t count)
{
    constexpr std::int64_t kGB = std::int64_t(1) << 30;
    constexpr std::int64_t kMB = std::int64_t(1) << 20;
    constexpr std::int64_t kKB = std::int64_t(1) << 10;
    if (count >= kGB)
        return FormatText(Tr("IDS_54"), {double(count) / double(kGB)});
    if (count >= kMB)
        return FormatText(Tr("IDS_55"), {double(count) / double(kMB)});
    if (count < kKB)
        return FormatText(Tr("IDS_57"), {count});
    return FormatText(Tr("IDS_56"), {double(count) / double(kKB)});
}

QString PasswordStrengthToString(int strength)
{
    // The enumerators do not rise with strength: psWeak is 0 and psVeryWeak is 1, so the number
    // must not be compared as a rank.
    switch (strength) {
    case psWeak:
        return Tr("IDS_84");
    case psVeryWeak:
        return Tr("IDS_85");
    case psGood:
        return Tr("IDS_86");
    case psStrong:
        return Tr("IDS_87");
    case psVeryStrong:
        return Tr("IDS_88");
    default:
        return Tr("IDS_89");
    }
}

QString EstimatePasswordString(const QString& password, int& score)
{
    const TPasswordQuality quality = PasswordTools().EstimatePasswordQuality(password);
    score = quality.Score;
    // An empty password has no strength class: it is shown as unknown.
    const QString strength = PasswordStrengthToString(quality.Strength ? int(*quality.Strength) : -1);
    // size() counts UTF-16 units, so a character outside the basic plane counts as two. llround
    // takes halves away from zero: 60.5 bits are shown as 61.
    const QString details =
        FormatText(Tr("IDS_61"), {std::int64_t(password.size()), std::int64_t(std::llround(quality.EntropyBits))});
    return strength + QStringLiteral(" (") + details + QLatin1Char(')');
}

TBreachLookup LookUpBreachCountInWorker(const QString& password)
{
    // The lookup blocks for up to its time-outs; the windows keep being painted meanwhile.
    if (QCoreApplication::instance() == nullptr)
        return PasswordTools().LookUpBreachCount(password);
    // The worker reaches these three variables by reference, so they must not go out of scope
    // before the join.
    TBreachLookup lookup;
    QEventLoop loop;
    std::atomic<bool> done = false;
    std::thread worker([&] {
        // Runs the installed tools outside the calling thread, so an implementation must not touch
        // widgets here.
        lookup = PasswordTools().LookUpBreachCount(password);
        done = true;
        // Queued, so that quit runs as an event in the loop's own thread. If the worker ends
        // between the test of done and exec, the event waits and ends the loop once it starts; a
        // direct quit at that moment would be lost.
        QMetaObject::invokeMethod(&loop, &QEventLoop::quit, Qt::QueuedConnection);
    });
    // An answer that is already there needs no loop. Key and mouse events are held back, so the
    // user cannot start another action in the middle of this one.
    if (!done)
        loop.exec(QEventLoop::ExcludeUserInputEvents);
    // Needed before lookup is read and before the loop is destroyed: done turns true while the
    // worker still has to post to the loop.
    worker.join();
    return lookup;
}

// Blocks the caller until the lookup ends, in silent mode too; silent leaves out only the message
// box.
int CheckPwned(const QString& password, bool silent)
{
    const TBreachLookup lookup = LookUpBreachCountInWorker(password);
    const int count = lookup.Count;
    if (silent)
        return count;
    if (count < 0) {
        const QString reason = lookup.Reason();
        MessageBoxes().ShowMessage(mtError, QString(),
                                   reason.isEmpty() ? Tr("IDS_103") : Tr("IDS_103") + QLatin1Char('\n') + reason);
    } else if (count > 0) {
        MessageBoxes().ShowMessage(mtWarning, QString(), FormatText(Tr("IDS_105"), {std::int64_t(count)}));
    } else {
        MessageBoxes().ShowMessage(mtInformation, QString(), Tr("IDS_104"));
    }
    return count;
}

QString FieldKindToStr(int kind)
{
    const TTranslatedTexts& t = TranslatedTexts;
    QString label;
    switch (kind) {
    case fkCustom:
        label = t.strsCustom;
        break;
    case fkUser:
        label = t.strSColumnUserName;
        break;
    case fkPass:
        label = t.strSColumnPassword;
        break;
    case fkURL:
        label = t.strSColumnURL;
        break;
    case fkComments:
        label = t.strSColumnComments;
        break;
    case fkImportance:
        label = t.strSColumnImportance;
        break;
    case fkExpiryDate:
        label = t.strSColumnExpiryDate;
        break;
    case fkCategory:
        label = t.strSColumnCategory;
        break;
    case fkTags:
        label = t.strSColumnTags;
        break;
    // A kind without a case of its own, a negative one included, gets the label for others instead
    // of failing.
    default:
        label = t.strsOther;
        break;
    }
    return RemoveColons(label);
}

int FieldKindToImageIndex(int kind)
{
    // Indexed by the kind's number, so the order here is fixed by those values: 3 gives 32, while
    // 9 and -1 both give -1.
    static constexpr std::array<int, 9> kImages{62, 61, 100, 32, 105, 83, 75, 88, 96};
    return kind >= 0 && kind < int(kImages.size()) ? kImages[std::size_t(kind)] : -1;
}

QString FieldTypeToStr(int type)
{
    // Indexed by the type's number: 0 is "Text", 11 is "Protected" and 12 is already "Other".
    static constexpr std::array<const char*, 12> kNames{"Text",   "Password", "Memo",        "Date",
                                                        "Number", "Boolean",  "Decimal",     "Email",
                                                        "URL",    "IBAN",     "Card number", "Protected"};
    return type >= 0 && type < int(kNames.size()) ? QString::fromLatin1(kNames[std::size_t(type)])
                                                  : QStringLiteral("Other");
}

QString ColorBoxPromptText()
{
    return Tr("IDS_3");
}

std::vector<TColorBoxItem> ColorBoxItems()
{
    struct TStandardColor
    {
        const char* Id;
        std::uint32_t Color;
    };
    // The values read 0xBBGGRR: 0x0000FF is pure red and 0xFF0000 pure blue.
    static constexpr std::array<TStandardColor, 20> kColors{{
        {"IDS_4", 0x000000},  {"IDS_5", 0x000080},  {"IDS_6", 0x008000},  {"IDS_7", 0x008080},  {"IDS_8", 0x800000},
        {"IDS_9", 0x800080},  {"IDS_10", 0x808000}, {"IDS_11", 0x808080}, {"IDS_12", 0xC0C0C0}, {"IDS_13", 0x0000FF},
        {"IDS_14", 0x00FF00}, {"IDS_15", 0x00FFFF}, {"IDS_16", 0xFF0000}, {"IDS_17", 0xFF00FF}, {"IDS_18", 0xFFFF00},
        {"IDS_19", 0xFFFFFF}, {"IDS_20", 0xC0DCC0}, {"IDS_21", 0xF0CAA6}, {"IDS_22", 0xF0FBFF}, {"IDS_23", 0xA4A0A0},
    }};
    std::vector<TColorBoxItem> items;
    items.reserve(kColors.size());
    for (const TStandardColor& color : kColors)
        items.push_back({Tr(color.Id), color.Color});
    return items;
}

QString MsCertVerifyErrorToStr(std::uint32_t errorBits)
{
    if (errorBits == 0)
        return Tr("IDS_71");
    // The position is the bit number: 5 has bits 0 and 2 set and gives IDS_63 and IDS_65 on two
    // lines. Higher bits add nothing, so 0x100 alone gives an empty text.
    static constexpr std::array<const char*, 8> kBitTexts{"IDS_63", "IDS_64", "IDS_65", "IDS_66",
                                                          "IDS_67", "IDS_68", "IDS_69", "IDS_70"};
    QString text;
    for (std::size_t bit = 0; bit < kBitTexts.size(); ++bit)
        if (errorBits & (1u << bit))
            text += Tr(kBitTexts[bit]) + QLatin1Char('\n');
    // Removes the break after the last entry, together with any that the text itself ends in.
    while (text.endsWith(QLatin1Char('\n')) || text.endsWith(QLatin1Char('\r')))
        text.chop(1);
    return text;
}

} // namespace sv
