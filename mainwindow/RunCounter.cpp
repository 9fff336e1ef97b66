/*
 * Counts the starts of the program in the registry and decides from the count whether the survey
 * or rating prompt falls due; a small helper maps language numbers to codes.
 */
#include "mainwindow/RunCounter.h"

#include "services/options/Registry.h"

namespace sv {

namespace {

// A missing value and a text that is no number both read as 0.
int ReadNumber(const IRegistry& registry, const QString& name)
{
    bool ok = false;
    const int value = registry.ReadValue(QString(), name).value_or(QString()).toInt(&ok);
    return ok ? value : 0;
}

} // namespace

TRunStatus UpdateRunCounter(IRegistry& registry, int language, const QString& exePath)
{
    TRunStatus status;
    status.SurveyStatus = ReadNumber(registry, QStringLiteral("SurveyStatus"));
    status.RatingStatus = ReadNumber(registry, QStringLiteral("RatingStatus"));
    status.RunCounter = ReadNumber(registry, QStringLiteral("RunCounter")) + 1;
    // A stored 499 becomes 500 here and raises the survey; at 501 the test fails. A status other
    // than 0, such as kPromptNever, is left as it is.
    if (status.SurveyStatus == kPromptNotDue && status.RunCounter == kSurveyRun)
        status.SurveyStatus = kPromptDue;
    if (status.RatingStatus == kPromptNotDue && status.RunCounter == kRatingRun)
        status.RatingStatus = kPromptDue;
    // The statuses are not written back, so a raised one exists just in the returned value.
    registry.WriteValue(QString(), QStringLiteral("RunCounter"), QString::number(status.RunCounter));
    registry.WriteValue(QString(), QStringLiteral("ExePath"), exePath);
    registry.WriteValue(QString(), QStringLiteral("ActiveLanguage"), QString::number(language));
    registry.WriteValue(QString(), QStringLiteral("Edition"), QStringLiteral("STANDARD"));
    return status;
}

QString GetLanguageCode(int language)
{
    switch (language) {
    case 2:
        return QStringLiteral("de");
    case 3:
        return QStringLiteral("fr");
    case 4:
        return QStringLiteral("es");
    case 5:
        return QStringLiteral("nl");
    default:
        return QStringLiteral("en");
    }
}

} // namespace sv
