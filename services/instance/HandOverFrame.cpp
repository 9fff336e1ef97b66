/*
 * Packs a hand-over into a frame and reads it back from pieces of any size. A frame is a kind
 * byte, the payload length as four big-endian bytes, and the payload. THandOverReader collects
 * header and payload over repeated Feed calls until the frame is complete or refused.
 */
#include "services/instance/HandOverFrame.h"

#include <QtEndian>

namespace sv {

QByteArray EncodeHandOverFrame(THandOverKind kind, const QByteArray& payload)
{
    QByteArray frame(kHandOverHeaderSize, '\0');
    frame[0] = char(kind);
    qToBigEndian<std::uint32_t>(std::uint32_t(payload.size()), frame.data() + 1);
    return frame + payload;
}

QByteArray EncodeCommandLineFrame(const QString& text)
{
    return EncodeHandOverFrame(THandOverKind::CommandLine, text.toUtf8());
}

QByteArray EncodeInstanceCommandFrame(int command)
{
    return EncodeHandOverFrame(THandOverKind::InstanceCommand, QByteArray(1, char(command)));
}

THandOverReader::TState THandOverReader::Refuse()
{
    m_payload.clear();
    return m_state = TState::Refused;
}

THandOverReader::TState THandOverReader::Feed(const QByteArray& bytes)
{
    // Both end states are final: an empty feed just reports the state, while further bytes turn
    // even a complete frame into a refused one.
    if (m_state != TState::NeedMore)
        return bytes.isEmpty() ? m_state : Refuse();
    QByteArrayView rest(bytes);
    if (m_header.size() < kHandOverHeaderSize) {
        const qsizetype taken = std::min<qsizetype>(kHandOverHeaderSize - m_header.size(), rest.size());
        m_header += rest.first(taken);
        rest = rest.sliced(taken);
        if (m_header.size() < kHandOverHeaderSize)
            return m_state;
        const auto kind = std::uint8_t(m_header[0]);
        m_length = qFromBigEndian<std::uint32_t>(m_header.constData() + 1);
        if (kind == std::uint8_t(THandOverKind::CommandLine))
            m_kind = THandOverKind::CommandLine;
        else if (kind == std::uint8_t(THandOverKind::InstanceCommand) && m_length == 1)
            m_kind = THandOverKind::InstanceCommand;
        else
            return Refuse();
        // The limit is tested before the reserve below, so a huge announced length claims no
        // memory.
        if (m_length > kMaxHandOverPayload)
            return Refuse();
        m_payload.reserve(qsizetype(m_length));
    }
    const qsizetype missing = qsizetype(m_length) - m_payload.size();
    // With 3 bytes missing, a feed of 4 refuses the whole frame.
    if (rest.size() > missing)
        return Refuse();
    m_payload += rest;
    // A length of 0 completes as soon as the header is in.
    if (m_payload.size() == qsizetype(m_length))
        m_state = TState::Complete;
    return m_state;
}

} // namespace sv
