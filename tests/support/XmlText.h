#pragma once

#include "core/xml/XmlParser.h"

#include <QString>

#include <memory>

namespace sv::test {

// A document read from the test's text.
inline std::unique_ptr<TXmlParser> ParseXml(const QString& text)
{
    auto document = std::make_unique<TXmlParser>();
    document->LoadText(text);
    return document;
}

} // namespace sv::test
