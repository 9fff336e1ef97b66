/*
 * Hands a long text from a writing thread to a reading one through a short bounded queue.
 * TPipeWriter cuts what it is given into chunks and pushes them; TPipeReader takes them out again
 * as a sequential device. One mutex guards the queue and its flags, and one condition variable
 * wakes both sides. The writer must Flush before the pipe is closed, or its last partial chunk
 * never reaches the reader.
 */
#include "core/common/ChunkPipe.h"

#include "core/common/Exceptions.h"

#include <algorithm>

namespace sv {
namespace {

constexpr std::size_t kChunkSize = std::size_t{1} << 20;
constexpr std::size_t kChunksHeld = 4;

} // namespace

void TChunkPipe::Push(SecureBytes chunk)
{
    std::unique_lock lock(m_lock);
    // Stop must end this wait too, or a writer facing a full queue would sleep on after its reader
    // has gone.
    m_changed.wait(lock, [this] { return m_stopped || m_chunks.size() < kChunksHeld; });
    if (m_stopped)
        throw TStopped();
    m_chunks.push_back(std::move(chunk));
    m_changed.notify_all();
}

void TChunkPipe::Close(std::exception_ptr error)
{
    const std::lock_guard lock(m_lock);
    m_error = std::move(error);
    m_closed = true;
    m_changed.notify_all();
}

bool TChunkPipe::Next(SecureBytes& chunk, bool& failed)
{
    std::unique_lock lock(m_lock);
    m_changed.wait(lock, [this] { return m_closed || !m_chunks.empty(); });
    // Chunks still queued are delivered even after Close, so an error shows only once the queue is
    // empty.
    if (m_chunks.empty()) {
        failed = m_error != nullptr;
        return false;
    }
    chunk = std::move(m_chunks.front());
    m_chunks.pop_front();
    m_changed.notify_all();
    return true;
}

bool TChunkPipe::EndsHere()
{
    std::unique_lock lock(m_lock);
    m_changed.wait(lock, [this] { return m_closed || !m_chunks.empty(); });
    return m_chunks.empty() && !m_error;
}

void TChunkPipe::Stop()
{
    const std::lock_guard lock(m_lock);
    m_stopped = true;
    m_changed.notify_all();
}

void TChunkPipe::ClaimReader()
{
    const std::lock_guard lock(m_lock);
    if (m_claimed)
        throw EInvalidOperation(QStringLiteral("The text of this pipe has been read already."));
    m_claimed = true;
}

std::exception_ptr TChunkPipe::Error()
{
    const std::lock_guard lock(m_lock);
    return m_error;
}

TPipeWriter::TPipeWriter(TChunkPipe& pipe) : m_pipe(pipe)
{
    m_chunk.reserve(kChunkSize);
}

void TPipeWriter::Flush()
{
    // An empty chunk must not be pushed: the reader would return 0 for it, which looks like the
    // end of the text.
    if (m_chunk.size() == 0)
        return;
    SecureBytes full = std::move(m_chunk);
    m_chunk = SecureBytes();
    m_chunk.reserve(kChunkSize);
    m_pipe.Push(std::move(full));
}

qint64 TPipeWriter::writeData(const char* data, qint64 size)
{
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(data);
    auto left = static_cast<std::size_t>(size);
    while (left > 0) {
        // With 1000000 bytes gathered, a write of 100000 first takes 48576 to fill the chunk,
        // flushes it, then puts the other 51424 into the next.
        const std::size_t taken = std::min(left, kChunkSize - m_chunk.size());
        m_chunk.append(bytes, taken);
        bytes += taken;
        left -= taken;
        if (m_chunk.size() == kChunkSize)
            Flush();
    }
    return size;
}

TPipeReader::TPipeReader(TChunkPipe& pipe) : m_pipe(pipe)
{
    m_pipe.ClaimReader();
    // Unbuffered keeps QIODevice from reading ahead, so m_at shows what the caller has really
    // consumed, as AllRead needs.
    open(QIODevice::ReadOnly | QIODevice::Unbuffered);
}

qint64 TPipeReader::readData(char* data, qint64 maxSize)
{
    if (m_at == m_chunk.size()) {
        m_chunk = SecureBytes();
        m_at = 0;
        bool failed = false;
        if (!m_pipe.Next(m_chunk, failed)) {
            if (!failed)
                return 0;
            setErrorString(QStringLiteral("The stream's writer failed."));
            return -1;
        }
    }
    // One call gives at most the rest of the current chunk, so a read may return less than maxSize
    // before the end.
    const auto count = static_cast<qint64>(std::min(static_cast<std::size_t>(maxSize), m_chunk.size() - m_at));
    std::copy_n(m_chunk.data() + m_at, count, data);
    m_at += static_cast<std::size_t>(count);
    return count;
}

} // namespace sv
