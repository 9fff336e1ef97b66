#pragma once

#include <QByteArray>
#include <QString>

#include <functional>

namespace sv::test {

// Zeros compressed about a thousandfold, built from one repeated piece instead of compressing
// them all: a gigabyte bomb costs a megabyte and a moment to make. The piece is a multiple of
// 48 bytes long, so that the stream stays periodic under ECB and Base64 and an outer deflate
// (a container member, a compressed data block) shrinks it a thousandfold again.
// inflatedMiB is the size of the zeros in MiB.
QByteArray RawDeflateOfZeros(int inflatedMiB);
QByteArray ZlibOfZeros(int inflatedMiB);
quint32 Crc32OfZeros(int inflatedMiB);

// A zip archive of one deflated member whose directory states declaredSize, true or not.
QByteArray ZipOfOneDeflatedMember(const QByteArray& name, const QByteArray& rawDeflate, quint32 crc,
                                  quint32 declaredSize);

struct TChildRun
{
    bool Finished = false; // false: the child died (signal, or it never reported)
    QString Error;         // the message of what the work raised; empty when it returned
    qint64 PeakGrowth = 0; // bytes of resident memory above the child's size at its start
};

// Runs the work in a forked child and reports how far its resident memory rose. The high-water
// mark is the process's own and never falls, so measuring in a fresh child keeps the earlier
// tests of the program from hiding what this work takes.
TChildRun RunInChild(const std::function<void()>& work);

} // namespace sv::test
