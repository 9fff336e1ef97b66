/*
 * Fetches a website's icon into a cache folder and gives it to an entry as a custom icon of the
 * open database. DownloadEntryIcon joins the two halves: FetchEntryIcon yields a cache file in the
 * background, then ApplyEntryIcon stores its picture through AddIconFromFile and points the entry
 * at it. The cache file is named after the site and the icon after the file, so entries of one
 * site share one icon. Failures are reported as -1 or an empty file name.
 */
#include "view/images/EntryIconDownload.h"
#include "view/images/ImageLstEditor.h"

#include "core/common/Exceptions.h"
#include "core/files/CurFile.h"
#include "core/model/IconItems.h"
#include "core/model/Info2Item.h"
#include "core/model/PassFile.h"
#include "entries/EntryEditorView.h"
#include "services/folders/DataFolder.h"
#include "services/images/IconImages.h"
#include "services/neighbours/FeatureNotAvailable.h"
#include "services/net/Favicon.h"
#include "services/urls/WebAddress.h"
#include "services/work/BackgroundWork.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <atomic>

namespace sv {

namespace {

// A cached icon is fetched again after a day.
constexpr qint64 kCacheFreshSeconds = 24 * 60 * 60;

bool IsFresh(const QString& fileName)
{
    const QFileInfo file(fileName);
    // A file written 23 hours ago is 82800 seconds old and passes the limit of 86400; one written
    // 25 hours ago, at 90000, does not.
    return file.exists() && file.lastModified().secsTo(QDateTime::currentDateTime()) <= kCacheFreshSeconds;
}

bool HoldsAnIcon(const QString& fileName)
{
    // The pictures are thrown away; only whether the file can be decoded matters.
    TPngImage small;
    TPngImage large;
    return LoadIconImageFromFile(fileName, small, large);
}

} // namespace

QString IconCacheFolder()
{
    return DataFolder + QStringLiteral("/Icons");
}

QString IconCacheFileName(const QString& folder, const QString& site)
{
    if (site.isEmpty() || site == QLatin1String(".") || site == QLatin1String("..") ||
        site.contains(QLatin1Char('/')) || site.contains(QLatin1Char('\\')) || site.contains(QChar(u'\0')))
        return {};
    // The canonical path of a missing folder is empty, so callers create the folder before they
    // ask for a name.
    const QString canonicalFolder = QFileInfo(folder).canonicalFilePath();
    if (canonicalFolder.isEmpty())
        return {};
    const QString fileName = canonicalFolder + QLatin1Char('/') + site + QStringLiteral(".ico");
    // A link in the cache must not lead the download elsewhere.
    const QFileInfo file(fileName);
    // The link test stands on its own because exists() follows links and is false for one whose
    // target is missing.
    if (file.isSymLink() || (file.exists() && QFileInfo(file.canonicalFilePath()).path() != canonicalFolder))
        return {};
    return fileName;
}

bool IsSiteIconAddress(const QString& address)
{
    return address.startsWith(QLatin1String("https://")) || address.startsWith(QLatin1String("http://")) ||
           address.startsWith(QLatin1String("www."));
}

int TViewEntryIconDownload::DownloadEntryIcon(IEntryEditorView* view, TInfo2Item& entry)
{
    try {
        if (view == nullptr || view->WorkingFile() == nullptr)
            return -1;
        const QString address = entry.GetURL().trimmed();
        if (FaviconServiceBase().isEmpty() || address.isEmpty() || !IsSiteIconAddress(address))
            return -1;
        QString iconFile;
        std::atomic<bool> cancelled{false};
        // The wait screen and its Cancel while the site answers.
        RunInBackground([&] { iconFile = FetchEntryIcon(address, &cancelled); }, true, cancelled);
        // Cancel may be pressed after the file has arrived, so the flag counts even when a name
        // was returned.
        if (iconFile.isEmpty() || cancelled.load())
            return -1;
        // The database and the view are changed only here, after the background work, not inside
        // it.
        return ApplyEntryIcon(*view, entry, iconFile);
    } catch (const std::exception&) {
        return -1;
    }
}

QString TViewEntryIconDownload::FetchEntryIcon(const QString& address, const std::atomic<bool>* cancelled)
{
    try {
        const QString trimmed = address.trimmed();
        // Checked here as well, since this public method can be called without DownloadEntryIcon.
        if (FaviconServiceBase().isEmpty() || trimmed.isEmpty() || !IsSiteIconAddress(trimmed))
            return {};
        const QString folder = IconCacheFolder();
        if (!QDir().mkpath(folder))
            return {};
        const QString cacheFile = IconCacheFileName(folder, ExtractSiteHost(trimmed));
        if (cacheFile.isEmpty())
            return {};
        // Age alone is not enough: a recent file that cannot be decoded is downloaded again.
        if (IsFresh(cacheFile) && HoldsAnIcon(cacheFile))
            return cacheFile;
        QString errorText;
        if (!DownloadFaviconToFile(trimmed, cacheFile, errorText, cancelled) ||
            (cancelled != nullptr && cancelled->load()))
            return {};
        // A status below 400 is success, so a redirect or an error page may arrive as the body; kept, it
        // would stand for the site's icon for a whole day.
        if (!HoldsAnIcon(cacheFile)) {
            QFile::remove(cacheFile);
            return {};
        }
        return cacheFile;
    } catch (const std::exception&) {
        return {};
    }
}

int TViewEntryIconDownload::ApplyEntryIcon(IEntryEditorView& view, TInfo2Item& entry, const QString& iconFile)
{
    try {
        if (view.WorkingFile() == nullptr || iconFile.isEmpty())
            return -1;
        const QString site = QFileInfo(iconFile).completeBaseName();
        const int index = AddIconFromFile(view, iconFile, site);
        // The entry is left untouched until the icon is in the database.
        if (index < 0)
            return -1;
        entry.ImageIndex = index;
        entry.ImageCustom = true;
        entry.ImageName = site;
        entry.UpdateImage(view.WorkingFile()->IconItems());
        return index;
    } catch (const std::exception&) {
        return -1;
    }
}

int TViewEntryIconDownload::AddIconFromFile(IEntryEditorView& view, const QString& fileName, const QString& name)
{
    try {
        TPassFile* database = view.WorkingFile();
        if (database == nullptr)
            return -1;
        TPngImage small;
        TPngImage large;
        if (!LoadIconImageFromFile(fileName, small, large))
            return -1;
        // The server client is not there yet to take the icon first.
        if (view.CurFile().Location == flDIZServer)
            throw EFeatureNotAvailable();
        TIconItems& icons = database->IconItems();
        TIconItem* icon = icons.FindByName(name);
        // An icon of the same name gets the new picture in place, so its index stays valid for
        // entries that already use it.
        if (icon == nullptr) {
            icon = icons.Add();
            icon->Name = name;
        }
        icon->SetIcon(TGraphic(small), true);
        icon->SetIcon(TGraphic(large), false);
        // An icon given to an entry is one the user sees again.
        icon->Hidden = false;
        view.MarkModified(true);
        view.LoadImageLists(true);
        // The position in the database's icon list is what ApplyEntryIcon stores as the entry's
        // ImageIndex.
        return static_cast<int>(icons.IndexOf(icon));
    } catch (const std::exception&) {
        return -1;
    }
}

void InstallViewEntryIcons()
{
    // Ownership of both objects passes to the setters.
    SetEntryIconDownload(std::make_unique<TViewEntryIconDownload>());
    SetEntryIconSelector(std::make_unique<TViewEntryIconSelector>());
}

} // namespace sv
