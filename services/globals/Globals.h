#pragma once

#include <QDate>

#include <cstdint>

namespace sv {

// The expiry date of a new entry by the option "ExpiryMode" (0 never, 1 tomorrow, 2 in five days,
// 3 and 4 in one and two weeks, 5 to 8 in 1, 3, 6 and 12 months, anything else 3 months), as a whole
// day number. Months are calendar months; a day the target month lacks becomes its last day.
double GetDefaultExpiryDate(std::int32_t expiryMode, const QDate& today = QDate::currentDate());

inline constexpr double kDefaultPixelsPerInch = 96.0;
float DPIScaleFactor(double pixelsPerInch, double defaultPixelsPerInch = kDefaultPixelsPerInch);

// The program-wide DPI scale factor, 1.0 at 96 DPI; the shared data module sets it from the screen.
float ProgramScaleFactor();
void SetProgramScaleFactor(float factor);

// True while the dark style is chosen; set by ApplyColorTheme.
bool IsDarkMode();
void SetDarkMode(bool dark);

} // namespace sv

namespace sv {

// Set while an automatic lock closes the open dialogs: they close without their questions and lose
// their edits. The view clears it when its file functions come back after a sign-in.
extern bool ClosingModalDialogs;

} // namespace sv
