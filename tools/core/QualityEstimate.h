#pragma once

#include "services/passwordtools/PasswordTools.h"
#include "tools/core/Dictionary.h"

#include <QString>

#include <memory>

namespace sv {

// The entropy of the password's character classes, each class counted once, over its length without
// the units that go on a run of equal or consecutive ones.
double CalcPasswordBits(const QString& password);
// The percentage of the password covered by its longest dictionary substring, each substring tried as
// typed and in lower case with the common stand-ins (0 for o, @ for a, ...) undone. A read error of
// the dictionary reaches the caller.
double CalcDictionaryShare(const QString& password, IWordDictionary& dictionary);
double CalcDictionaryShare(const QString& password);

// Fills bits and share always, the strength for every non-empty password (an empty one leaves it as it
// is), and returns the quality score.
int EstimatePasswordQuality(const QString& password, double& bits, double& share, TPasswordStrength& strength);
TPasswordQuality EstimateQuality(const QString& password, IWordDictionary& dictionary);

// The password tools the program installs: this estimate and the program's dictionary. The breach count
// stays unknown (-1): nothing is looked up.
std::unique_ptr<IPasswordTools> CreatePasswordTools();

} // namespace sv
