#include "platform/WebEngineVersion.h"

#include <QLibrary>

namespace sv {

QString InstalledWebEngineVersion()
{
    QLibrary library(QStringLiteral("Qt6WebEngineCore"), 6);
    if (!library.load())
        return {};
    // qWebEngineVersion(), resolved by its mangled name since the library is not linked.
    using TVersionFunction = const char* (*)();
    const auto version = reinterpret_cast<TVersionFunction>(library.resolve("_Z17qWebEngineVersionv"));
    const QString text = version ? QString::fromLatin1(version()) : QString();
    library.unload();
    return text;
}

} // namespace sv
