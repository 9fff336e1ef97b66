#pragma once

#include "core/common/SecureBytes.h"
#include "core/common/WriteOnlyDevice.h"

#include <condition_variable>
#include <deque>
#include <exception>
#include <mutex>

namespace sv {

// Chunks of a long text passed from the thread that writes it to the one that reads it, only a few
// held at a time; each is wiped once it is let go of.
class TChunkPipe
{
public:
    // Raised in the writer once the reader has gone.
    struct TStopped
    {};

    // Waits for room; raises TStopped when nobody reads any more.
    void Push(SecureBytes chunk);
    // The writer's end, with what stopped it if anything did.
    void Close(std::exception_ptr error = nullptr);
    // The next chunk, waiting for it; false at the end, and then failed tells whether the writer raised.
    bool Next(SecureBytes& chunk, bool& failed);
    // True once the writer has closed the pipe and every chunk was taken: waits for either.
    bool EndsHere();
    // The reader's end: the writer's next push raises.
    void Stop();
    // Claims the reading end. A second reader would find the text taken and make a document without it,
    // so it raises EInvalidOperation.
    void ClaimReader();
    std::exception_ptr Error();

private:
    std::mutex m_lock;
    std::condition_variable m_changed;
    std::deque<SecureBytes> m_chunks;
    bool m_closed = false;
    bool m_stopped = false;
    bool m_claimed = false;
    std::exception_ptr m_error;
};

// Gathers what is written to it into chunks of a MiB for the pipe; Flush pushes the rest.
class TPipeWriter : public TWriteOnlyDevice
{
public:
    explicit TPipeWriter(TChunkPipe& pipe);
    void Flush();

protected:
    qint64 writeData(const char* data, qint64 size) override;

private:
    TChunkPipe& m_pipe;
    SecureBytes m_chunk;
};

// Reads the pipe's chunks as one stream; a read fails once the writer has raised.
class TPipeReader : public QIODevice
{
public:
    explicit TPipeReader(TChunkPipe& pipe);
    bool isSequential() const override { return true; }
    // Whether everything has been read: false while a chunk or part of one is left.
    bool AllRead() { return m_at == m_chunk.size() && m_pipe.EndsHere(); }

protected:
    qint64 readData(char* data, qint64 maxSize) override;
    qint64 writeData(const char*, qint64) override { return -1; }

private:
    TChunkPipe& m_pipe;
    SecureBytes m_chunk;
    std::size_t m_at = 0;
};

} // namespace sv
