// The database document read both ways: through the pull reader (TPassFile::LoadFromStream) and
// through the tree parser (LoadPassFileByTree). Both must build the same model or raise the same
// error. The first byte picks a cipher (its two low bits, % 3) and compression (& 4). Without & 8 the rest is the
// plain inner document, enciphered so and wrapped in a valid header, as fuzz_document does; with
// & 8 it is a whole outer document whose first "SEALED" stands for a small inner document
// enciphered so. The base64 decoder is checked against Qt's on the way.
#include "core/common/Base64.h"
#include "core/common/DateTimes.h"
#include "core/common/Exceptions.h"
#include "core/common/MemoryStream.h"
#include "core/document/BuiltDocument.h"
#include "core/document/TreeDocument.h"
#include "core/model/PassFile.h"
#include "fuzz/support/FuzzSupport.h"

#include <QByteArray>
#include <QRegularExpression>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string_view>
#include <typeinfo>

namespace {

constexpr std::string_view kInnerText =
    "<encrypted><passwords><group name=\"Bank\" fingerprint=\"F0000000-0000-4000-8000-000000000001\">"
    "<item><description>Card</description><password>1234</password>"
    "<fingerprint>E0000000-0000-4000-8000-000000000002</fingerprint></item></group>"
    "<item><description>Mail</description></item></passwords><favorites>x</favorites></encrypted>";
const std::span<const std::uint8_t> kInner(reinterpret_cast<const std::uint8_t*>(kInnerText.data()), kInnerText.size());

// What a read left: the error's kind and text, or the model written out with what is made up at
// reading (new fingerprints, the moment of reading and of writing) masked.
QString Outcome(const std::function<void(sv::TPassFile&)>& read)
{
    sv::TPassFile db;
    try {
        read(db);
    } catch (const sv::Exception& error) {
        return QStringLiteral("error %1: %2").arg(QString::fromLatin1(typeid(error).name()), error.Message());
    }
    QString text;
    try {
        const sv::TBuiltDocument built = db.BuildDocument(true);
        text = QString::fromUtf8(reinterpret_cast<const char*>(built.Head.data()), qsizetype(built.Head.size())) +
               QString::fromUtf8(reinterpret_cast<const char*>(built.Inner.data()), qsizetype(built.Inner.size()));
    } catch (const sv::Exception& error) {
        return QStringLiteral("write error %1").arg(error.Message());
    }
    static const QRegularExpression generated(
        QStringLiteral("[0-9A-F]{8}-[0-9A-F]{4}-4[0-9A-F]{3}-[89AB][0-9A-F]{3}-[0-9A-F]{12}"));
    text.replace(generated, QStringLiteral("{generated}"));
    static const QRegularExpression moment(QStringLiteral("\\d{5}[.,]\\d+"));
    const double now = sv::Now();
    QString masked;
    qsizetype last = 0;
    for (auto it = moment.globalMatch(text); it.hasNext();) {
        const auto match = it.next();
        masked += QStringView(text).sliced(last, match.capturedStart() - last);
        bool ok = false;
        const double value = match.captured().replace(u',', u'.').toDouble(&ok);
        masked += ok && value > now - 1 && value < now + 1 ? QStringLiteral("{now}") : match.captured();
        last = match.capturedEnd();
    }
    masked += QStringView(text).sliced(last);
    return masked;
}

void CheckBase64(const QByteArray& text)
{
    const std::span units(text.constData(), std::size_t(text.size()));
    QByteArray ours(qsizetype(sv::Base64DecodedSize(units)), '\0');
    sv::DecodeBase64(units, reinterpret_cast<std::uint8_t*>(ours.data()));
    if (ours != QByteArray::fromBase64(text)) {
        std::fprintf(stderr, "base64 decoders differ\n");
        std::abort();
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size == 0)
        return 0;
    const std::span rest(data + 1, size - 1);
    QByteArray document;
    const auto cipher = static_cast<sv::TEncryptionType>((data[0] & 3) % 3);
    const bool compressed = (data[0] & 4) != 0;
    if (data[0] & 8) {
        document = sv::fuzz::ToByteArray(rest);
        const qsizetype placeholder = document.indexOf("SEALED");
        if (placeholder >= 0)
            document.replace(placeholder, 6, sv::fuzz::Sealed(kInner, cipher, compressed));
        CheckBase64(document);
    } else {
        document = sv::fuzz::WrappedDocument(rest, cipher, compressed);
    }
    const std::span bytes(reinterpret_cast<const std::uint8_t*>(document.constData()), std::size_t(document.size()));
    const QString streamed = Outcome([&](sv::TPassFile& db) {
        sv::TMemoryStream stream(bytes);
        db.LoadFromStream(stream, sv::fuzz::FixtureKey());
    });
    const QString tree = Outcome([&](sv::TPassFile& db) {
        sv::LoadPassFileByTree(db, bytes, sv::fuzz::FixtureKey(),
                               std::min(sv::kMaxInflatedSize, sv::InflateLimit(qint64(bytes.size()))));
    });
    if (streamed != tree) {
        std::fprintf(stderr, "the readers differ\npull: %s\ntree: %s\n", qPrintable(streamed), qPrintable(tree));
        std::abort();
    }
    return 0;
}
