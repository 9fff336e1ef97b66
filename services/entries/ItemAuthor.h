#pragma once

#include <QString>

namespace sv {

class TInfo2Item;

// Stamps a new or changed entry: the author is the server user name when the database has one,
// else the account's user name; the change time becomes now.
void SetItemAuthor(const QString& serverUser, TInfo2Item& entry);

// The author SetItemAuthor writes. Asking the account costs a read of the account database, so a
// command that stamps many entries asks once and stamps each with StampItemAuthor.
QString ItemAuthorName(const QString& serverUser);
void StampItemAuthor(const QString& author, TInfo2Item& entry);

} // namespace sv
