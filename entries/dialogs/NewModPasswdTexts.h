#pragma once

#include "ui/base/FormTexts.h"

#include <QByteArray>
#include <QString>

namespace sv::newmodpasswd {

// The translated text of one of the entry dialog's controls.
inline QString Txt(const char* id, const char* english)
{
    return FormText((QByteArray("TfrmNewModPasswd.") + id).constData(), english);
}

} // namespace sv::newmodpasswd
