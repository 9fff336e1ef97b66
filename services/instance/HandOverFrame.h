#pragma once

#include <QByteArray>
#include <QString>

#include <cstdint>

namespace sv {

// The hand-over between two copies of the program: one frame of a kind byte, a 4-byte big-endian length
// and the payload; the running instance answers one byte, 1 accepted or 0 refused.
enum class THandOverKind : std::uint8_t {
    CommandLine = 1,     // payload: the arguments as UTF-8, each followed by CR LF
    InstanceCommand = 2, // payload: one byte 0 restore, 1 lock, 2 unlock
};

inline constexpr int kHandOverHeaderSize = 5;
// Bounds what a peer can make the running instance hold.
inline constexpr std::uint32_t kMaxHandOverPayload = 64 * 1024;
inline constexpr char kHandOverAccepted = 1;
inline constexpr char kHandOverRefused = 0;

QByteArray EncodeHandOverFrame(THandOverKind kind, const QByteArray& payload);
QByteArray EncodeCommandLineFrame(const QString& text);
QByteArray EncodeInstanceCommandFrame(int command);

// Collects the bytes of one frame as they arrive.
class THandOverReader
{
public:
    enum class TState { NeedMore, Complete, Refused };

    // A kind outside the known ones, a length over the limit, an instance command of another size, or any
    // byte after a complete frame (a second frame) refuse the hand-over.
    TState Feed(const QByteArray& bytes);
    TState State() const { return m_state; }
    THandOverKind Kind() const { return m_kind; }
    const QByteArray& Payload() const { return m_payload; }

private:
    TState Refuse();

    TState m_state = TState::NeedMore;
    QByteArray m_header;
    THandOverKind m_kind = THandOverKind::CommandLine;
    std::uint32_t m_length = 0;
    QByteArray m_payload;
};

} // namespace sv
