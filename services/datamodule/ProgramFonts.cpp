/*
 * Picks the requested font family, or a system font in its place, in the requested size.
 */
#include "services/datamodule/ProgramFonts.h"

#include <QGuiApplication>

namespace sv {

QFont ProgramFont(const QString& family, int pointSize, QFontDatabase::SystemFont kind)
{
    // The application test must come first: QFontDatabase needs a QGuiApplication.
    if (qobject_cast<QGuiApplication*>(QCoreApplication::instance()) == nullptr || QFontDatabase::hasFamily(family))
        return QFont(family, pointSize);
    QFont font = QFontDatabase::systemFont(kind);
    font.setPointSize(pointSize);
    return font;
}

} // namespace sv
