#pragma once

#include <QString>
#include <QThread>

#include <chrono>
#include <vector>

namespace sv {

class TInfo2Item;
class TInfo2Items;
class TfrmFileProps;

// An entry whose web address gets its site's icon, with the address read on the user-interface thread.
struct TIconTarget
{
    TInfo2Item* Entry = nullptr;
    QString URL;
};

// The password, custom and passkey entries of the tree, folders descended into, with a web or file address.
std::vector<TIconTarget> CollectIconTargets(const TInfo2Items& items);

// Fetches the targets' icons one after the other and hands each result to the form on its own thread,
// where the database is changed. An interruption request stops it before the next target.
class TUpdateIconsThread : public QThread
{
public:
    TUpdateIconsThread(TfrmFileProps* form, std::vector<TIconTarget> targets, std::chrono::milliseconds pause);

protected:
    void run() override;

private:
    TfrmFileProps* FForm;
    std::vector<TIconTarget> FTargets;
    std::chrono::milliseconds FPause;
};

} // namespace sv
