#pragma once

#include "core/common/Exceptions.h"

#include <QString>

#include <exception>

namespace sv {

// A text of the password generator in the active language, English when it has none.
QString GeneratorText(const char* id);

// The control a failure is about, which the generator's page focuses.
enum TGeneratorField { gfNone, gfUseOnly, gfAdditional };

// A generation that cannot go on under the chosen options; the message is the reason.
class EPasswordGeneration : public Exception
{
public:
    explicit EPasswordGeneration(const char* textId, TGeneratorField field = gfNone);
    TGeneratorField Field() const noexcept { return m_field; }

private:
    TGeneratorField m_field;
};

// What the generator's message box shows for a failed run: IDS_12 and, on the next line, the reason.
QString GenerationFailureText(const std::exception& error);

} // namespace sv
