#pragma once

#include "core/files/CurFile.h"
#include "core/model/PassFile.h"

#include <memory>

class QWidget;

namespace sv {

// What the sign-in frame needs of the database view that shows it.
class ILoginFrameOwner
{
public:
    virtual ~ILoginFrameOwner() = default;
    // Takes the opened database over (the view's LoadWorkingFile); false when that failed, in which case
    // it has freed the object.
    virtual bool TakeOverDatabase(std::unique_ptr<TPassFile> database, const TCurFile& file) = 0;
    virtual QWidget* OwnerWidget() = 0;
    // Closes the owner's tab once the events waiting now are handled: by then another tab may be the
    // current one.
    virtual void CloseOwnTab() = 0;
    // Told before a take-over whether the key rests on identifiers that others can know (an identity
    // provider's account, a passkey without its hmac-secret output).
    virtual void NoteKeyRestsOnIdentifiers(bool restsOnIdentifiers) { (void)restsOnIdentifiers; }
};

} // namespace sv
