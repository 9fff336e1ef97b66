#pragma once

#include <QString>

#include <ostream>

// Failures show texts as text rather than as bytes.
inline void PrintTo(const QString& text, std::ostream* stream)
{
    *stream << '"' << text.toStdString() << '"';
}
