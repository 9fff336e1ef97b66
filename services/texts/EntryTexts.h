#pragma once

#include "core/common/DateTimes.h"

#include <QString>

namespace sv {

class TInfo2Item;

// Dates as shown: empty below 1, the date alone when the time of day is under a second, else date
// and time.
QString DateTimeToDisplayStr(TDateTime value);
// Empty for an entry that never expires.
QString ExpiryDateToStr(const TInfo2Item& entry);
// "YYYY-MM-DD hh:mm:ss" by fixed positions (separators ignored, non-numbers 0); 0 when that is no
// valid date-time.
TDateTime ParseISODateTime(const QString& text);
// "DD.MM.YYYY hh:mm:ss" by fixed positions (non-numbers give day 1, month 1, year 1899, time 0);
// raises EConvertError for an impossible date or time.
TDateTime ParseDMYDateTime(const QString& text);
// The same day, and times of day less than 1/2147483647 of a day apart.
bool IsSameDateTime(TDateTime a, TDateTime b);

// The name of an entry type; a custom entry made from a template shows the template's title.
QString InfoClassToStr(int infoClass, const TInfo2Item* entryTemplate = nullptr);
QString ItemTypeToStr(const TInfo2Item& item);
QString UsageFrequencyToStr(int usageClass);
QString CardTypeToStr(const QString& stored);
QString PuttyProtocolToStr(const QString& stored);
QString RootGroupCaption();
// An item's location or path inside its database as the user sees it: the model joins the folder titles
// with a backslash, the screen with '/'.
QString LocationForDisplay(QString location);
// "Expired" for an expired entry, else the name of its importance, or the number when it has none.
QString GetImportanceText(const TInfo2Item& entry);
// The name of the auto-complete method the entry uses, its own or else the program's default (the option
// DefaultACM); empty for an unknown method.
QString GetAutoCompleteMethodText(const TInfo2Item& entry, int programDefault);
// The row kind with which the details pane shows a field value of the type.
int FieldTypeToDetailKind(int fieldType);

} // namespace sv
