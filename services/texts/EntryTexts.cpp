/*
 * Turns the values of entries into the texts shown to the user, and parses two fixed date layouts
 * into day counts. The parsers cut numbers out by position and hand them to Encode, which checks
 * ranges and raises EConvertError. Names of types, importance and usage come mostly from
 * TranslatedTexts at the moment of the call, so they are not kept here. Stored numbers outside the
 * known range end in a fallback text, an empty text or the number itself, depending on the method.
 */
#include "services/texts/EntryTexts.h"

#include "core/common/Exceptions.h"
#include "core/common/Integers.h"
#include "core/model/Info2Item.h"
#include "services/texts/DateTexts.h"
#include "services/texts/TranslatedTexts.h"

#include <QDate>
#include <QLocale>
#include <QTime>

#include <cmath>

namespace sv {
namespace {

// Date-times count in days, so a second is this fraction of one.
constexpr double kOneSecond = 1.0 / 86400.0;

// Characters first to first + count - 1, counted from 1; shorter or empty past the end.
QStringView Piece(const QString& text, qsizetype first, qsizetype count)
{
    // The positions count from 1 but mid counts from 0, hence the shift.
    return QStringView(text).mid(first - 1, count);
}

int PieceOr(const QString& text, qsizetype first, qsizetype count, int otherwise)
{
    return StrToIntDef(Piece(text, first, count), otherwise);
}

// Gives the days since 30 December 1899 plus the time as a fraction of a day: 1 January 1900 at
// 12:00 is 2 + 0.5 = 2.5.
TDateTime Encode(int year, int month, int day, int hour, int minute, int second)
{
    const QDate date(year, month, day);
    // QDate accepts years beyond this range, so the limits of 1 to 9999 are kept here.
    if (year < 1 || year > 9999 || !date.isValid())
        throw EConvertError(QStringLiteral("Invalid argument to date encode"));
    if (!QTime::isValid(hour, minute, second))
        throw EConvertError(QStringLiteral("Invalid argument to time encode"));
    const double days = static_cast<double>(QDate(1899, 12, 30).daysTo(date));
    // 06:00 is 21600 / 86400 = 0.25, so 29 December 1899 at 06:00, day -1, becomes -1.25 and not
    // -0.75.
    const double time = (hour * 3600.0 + minute * 60.0 + second) / 86400.0;
    // Before 30 December 1899 the day counts back and the time still runs forward.
    return days >= 0 ? days + time : days - time;
}

} // namespace

QString DateTimeToDisplayStr(TDateTime value)
{
    // Covers 0 as well, which ParseISODateTime returns for an unusable text, so such a date shows
    // as nothing.
    if (value < 1)
        return {};
    // A remainder of 0.00001 is about 0.86 seconds and counts as no time at all.
    if (value - std::trunc(value) < kOneSecond)
        return DateToStr(value);
    return QLocale().toString(ToQDateTime(value), ProgramDateTimeFormat());
}

QString ExpiryDateToStr(const TInfo2Item& entry)
{
    return entry.EDate == kNoExpiry ? QString() : DateToStr(entry.EDate);
}

TDateTime ParseISODateTime(const QString& text)
{
    try {
        // In "2024-03-05 14:30:00" the year starts at position 1, the month at 6, the day at 9 and
        // the time parts at 12, 15 and 18. A text that ends after the day gets midnight.
        return Encode(PieceOr(text, 1, 4, 0), PieceOr(text, 6, 2, 0), PieceOr(text, 9, 2, 0), PieceOr(text, 12, 2, 0),
                      PieceOr(text, 15, 2, 0), PieceOr(text, 18, 2, 0));
    } catch (const EConvertError&) {
        // An empty text arrives here because year 0 is refused. The result equals 30 December 1899
        // at midnight, so callers cannot tell the two apart.
        return 0;
    }
}

TDateTime ParseDMYDateTime(const QString& text)
{
    // Each default is a valid part, so an empty text gives 1 January 1899 at midnight, which is
    // -363. Parts that are numbers but out of range, such as month 13, raise the error to the
    // caller.
    return Encode(PieceOr(text, 7, 4, 1899), PieceOr(text, 4, 2, 1), PieceOr(text, 1, 2, 1), PieceOr(text, 12, 2, 0),
                  PieceOr(text, 15, 2, 0), PieceOr(text, 18, 2, 0));
}

bool IsSameDateTime(TDateTime a, TDateTime b)
{
    if (std::trunc(a) != std::trunc(b))
        return false;
    // Before day 0 the fraction is negative; taking its size makes -0.25 and 0.25 the same 06:00
    // on day 0.
    const double timeA = std::fabs(a - std::trunc(a));
    const double timeB = std::fabs(b - std::trunc(b));
    // The tolerance is about 0.04 milliseconds and absorbs floating-point rounding.
    return std::fabs(timeA - timeB) < 1.0 / 2147483647.0;
}

QString InfoClassToStr(int infoClass, const TInfo2Item* entryTemplate)
{
    const TTranslatedTexts& t = TranslatedTexts;
    switch (infoClass) {
    case icPassword:
        return t.strSPassword;
    case icCreditCard:
        return t.strsCreditCard;
    case icLicense:
        return t.strsLicense;
    case icIdentity:
        return t.strsIdentity;
    case icInformation:
        return t.strsInformation;
    case icECCard:
        return t.strsECCard;
    case icEncryptedFile:
        return t.strsEncryptedFile;
    case icDocument:
        return t.strsDocument;
    case icRDP:
        return t.strsRDP;
    case icPuTTy:
        return QStringLiteral("PuTTY");
    case icTeamViewer:
        return QStringLiteral("TeamViewer");
    case icCertificate:
        return t.strsCertificate;
    case icCustom:
        return entryTemplate ? entryTemplate->ID : t.strsCustom;
    case icPasskey:
        return t.strsPasskey;
    default:
        return t.strsOther;
    }
}

QString GetImportanceText(const TInfo2Item& entry)
{
    // Expiry outranks importance, so an expired entry of high importance shows as expired.
    if (entry.IsExpired())
        return TranslatedTexts.strSExpired;
    switch (entry.Importance) {
    case 0:
        return TranslatedTexts.strSHigh;
    case 1:
        return TranslatedTexts.strSMedium;
    case 2:
        return TranslatedTexts.strSLow;
    default:
        return QString::number(entry.Importance);
    }
}

QString GetAutoCompleteMethodText(const TInfo2Item& entry, int programDefault)
{
    // The default comes from the settings file, which may hold a number that names no method.
    const TAutoCompleteMethod fallback = programDefault > acDefault && programDefault <= acWM1
                                             ? static_cast<TAutoCompleteMethod>(programDefault)
                                             : acDefault;
    // A default out of range has become acDefault by now; that value has no case below and would
    // give an empty text.
    switch (entry.GetACM(fallback)) {
    case acCP1:
        return TranslatedTexts.strsClipbordI;
    case acCP2:
        return TranslatedTexts.strsClipbordII;
    case acKbd:
        return TranslatedTexts.strsKeyboard;
    case acObf:
        return QStringLiteral("Obfuscation");
    case acWM1:
        return QStringLiteral("Windows Messaging I");
    default:
        return {};
    }
}

QString ItemTypeToStr(const TInfo2Item& item)
{
    // No template is passed, so a custom entry gets the general name here and not its template's
    // title.
    return item.IsGroup ? TranslatedTexts.strSGroup : InfoClassToStr(item.InfoClass());
}

QString UsageFrequencyToStr(int usageClass)
{
    const TTranslatedTexts& t = TranslatedTexts;
    switch (usageClass) {
    case 1:
        return t.strsRarely;
    case 2:
        return t.strsOccasionally;
    case 3:
        return t.strsFrequently;
    case 4:
        return t.strsOften;
    // Takes in 0 and negative numbers too, not just those above 4.
    default:
        return t.strsAlways;
    }
}

QString CardTypeToStr(const QString& stored)
{
    // The stored number is the index into this list, so the order must stay: "2" is VISA.
    static const QString kBrands[] = {QStringLiteral("MasterCard"), QStringLiteral("Discover"),
                                      QStringLiteral("VISA"),       QStringLiteral("American Express"),
                                      QStringLiteral("JCB"),        QStringLiteral("Diners Club")};
    // The default -1 fails the range check below, so a text that is no number gets the same name
    // as an unknown brand.
    const int brand = StrToIntDef(stored, -1);
    return brand >= 0 && brand < int(std::size(kBrands)) ? kBrands[brand] : TranslatedTexts.strsOther;
}

QString PuttyProtocolToStr(const QString& stored)
{
    static const QString kProtocols[] = {QStringLiteral("ssh"), QStringLiteral("telnet"), QStringLiteral("rlogin"),
                                         QStringLiteral("raw")};
    // Here a text that is no number counts as 0 and shows "ssh", while a number out of range, such
    // as "4", gives an empty text.
    const int protocol = StrToIntDef(stored, 0);
    return protocol >= 0 && protocol < int(std::size(kProtocols)) ? kProtocols[protocol] : QString();
}

QString RootGroupCaption()
{
    return TranslatedTexts.strSMyPasswords;
}

QString LocationForDisplay(QString location)
{
    // Works on the by-value parameter, so the caller's path keeps its backslashes. The result is
    // for display: a slash inside a folder title looks like a separator in it.
    return location.replace(u'\\', u'/');
}

int FieldTypeToDetailKind(int fieldType)
{
    switch (fieldType) {
    case ftPassword:
        return 2;
    case ftMemo:
        return 7;
    case ftDate:
        return 5;
    case ftURL:
        return 3;
    case ftIBAN:
        return 17;
    case ftCardNumber:
        return 16;
    case ftProtected:
        return 21;
    default:
        return 1;
    }
}

} // namespace sv
