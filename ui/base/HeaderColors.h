#pragma once

#include <QColor>

namespace sv {

// The colours of every header band (dialogs, sign-in frames, Home page, database view). The main
// window's style routine sets them; the same dark blues serve the light and the dark style.
QColor HeaderColor();
void SetHeaderColor(const QColor& color);
QColor SecondHeaderColor();
void SetSecondHeaderColor(const QColor& color);
// The warning colour of a header (an offline copy, a server user who is not the one signed in): a
// lighter orange in the dark style than in the light one.
QColor AccentColor();

} // namespace sv
