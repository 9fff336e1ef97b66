#pragma once

#include <QIODevice>

#include <exception>
#include <functional>
#include <memory>

namespace sv {

// A stream of a known size whose bytes a producer writes, on a thread of its own, while they are read:
// only a few pieces are held at a time, each wiped once read. A read fails when the producer raises,
// or writes fewer or more bytes than the size; what it raised is left in *failure once the stream is
// gone. Destroying the stream stops the producer (its next write raises) and waits for it.
class TProducedStream : public QIODevice
{
public:
    TProducedStream(qint64 size, std::function<void(QIODevice&)> produce, std::exception_ptr* failure = nullptr);
    ~TProducedStream() override;

    qint64 size() const override { return m_size; }
    // Read front to back only: a seek goes nowhere but where the stream is.
    bool seek(qint64 pos) override;

protected:
    qint64 readData(char* data, qint64 maxSize) override;
    qint64 writeData(const char*, qint64) override { return -1; }

private:
    struct TPipe;
    qint64 m_size;
    std::unique_ptr<TPipe> m_pipe;
};

} // namespace sv
