#include "core/common/ChunkPipe.h"

#include <algorithm>

namespace sv {
namespace {

constexpr std::size_t kPieceSize = std::size_t{1} << 20;
constexpr std::size_t kPiecesHeld = 4;

} // namespace

void TChunkPipe::Push(SecureBytes piece)
{
    std::unique_lock lock(m_lock);
    m_changed.wait(lock, [this] { return m_stopped || m_pieces.size() < kPiecesHeld; });
    if (m_stopped)
        throw TStopped();
    m_pieces.push_back(std::move(piece));
    m_changed.notify_all();
}

void TChunkPipe::Close(std::exception_ptr error)
{
    const std::lock_guard lock(m_lock);
    m_error = std::move(error);
    m_closed = true;
    m_changed.notify_all();
}

bool TChunkPipe::Next(SecureBytes& piece, bool& failed)
{
    std::unique_lock lock(m_lock);
    m_changed.wait(lock, [this] { return m_closed || !m_pieces.empty(); });
    if (m_pieces.empty()) {
        failed = m_error != nullptr;
        return false;
    }
    piece = std::move(m_pieces.front());
    m_pieces.pop_front();
    m_changed.notify_all();
    return true;
}

bool TChunkPipe::EndsHere()
{
    std::unique_lock lock(m_lock);
    m_changed.wait(lock, [this] { return m_closed || !m_pieces.empty(); });
    return m_pieces.empty() && !m_error;
}

void TChunkPipe::Stop()
{
    const std::lock_guard lock(m_lock);
    m_stopped = true;
    m_changed.notify_all();
}

std::exception_ptr TChunkPipe::Error()
{
    const std::lock_guard lock(m_lock);
    return m_error;
}

TPipeWriter::TPipeWriter(TChunkPipe& pipe) : m_pipe(pipe)
{
    m_piece.reserve(kPieceSize);
}

void TPipeWriter::Flush()
{
    if (m_piece.size() == 0)
        return;
    SecureBytes full = std::move(m_piece);
    m_piece = SecureBytes();
    m_piece.reserve(kPieceSize);
    m_pipe.Push(std::move(full));
}

qint64 TPipeWriter::writeData(const char* data, qint64 size)
{
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(data);
    auto left = static_cast<std::size_t>(size);
    while (left > 0) {
        const std::size_t taken = std::min(left, kPieceSize - m_piece.size());
        m_piece.append(bytes, taken);
        bytes += taken;
        left -= taken;
        if (m_piece.size() == kPieceSize)
            Flush();
    }
    return size;
}

TPipeReader::TPipeReader(TChunkPipe& pipe) : m_pipe(pipe)
{
    open(QIODevice::ReadOnly | QIODevice::Unbuffered);
}

qint64 TPipeReader::readData(char* data, qint64 maxSize)
{
    if (m_at == m_piece.size()) {
        m_piece = SecureBytes();
        m_at = 0;
        bool failed = false;
        if (!m_pipe.Next(m_piece, failed)) {
            if (!failed)
                return 0;
            setErrorString(QStringLiteral("The stream's writer failed."));
            return -1;
        }
    }
    const auto count = static_cast<qint64>(std::min(static_cast<std::size_t>(maxSize), m_piece.size() - m_at));
    std::copy_n(m_piece.data() + m_at, count, data);
    m_at += static_cast<std::size_t>(count);
    return count;
}

} // namespace sv
