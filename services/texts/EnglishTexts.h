#pragma once

#include <QLatin1StringView>

#include <span>

namespace sv {

struct TEnglishText
{
    QLatin1StringView Id;
    const char* Text; // UTF-8
};

// The built-in texts of the shared routines, the language of every installation.
std::span<const TEnglishText> EnglishTexts();

} // namespace sv
