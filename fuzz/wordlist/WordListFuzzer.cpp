// Passphrase word lists as read from the files beside the program: any bytes, any line ends. The loader
// must never crash, and the list it gives must hold no empty and no repeated word.
#include "fuzz/support/FuzzSupport.h"
#include "tools/core/Passphrases.h"

#include <QSet>

#include <cstddef>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QStringList words =
        sv::ParseWordList(QByteArrayView(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size)));
    QSet<QString> seen;
    for (const QString& word : words) {
        if (word.isEmpty() || word.contains(QLatin1Char('\n')) || word.contains(QLatin1Char('\r')) ||
            seen.contains(word))
            std::abort();
        seen.insert(word);
    }
    return 0;
}
