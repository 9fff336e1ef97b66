#pragma once

#include <QString>

namespace sv {

class IRegistry;

inline constexpr int kPromptNotDue = 0;
inline constexpr int kPromptDue = 1;
inline constexpr int kPromptNever = 65535;
inline constexpr int kSurveyRun = 500;
inline constexpr int kRatingRun = 1000;

// The counters kept in the registry for the survey and rating prompts.
struct TRunStatus
{
    int RunCounter = 0;
    int SurveyStatus = kPromptNotDue;
    int RatingStatus = kPromptNotDue;
};

// Reads the counters (defaults 0), counts this run and makes the survey due at exactly run 500 and the
// rating at exactly run 1000, then writes the counter and the program's path, language and edition.
TRunStatus UpdateRunCounter(IRegistry& registry, int language, const QString& exePath);

// "de", "fr", "es", "nl" for the languages 2 to 5, else "en".
QString GetLanguageCode(int language);

} // namespace sv
