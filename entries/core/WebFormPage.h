#pragma once

#include "core/common/WipingString.h"

#include <QByteArrayView>
#include <QString>

#include <vector>

namespace sv {

// One input element of a page's form, as the page script reports it. Name is the element's name, or its
// id when it has no name; Value is what the box holds now.
struct TWebPageInput
{
    QString Type;
    QString Name;
    TWipingString Value;
};

struct TWebPageForm
{
    std::vector<TWebPageInput> Inputs;
};

// The forms of a page in document order, each with its input elements in order.
struct TWebPage
{
    QString Title;
    std::vector<TWebPageForm> Forms;
};

// The most input elements read from one page; a page with more is refused.
inline constexpr qsizetype kMaxWebPageInputs = 100000;
inline constexpr auto kWebPageUnreadable = "The web page could not be read.";

// Reads the page script's answer: {"title": text, "forms": [{"inputs": [{"type", "name", "value"}]}]}.
// The page sets every name and value, so anything else raises ESVException kWebPageUnreadable.
TWebPage ReadWebPage(QByteArrayView json);

} // namespace sv
