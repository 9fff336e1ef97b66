#pragma once

#include "services/neighbours/ServerSession.h"

#include <vector>

namespace sv {

class IDatabaseView;
struct TCurFile;

// What the bar's choice of database uses of the main window: its database tabs, their switching, the
// opening of a database and the enterprise server's connection.
class ITopBarNavigationHost
{
public:
    virtual ~ITopBarNavigationHost() = default;
    // The views of the database tabs in tab order, the Home tab left out.
    virtual std::vector<IDatabaseView*> DatabaseViews() const { return {}; }
    // Shows the view's tab and runs the main window's tab change.
    virtual void ShowView(IDatabaseView& view) { (void)view; }
    // Opens the database the record describes, as the main window's open does; raises on failure.
    virtual void OpenFileObject(const TCurFile& file) { (void)file; }
    virtual const IServerSession& ServerSession() const
    {
        static const TUnavailableServerSession none;
        return none;
    }
};

} // namespace sv
