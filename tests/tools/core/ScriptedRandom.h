#pragma once

#include "tools/core/RandomSource.h"

#include <QByteArray>

#include <cstdint>
#include <deque>
#include <vector>

namespace sv::test {

// A deterministic random source that records every answer. Below() takes its answers from Script while
// it lasts, then counts up (modulo the bound); AnsiChar() picks by Picks while it lasts, then counts up
// through the alphabet, so that a long run visits every member equally often.
class ScriptedRandom : public IRandomSource
{
public:
    std::deque<std::uint32_t> Script;
    std::deque<std::uint32_t> Picks;
    std::vector<std::uint32_t> Bounds;
    QByteArray Chars; // every character handed out, in order
    int AnsiCalls = 0;

    std::uint32_t Below(std::uint32_t bound) override
    {
        Bounds.push_back(bound);
        return Next(Script, m_below) % bound;
    }

    char AnsiChar(QByteArrayView alphabet) override
    {
        ++AnsiCalls;
        const char c = alphabet[qsizetype(Next(Picks, m_picks) % std::uint32_t(alphabet.size()))];
        Chars.append(c);
        return c;
    }

private:
    static std::uint32_t Next(std::deque<std::uint32_t>& script, std::uint32_t& counter)
    {
        if (script.empty())
            return counter++;
        const std::uint32_t value = script.front();
        script.pop_front();
        return value;
    }

    std::uint32_t m_below = 0;
    std::uint32_t m_picks = 0;
};

} // namespace sv::test
