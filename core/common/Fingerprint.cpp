/*
 * Makes identifiers from Qt's random UUIDs, spelled in upper case.
 */
#include "core/common/Fingerprint.h"

#include <QUuid>

namespace sv {

QString NewFingerprint()
{
    return QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper();
}

} // namespace sv
