#pragma once

#include "core/common/Keys.h"
#include "core/crypto/AesStreams.h"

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
// The same for a run of any byte between prefix and suffix: a valid document padded with a
// gigabyte of blanks.
QByteArray ZlibOfRun(const QByteArray& prefix, char fill, int inflatedMiB, const QByteArray& suffix);
// Raw deflate of prefix, the run and suffix, and the CRC-32 of what it inflates to: a zip member.
QByteArray RawDeflateAround(const QByteArray& prefix, char fill, int inflatedMiB, const QByteArray& suffix);
// Padding of a unit that divides a MiB, repeated, deflated at a zlib level: at level 1 blanks shrink
// only 230-fold, so that the same padding takes a larger file.
struct TPadding
{
    QByteArray Unit;
    int Level = 9;
};
QByteArray ZlibOfRun(const QByteArray& prefix, const TPadding& padding, int inflatedMiB, const QByteArray& suffix);
QByteArray RawDeflateAround(const QByteArray& prefix, const TPadding& padding, int inflatedMiB,
                            const QByteArray& suffix);
quint32 Crc32Around(const QByteArray& prefix, char fill, int inflatedMiB, const QByteArray& suffix);

// The zlib stream of an empty database's inner document with a run of blanks before its end: what
// a data block of that size would hold, every byte of it read.
QByteArray BlankPaddedDataBlock(int blankMiB);
// The same with any padding.
QByteArray PaddedDataBlock(const TPadding& padding, int paddingMiB);
// A whole database document, readable with the key, whose compressed data block holds the zlib stream
// enciphered by the cipher as it stands.
QByteArray DocumentWithDataBlock(const QByteArray& zlibStream, TEncryptionType cipher, const TKey256& key);
// A genuine document of an empty database, readable with the key, whose data text starts with a run
// of blanks, which the reader trims: as a deflated container member, a small file that inflates
// before any key can be checked.
struct TBlankPaddedDocument
{
    QByteArray Prefix; // up to the data text
    QByteArray Suffix; // the data text and what follows it
};
TBlankPaddedDocument SplitForBlanks(const TKey256& key);
// A container whose database member is that document, deflated, with blankMiB MiB of blanks.
QByteArray ContainerOfBlankPaddedMember(const TKey256& key, int blankMiB);

// A zip archive of one deflated member whose directory states declaredSize, true or not.
QByteArray ZipOfOneDeflatedMember(const QByteArray& name, const QByteArray& rawDeflate, quint32 crc,
                                  quint32 declaredSize);

struct TChildRun
{
    bool Finished = false; // false: the child died (signal, or it never reported)
    QString Error;         // the message of what the work raised; empty when it returned
    qint64 PeakGrowth = 0; // bytes of resident memory above the child's size at its start
    qint64 Inflated = 0;   // bytes the work inflated (InflatedBytesOnThisThread)
};

// Runs the work in a forked child and reports how far its resident memory rose. The high-water
// mark is the process's own and never falls, so measuring in a fresh child keeps the earlier
// tests of the program from hiding what this work takes.
TChildRun RunInChild(const std::function<void()>& work);

} // namespace sv::test
