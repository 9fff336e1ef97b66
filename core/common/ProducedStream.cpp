#include "core/common/ProducedStream.h"

#include "core/common/SecureBytes.h"
#include "core/common/WriteOnlyDevice.h"

#include <algorithm>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>

namespace sv {
namespace {

constexpr std::size_t kPieceSize = std::size_t{1} << 20;
constexpr std::size_t kPiecesHeld = 4;

// Raised in the producer once nobody reads any more.
struct TReadingStopped
{};

} // namespace

struct TProducedStream::TPipe
{
    std::mutex Lock;
    std::condition_variable Changed;
    std::deque<SecureBytes> Pieces;
    bool Finished = false;
    bool Stopped = false;
    std::exception_ptr Error;
    std::exception_ptr* Failure = nullptr;
    // The piece being read, and how much of it was.
    SecureBytes Reading;
    std::size_t ReadAt = 0;
    std::thread Producer;

    void Push(SecureBytes piece)
    {
        std::unique_lock lock(Lock);
        Changed.wait(lock, [this] { return Stopped || Pieces.size() < kPiecesHeld; });
        if (Stopped)
            throw TReadingStopped();
        Pieces.push_back(std::move(piece));
        Changed.notify_all();
    }
};

namespace {

// The producer's end of the pipe: gathers what is written into pieces.
class TPipeWriter : public TWriteOnlyDevice
{
public:
    explicit TPipeWriter(const std::function<void(SecureBytes)>& push) : m_push(push) { m_piece.reserve(kPieceSize); }
    void Flush()
    {
        if (m_piece.size() == 0)
            return;
        SecureBytes full = std::move(m_piece);
        m_piece = SecureBytes();
        m_piece.reserve(kPieceSize);
        m_push(std::move(full));
    }

protected:
    qint64 writeData(const char* data, qint64 size) override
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

private:
    std::function<void(SecureBytes)> m_push;
    SecureBytes m_piece;
};

} // namespace

TProducedStream::TProducedStream(qint64 size, std::function<void(QIODevice&)> produce, std::exception_ptr* failure)
    : m_size(size), m_pipe(std::make_unique<TPipe>())
{
    m_pipe->Failure = failure;
    open(QIODevice::ReadOnly | QIODevice::Unbuffered);
    TPipe* pipe = m_pipe.get();
    pipe->Producer = std::thread([pipe, produce = std::move(produce)] {
        std::exception_ptr error;
        try {
            TPipeWriter writer([pipe](SecureBytes piece) { pipe->Push(std::move(piece)); });
            produce(writer);
            writer.Flush();
        } catch (const TReadingStopped&) {
        } catch (...) {
            error = std::current_exception();
        }
        const std::lock_guard lock(pipe->Lock);
        pipe->Error = error;
        pipe->Finished = true;
        pipe->Changed.notify_all();
    });
}

TProducedStream::~TProducedStream()
{
    {
        const std::lock_guard lock(m_pipe->Lock);
        m_pipe->Stopped = true;
        m_pipe->Changed.notify_all();
    }
    m_pipe->Producer.join();
    if (m_pipe->Failure && m_pipe->Error)
        *m_pipe->Failure = m_pipe->Error;
}

bool TProducedStream::seek(qint64 pos)
{
    return pos == this->pos() && QIODevice::seek(pos);
}

qint64 TProducedStream::readData(char* data, qint64 maxSize)
{
    TPipe& pipe = *m_pipe;
    if (pipe.ReadAt == pipe.Reading.size()) {
        pipe.Reading = SecureBytes();
        pipe.ReadAt = 0;
        std::unique_lock lock(pipe.Lock);
        pipe.Changed.wait(lock, [&pipe] { return pipe.Finished || !pipe.Pieces.empty(); });
        if (pipe.Pieces.empty()) {
            if (pipe.Error) {
                setErrorString(QStringLiteral("The stream's producer failed."));
                return -1;
            }
            if (pos() != m_size) {
                setErrorString(QStringLiteral("The stream ended before its size."));
                return -1;
            }
            return 0;
        }
        pipe.Reading = std::move(pipe.Pieces.front());
        pipe.Pieces.pop_front();
        pipe.Changed.notify_all();
    }
    const auto count =
        static_cast<qint64>(std::min(static_cast<std::size_t>(maxSize), pipe.Reading.size() - pipe.ReadAt));
    if (pos() + count > m_size) {
        setErrorString(QStringLiteral("The stream runs past its size."));
        return -1;
    }
    std::copy_n(pipe.Reading.data() + pipe.ReadAt, count, data);
    pipe.ReadAt += static_cast<std::size_t>(count);
    // The last byte is given only once the producer has ended there: a reader that stops at the size
    // would not see a document cut short.
    if (pos() + count == m_size) {
        std::unique_lock lock(pipe.Lock);
        pipe.Changed.wait(lock, [&pipe] { return pipe.Finished || !pipe.Pieces.empty(); });
        if (pipe.Error || !pipe.Pieces.empty() || pipe.ReadAt != pipe.Reading.size()) {
            setErrorString(QStringLiteral("The stream runs past its size."));
            return -1;
        }
    }
    return count;
}

} // namespace sv
