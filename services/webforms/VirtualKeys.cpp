/*
 * Finds a special key's row by scanning the constant table, so the returned pointer stays valid
 * throughout.
 */
#include "services/webforms/VirtualKeys.h"

namespace sv {

const TVirtualKeyRec* FindVirtualKey(const QString& token)
{
    for (const TVirtualKeyRec& key : VirtualKeys)
        if (token.compare(QLatin1StringView(key.Caption), Qt::CaseInsensitive) == 0)
            return &key;
    return nullptr;
}

} // namespace sv
