#pragma once

#include <QString>

namespace sv {

class TPassFile;

// Why the password breaks the database's policy, or empty when it complies: a dictionary word (tested
// even when the policy is not enforced), then the minimum length, then the character groups.
QString PasswordPolicyFailure(const TPassFile& database, const QString& password);

// True when the password complies or the user chose to continue anyway. Unless hidden, the question
// carries the box that exempts the entry from the policy, preset from and read back into exempt.
// A silent check asks nothing and refuses.
bool CheckPasswordPolicy(const TPassFile& database, const QString& password, bool hideExemption, bool& exempt,
                         bool silent);

} // namespace sv
