#pragma once

#include "core/common/SecureBytes.h"

#include <QIODevice>
#include <QLatin1StringView>
#include <QStringView>

#include <cstddef>

namespace sv {

// Builds a UTF-8 text straight into wiping storage, for documents that hold secrets even in their
// protected form: nothing of it is left behind in freed memory.
class TUtf8Builder
{
public:
    explicit TUtf8Builder(std::size_t reserve = 0) { m_bytes.reserve(reserve); }

    TUtf8Builder& operator<<(QStringView text);
    TUtf8Builder& operator<<(QLatin1StringView ascii);
    TUtf8Builder& operator<<(const char* ascii) { return *this << QLatin1StringView(ascii); }
    TUtf8Builder& operator<<(char ascii);
    TUtf8Builder& operator<<(qint64 number);
    TUtf8Builder& operator<<(int number) { return *this << static_cast<qint64>(number); }
    // The text as EscapeXmlText gives it, in one pass and without a copy.
    TUtf8Builder& AppendEscaped(QStringView text);

    const SecureBytes& Bytes() const noexcept { return m_bytes; }
    SecureBytes& Bytes() noexcept { return m_bytes; }
    std::size_t Size() const noexcept { return m_bytes.size(); }

    // From now on Spill passes what was built on to sink once it holds threshold bytes, and wipes it
    // here: a long text then never exists whole. Only for a text that is not looked at once built.
    void SpillTo(QIODevice& sink, std::size_t threshold);
    // At a point where the writer keeps no hold on what it built.
    void Spill()
    {
        if (m_sink && m_bytes.size() >= m_threshold)
            Flush();
    }
    // Passes on whatever is held.
    void Flush();

private:
    SecureBytes m_bytes;
    QIODevice* m_sink = nullptr;
    std::size_t m_threshold = 0;
};

} // namespace sv
