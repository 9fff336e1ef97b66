#pragma once

#include "core/common/Utf8Builder.h"

#include <QIODevice>

namespace sv {

// Lets the stream writers of the model's objects append to a document being built, so their
// bytes go straight into its wiping storage.
class TBuilderDevice : public QIODevice
{
public:
    explicit TBuilderDevice(TUtf8Builder& out) : m_out(out) { open(QIODevice::WriteOnly | QIODevice::Unbuffered); }

    bool isSequential() const override { return true; }

protected:
    qint64 readData(char*, qint64) override { return -1; }
    qint64 writeData(const char* data, qint64 size) override
    {
        m_out.Bytes().append(reinterpret_cast<const std::uint8_t*>(data), static_cast<std::size_t>(size));
        return size;
    }

private:
    TUtf8Builder& m_out;
};

} // namespace sv
