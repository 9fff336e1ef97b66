#pragma once

class QAbstractButton;
class QLineEdit;

namespace sv {

// "pwned?" beside a new master password: looks the typed password up in the breach list and shows what it
// found; an empty box asks nothing.
void ConnectPwnedCheck(QAbstractButton* button, const QLineEdit* password);

} // namespace sv
