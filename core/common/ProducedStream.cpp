/*
 * Turns a function that writes into a device that can be read. The constructor starts a thread
 * whose output goes through a TPipeWriter into the pipe, and readData draws it out through the
 * Reader, checking it against the declared size. An exception from the producer travels in the
 * pipe and is handed over by the destructor.
 */
#include "core/common/ProducedStream.h"

#include "core/common/ChunkPipe.h"

#include <thread>

namespace sv {

struct TProducedStream::TPipe
{
    TChunkPipe Pieces;
    TPipeReader Reader{Pieces};
    std::exception_ptr* Failure = nullptr;
    std::thread Producer;
};

TProducedStream::TProducedStream(qint64 size, std::function<void(QIODevice&)> produce, std::exception_ptr* failure)
    : m_size(size), m_pipe(std::make_unique<TPipe>())
{
    m_pipe->Failure = failure;
    open(QIODevice::ReadOnly | QIODevice::Unbuffered);
    TChunkPipe* pieces = &m_pipe->Pieces;
    m_pipe->Producer = std::thread([pieces, produce = std::move(produce)] {
        std::exception_ptr error;
        try {
            TPipeWriter writer(*pieces);
            produce(writer);
            writer.Flush();
        } catch (const TChunkPipe::TStopped&) {
        } catch (...) {
            error = std::current_exception();
        }
        pieces->Close(error);
    });
}

TProducedStream::~TProducedStream()
{
    // Stop comes before join, or a producer waiting for room might never end; Error is read after
    // join, when the thread can no longer set it.
    m_pipe->Pieces.Stop();
    m_pipe->Producer.join();
    if (m_pipe->Failure && m_pipe->Pieces.Error())
        *m_pipe->Failure = m_pipe->Pieces.Error();
}

bool TProducedStream::seek(qint64 pos)
{
    return pos == this->pos() && QIODevice::seek(pos);
}

qint64 TProducedStream::readData(char* data, qint64 maxSize)
{
    const qint64 count = m_pipe->Reader.read(data, std::min(maxSize, m_size - pos()));
    // Getting no bytes before the size is reached counts as a failure, not as an ordinary end.
    if (count < 0 || (count == 0 && pos() != m_size && maxSize > 0)) {
        setErrorString(QStringLiteral("The stream ended before its size."));
        return -1;
    }
    // The last byte is given only once the producer has ended there: a reader that stops at the size
    // would not see a document cut short.
    if (pos() + count == m_size && !m_pipe->Reader.AllRead()) {
        setErrorString(QStringLiteral("The stream runs past its size."));
        return -1;
    }
    return count;
}

} // namespace sv
