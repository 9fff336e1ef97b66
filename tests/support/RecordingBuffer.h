#pragma once

#include <QBuffer>
#include <QByteArray>

namespace sv::test {

// A buffer that keeps a copy of everything written to it, to see what a routine wrote even after
// it has emptied the buffer.
class RecordingBuffer : public QBuffer
{
public:
    explicit RecordingBuffer(const QByteArray& initial);
    const QByteArray& Written() const { return m_written; }

protected:
    qint64 writeData(const char* data, qint64 length) override;

private:
    QByteArray m_written;
};

} // namespace sv::test
