#pragma once

#include <QString>

namespace sv {

// A text of a form in the active language: the translation container's text for the identifier
// ("<form>.<component>.<property>"), or the English text when it has none.
QString FormText(const char* id, const char* english);

// The application's title, for the captions of the shared windows.
QString ApplicationTitle();

} // namespace sv
