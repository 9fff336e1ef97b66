#pragma once

#include "tools/core/PasswordGenerator.h"

#include <QString>

#include <functional>
#include <optional>

namespace sv {

class TGenTemplate;
struct TProgramOptions;

// The fixed entries of the template list, before the database's templates.
inline constexpr int kTemplateCustom = 0;
inline constexpr int kTemplateDefault = 1;
inline constexpr int kTemplateDeduce = 2;
inline constexpr int kFirstStoredTemplate = 3;

// The twelve characters the generator excludes unless told otherwise: o O 0 L l I 1 , ´ ` ' "
QString DefaultExcludeText();

// The Advanced page's exclusion text as the user last confirmed it; kept while the program runs, never
// written to the settings file.
QString& RunExcludeText();

// A stored weight as a weight box shows it: below 0 gives 20; from 100 on it is divided by 50, and a
// result still of 100 or more gives 20.
int NormalizeWeight(int weight);

// The Advanced options of the template list's entries.
TGeneratorOptions OptionsOfProgram(const TProgramOptions& options, const QString& excludeText);
TGeneratorOptions DefaultTemplateOptions(const TProgramOptions& options);
// Derived from the password; none when it is blank. containsWord tells whether a dictionary word lies in it.
std::optional<TGeneratorOptions> DeduceTemplateOptions(const QString& password, const TProgramOptions& options,
                                                       const std::function<bool(const QString&)>& containsWord);
// The stored length 0 keeps the current one.
TGeneratorOptions OptionsOfTemplate(const TGenTemplate& stored, int currentLength);

// Writes the options back, everything but the name and the identifier.
void StoreTemplateOptions(const TGeneratorOptions& options, TGenTemplate& stored);
// Every Advanced option of the program options; the exclusion text goes to RunExcludeText.
void StoreProgramOptions(const TGeneratorOptions& options, TProgramOptions& stored);

} // namespace sv
