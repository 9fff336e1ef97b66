#pragma once

#include "core/common/WriteOnlyDevice.h"

#include <array>
#include <cstdint>
#include <vector>

namespace sv {

// Passes what is written to it on to the target as padded base64, a piece at a time, so that a
// large payload is never held whole, neither as bytes nor as text. Finish writes the last group.
class TBase64Writer : public TWriteOnlyDevice
{
public:
    explicit TBase64Writer(QIODevice& target);

    void Finish();

protected:
    qint64 writeData(const char* data, qint64 size) override;

private:
    void Encode(const std::uint8_t* bytes, std::size_t count);

    QIODevice& m_target;
    std::vector<char> m_text;
    // The bytes of a group not yet complete.
    std::array<std::uint8_t, 3> m_pending{};
    std::size_t m_pendingCount = 0;
};

} // namespace sv
