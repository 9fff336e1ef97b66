/*
 * Gathers the entries of a database tree that have a web or file address, then downloads an icon
 * for each of them on a worker thread. The address is copied out beforehand, so the worker reads
 * only that copy and merely carries the entry pointer along. Progress and result go to the form as
 * queued calls, which run on the form's own thread.
 */
#include "databases/properties/UpdateIconsThread.h"

#include "databases/properties/FileProps.h"

#include "core/model/Info2Item.h"
#include "core/model/Info2Items.h"
#include "entries/EntryIconDownload.h"
#include "services/urls/WebAddress.h"

#include <QMetaObject>

namespace sv {

namespace {

void CollectInto(const TInfo2Items& items, std::vector<TIconTarget>& targets)
{
    for (qsizetype i = 0; i < items.Count(); ++i) {
        TInfo2Item* item = items[i];
        if (item->IsGroup) {
            // A folder only hands its children on and is never a target itself.
            CollectInto(item->SubItems(), targets);
            continue;
        }
        const TInfoClass type = item->InfoClass();
        if (type != icPassword && type != icCustom && type != icPasskey)
            continue;
        // The entry keeps its address protected: the site is the plain one.
        const QString url = item->GetURL();
        if (!url.isEmpty() && IsWebOrFileURL(url))
            targets.push_back({item, url});
    }
}

} // namespace

std::vector<TIconTarget> CollectIconTargets(const TInfo2Items& items)
{
    std::vector<TIconTarget> targets;
    CollectInto(items, targets);
    return targets;
}

TUpdateIconsThread::TUpdateIconsThread(TfrmFileProps* form, std::vector<TIconTarget> targets,
                                       std::chrono::milliseconds pause)
    : FForm(form), FTargets(std::move(targets)), FPause(pause)
{
}

void TUpdateIconsThread::run()
{
    int count = 0;
    for (const TIconTarget& target : FTargets) {
        if (isInterruptionRequested())
            return;
        // Counts from 1: with three targets the form is told 1, 2 and 3, and no pause follows the
        // third.
        ++count;
        TfrmFileProps* form = FForm;
        const QString url = target.URL;
        // The lambda holds copies, because it may run when the loop is already at a later target.
        QMetaObject::invokeMethod(
            form, [form, count, url] { form->UpdateIconsProgress(count, url); }, Qt::QueuedConnection);
        QString iconFile;
        try {
            iconFile = EntryIconDownload().FetchEntryIcon(url, nullptr);
        } catch (const std::exception&) {
            // A failed download still reaches UpdateIconsApply, with an empty file name, and the
            // loop goes on.
            iconFile.clear();
        }
        TInfo2Item* entry = target.Entry;
        QMetaObject::invokeMethod(
            form, [form, entry, iconFile] { form->UpdateIconsApply(entry, iconFile); }, Qt::QueuedConnection);
        // Sites are asked one after the other with a pause, not in a burst.
        if (FPause.count() > 0 && count < static_cast<int>(FTargets.size()))
            QThread::msleep(static_cast<unsigned long>(FPause.count()));
    }
}

} // namespace sv
