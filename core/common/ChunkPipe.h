#pragma once

#include "core/common/SecureBytes.h"
#include "core/common/WriteOnlyDevice.h"

#include <condition_variable>
#include <deque>
#include <exception>
#include <mutex>

namespace sv {

// Pieces of a long text passed from the thread that writes it to the one that reads it, only a few
// held at a time; each is wiped once it is let go of.
class TChunkPipe
{
public:
    // Raised in the writer once the reader has gone.
    struct TStopped
    {};

    // Waits for room; raises TStopped when nobody reads any more.
    void Push(SecureBytes piece);
    // The writer's end, with what stopped it if anything did.
    void Close(std::exception_ptr error = nullptr);
    // The next piece, waiting for it; false at the end, and then failed tells whether the writer raised.
    bool Next(SecureBytes& piece, bool& failed);
    // True once the writer has closed the pipe and every piece was taken: waits for either.
    bool EndsHere();
    // The reader's end: the writer's next push raises.
    void Stop();
    std::exception_ptr Error();

private:
    std::mutex m_lock;
    std::condition_variable m_changed;
    std::deque<SecureBytes> m_pieces;
    bool m_closed = false;
    bool m_stopped = false;
    std::exception_ptr m_error;
};

// Gathers what is written to it into pieces of a MiB for the pipe; Flush pushes the rest.
class TPipeWriter : public TWriteOnlyDevice
{
public:
    explicit TPipeWriter(TChunkPipe& pipe);
    void Flush();

protected:
    qint64 writeData(const char* data, qint64 size) override;

private:
    TChunkPipe& m_pipe;
    SecureBytes m_piece;
};

// Reads the pipe's pieces as one stream; a read fails once the writer has raised.
class TPipeReader : public QIODevice
{
public:
    explicit TPipeReader(TChunkPipe& pipe);
    bool isSequential() const override { return true; }
    // Whether everything has been read: false while a piece or part of one is left.
    bool AllRead() { return m_at == m_piece.size() && m_pipe.EndsHere(); }

protected:
    qint64 readData(char* data, qint64 maxSize) override;
    qint64 writeData(const char*, qint64) override { return -1; }

private:
    TChunkPipe& m_pipe;
    SecureBytes m_piece;
    std::size_t m_at = 0;
};

} // namespace sv
