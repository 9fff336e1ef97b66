/*
 * Copies each written block into m_written before QBuffer stores it; the initial bytes bypass
 * writeData and stay unrecorded.
 */
#include "tests/support/RecordingBuffer.h"

namespace sv::test {

RecordingBuffer::RecordingBuffer(const QByteArray& initial)
{
    setData(initial);
    open(QIODevice::ReadWrite);
}

qint64 RecordingBuffer::writeData(const char* data, qint64 length)
{
    m_written.append(data, length);
    return QBuffer::writeData(data, length);
}

} // namespace sv::test
