#pragma once

#include <QIODevice>

namespace sv {

// The base of the writers that take bytes one after another and pass them on: open for writing
// from the start, never read, never sought.
class TWriteOnlyDevice : public QIODevice
{
public:
    TWriteOnlyDevice() { open(QIODevice::WriteOnly | QIODevice::Unbuffered); }

    bool isSequential() const override { return true; }

protected:
    qint64 readData(char*, qint64) override { return -1; }
};

} // namespace sv
