/*
 * Shows the standard icons and the database's custom icons in a dialog where the user can pick,
 * import, export and delete them. Edits go to the working copy FTempIcons and reach the database
 * only when SelectEntryIcon calls StoreIcons after OK; Cancel drops them. The picture lists
 * m_iml32 and m_iml16 run parallel to FTempIcons, so one index serves all three. Rows of the
 * custom list are sorted by name and leave out hidden icons, so each row carries its icon's index
 * as item data.
 */
#include "view/images/ImageLstEditor.h"

#include "core/common/Exceptions.h"
#include "core/common/SafeFile.h"
#include "core/files/CurFile.h"
#include "core/model/PassFile.h"
#include "entries/EntryEditorView.h"
#include "services/globals/MessageBoxes.h"
#include "services/globals/ModalState.h"
#include "services/images/IconImages.h"
#include "services/neighbours/FeatureNotAvailable.h"
#include "services/net/Favicon.h"
#include "services/urls/WebAddress.h"
#include "services/work/BackgroundWork.h"
#include "view/images/EntryIconDownload.h"

#include "ui_ImageLstEditor.h"

#include <QCollator>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QIconEngine>
#include <QInputDialog>
#include <QMenu>
#include <QPainter>
#include <QPixmap>

#include <algorithm>
#include <atomic>
#include <optional>

namespace sv {

namespace {

const char* const IDS_3 = "Error updating image on server.";
const char* const IDS_7 = "Are you sure you want to delete the selected icon?";
const char* const IDS_8 = "Are you sure you want to delete all custom icons?";
const char* const IDS_10 = "Error downloading URL.";
const char* const IDS_13 = "Retrieve Icon";
const char* const IDS_14 = "Enter URL:";
const char* const kFileTooLarge = "The file \"%1\" is larger than 65535 bytes and cannot be imported as an icon.";
const char* const kPictureFilter =
    "Portable Network Graphics (*.png);;Bitmaps (*.bmp);;JPEG Images (*.jpg *.jpeg);;GIF Images (*.gif);;"
    "Icons (*.ico);;All supported graphics (*.png *.bmp *.jpg *.jpeg *.gif *.ico)";

// The standard icons come first in the views' lists.
constexpr int kStandardIcons = 135;
// Custom icons are small pictures; a larger file is refused before it is read.
constexpr qint64 kMaxIconFileBytes = 65535;

QString Text(const char* text)
{
    return QString::fromUtf8(text);
}

// The icon's large picture at size x size. A picture that cannot be read is blank and keeps its place,
// so that the icons after it keep theirs.
QImage DrawnOrBlank(const QByteArray& largeData, bool hidden, int size)
{
    // A hidden icon is not even decoded; it goes straight to the blank picture.
    std::optional<QImage> image;
    if (!hidden)
        image = IconItemToBitmap(largeData, size, size);
    if (image && !image->isNull())
        return *image;
    QImage blank(size, size, QImage::Format_ARGB32);
    blank.fill(Qt::transparent);
    return blank;
}

// An icon's picture drawn when it is first shown: of thousands of custom icons only a screenful is.
class TDrawnWhenShown : public QIconEngine
{
public:
    // Takes the stored data and the flag instead of a reference to the icon, so the engine does
    // not depend on the icon's lifetime. It does not notice later changes either, which is why
    // AddIcon makes a new engine for a changed icon.
    TDrawnWhenShown(const TIconItem& icon, int size)
        : m_data(icon.StoredData(false)), m_hidden(icon.Hidden), m_size(size)
    {
    }

    void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode, QIcon::State state) override
    {
        Drawn().paint(painter, rect, Qt::AlignCenter, mode, state);
    }
    QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state) override
    {
        return Drawn().pixmap(size, mode, state);
    }
    QPixmap scaledPixmap(const QSize& size, QIcon::Mode mode, QIcon::State state, qreal scale) override
    {
        // Qt gives this size in device pixels, while QIcon::pixmap wants it without the scale: 64
        // x 64 at scale 2 is asked for as 32 x 32 with ratio 2.
        return Drawn().pixmap(size / scale, scale, mode, state);
    }
    // The picture is size x size, drawn or not, as a one-picture icon answers.
    QSize actualSize(const QSize& size, QIcon::Mode mode, QIcon::State state) override
    {
        // Until the picture is drawn the answer comes from m_size alone, so a view can lay out its
        // rows without decoding anything. A 32-pixel picture reports 32 x 32 when 48 x 48 is
        // offered and shrinks to 16 x 16 when only that fits.
        if (m_drawn)
            return m_drawn->actualSize(size, mode, state);
        QSize actual(m_size, m_size);
        if (actual.width() > size.width() || actual.height() > size.height())
            actual.scale(size, Qt::KeepAspectRatio);
        return actual;
    }
    QList<QSize> availableSizes(QIcon::Mode mode, QIcon::State state) override
    {
        return Drawn().availableSizes(mode, state);
    }
    // An unreadable picture is replaced by a blank one, so there is a picture to draw in either
    // case.
    bool isNull() override { return false; }
    // The copy takes along a picture already drawn, so it is not decoded a second time.
    QIconEngine* clone() const override { return new TDrawnWhenShown(*this); }

private:
    TDrawnWhenShown(const TDrawnWhenShown&) = default;

    // Decodes on the first call and keeps the result. It builds a QPixmap, so it belongs on the
    // GUI thread.
    const QIcon& Drawn()
    {
        if (!m_drawn)
            m_drawn = QIcon(QPixmap::fromImage(DrawnOrBlank(m_data, m_hidden, m_size)));
        return *m_drawn;
    }

    QByteArray m_data;
    bool m_hidden;
    int m_size;
    // Empty until the picture is first needed.
    std::optional<QIcon> m_drawn;
};

QIcon Picture(const TIconItem& icon, int size)
{
    // QIcon takes ownership of the engine.
    return QIcon(new TDrawnWhenShown(icon, size));
}

bool IsServerDatabase(const IEntryEditorView& view)
{
    return view.CurFile().Location == flDIZServer;
}

} // namespace

// Sets up the menus and signals first and then fills the lists, because filling the custom list
// ends in UpdateStates, which needs the export menu. The view is kept by reference and must
// outlive the dialog.
TfrmImageLstEditor::TfrmImageLstEditor(IEntryEditorView& view, QWidget* owner, bool hideCustomTab,
                                       const QString& entryAddress)
    : QDialog(owner), m_view(view), m_entryAddress(entryAddress), ui(std::make_unique<Ui::TfrmImageLstEditor>())
{
    ui->setupUi(this);
    // Both sizes are settled before any picture is made, and the lower bound keeps a list that
    // reports 0 from giving empty pictures.
    m_largeSize = std::max(view.imlMainLarge().Size(), 16);
    m_smallSize = std::max(view.imlMainSmall().Size(), 16);

    popImport = new QMenu(this);
    popImport->setObjectName(QStringLiteral("popImport"));
    QAction* fromFiles = popImport->addAction(QStringLiteral("from Files"));
    fromFiles->setObjectName(QStringLiteral("mifromFiles"));
    QAction* fromCache = popImport->addAction(QStringLiteral("from Cache"));
    fromCache->setObjectName(QStringLiteral("fromLibrary1"));
    m_fromURL = popImport->addAction(QStringLiteral("from URL"));
    m_fromURL->setObjectName(QStringLiteral("fromURL1"));
    // Without a service there is nothing to download from.
    m_fromURL->setVisible(!FaviconServiceBase().isEmpty());
    // Icons inside program files have no counterpart on this platform.
    m_fromFile = popImport->addAction(QStringLiteral("Icons"));
    m_fromFile->setObjectName(QStringLiteral("fromFile1"));
    m_fromFile->setVisible(false);
    ui->btnAdd->setMenu(popImport);
    connect(fromFiles, &QAction::triggered, this, [this] { AskImportFiles(); });
    connect(fromCache, &QAction::triggered, this, [this] { AskImportFromCache(); });
    connect(m_fromURL, &QAction::triggered, this, [this] { AskImportFromAddress(); });

    popExport = new QMenu(this);
    popExport->setObjectName(QStringLiteral("popExport"));
    QAction* exportAll = popExport->addAction(QStringLiteral("Export all"));
    exportAll->setObjectName(QStringLiteral("miExportall"));
    QAction* exportSelected = popExport->addAction(QStringLiteral("Export selected"));
    exportSelected->setObjectName(QStringLiteral("miExportselected"));
    ui->btnExport->setMenu(popExport);
    connect(exportAll, &QAction::triggered, this, [this] { AskExportAll(); });
    connect(exportSelected, &QAction::triggered, this, [this] { AskExportSelected(); });

    connect(ui->btnDelete, &QPushButton::clicked, this, [this] { DeleteSelected(); });
    connect(ui->btnClear, &QPushButton::clicked, this, [this] { ClearIcons(); });
    // OK only closes the dialog; SelectEntryIcon stores the icons afterwards.
    connect(ui->bbnOk, &QPushButton::clicked, this, &QDialog::accept);
    connect(ui->bbnCancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(ui->cbViewSize, &QComboBox::currentIndexChanged, this, [this] { FillCustom(); });
    connect(ui->PageControlXP1, &QTabWidget::currentChanged, this, [this] { UpdateStates(); });
    connect(ui->lvDefault, &QListWidget::itemSelectionChanged, this, [this] { UpdateStates(); });
    connect(ui->lvCustom, &QListWidget::itemSelectionChanged, this, [this] { UpdateStates(); });
    // A double click accepts only when the OK button would.
    connect(ui->lvDefault, &QListWidget::itemDoubleClicked, this, [this] {
        if (ui->bbnOk->isEnabled())
            accept();
    });

    FillDefault();
    // removeTab takes the page out of the tab control without deleting it, so the custom list can
    // still be used. From then on indexOf gives -1 for the page, which SelectCurrent tests.
    if (hideCustomTab)
        ui->PageControlXP1->removeTab(ui->PageControlXP1->indexOf(ui->TabSheetXP2));
    else
        LoadCustomIcons();
    ui->btnClear->setVisible(!IsServerDatabase(view));
    // Needed when the Custom tab is hidden, since LoadCustomIcons, which would end in the same
    // call, is then skipped.
    UpdateStates();
}

TfrmImageLstEditor::~TfrmImageLstEditor() = default;

void TfrmImageLstEditor::FillDefault()
{
    QListWidget& list = *ui->lvDefault;
    list.setViewMode(QListView::IconMode);
    list.setFlow(QListView::LeftToRight);
    list.setResizeMode(QListView::Adjust);
    list.setMovement(QListView::Static);
    list.setIconSize(QSize(m_largeSize, m_largeSize));
    list.setGridSize(QSize(m_largeSize + 24, m_largeSize + 24));
    const IEntryIconList& icons = m_view.imlMainLarge();
    // The limit keeps out whatever follows the standard icons in the view's list. A row equals the
    // icon's index, and only the caption counts from 1: row 0 is shown as "1".
    const int count = std::min(icons.Count(), kStandardIcons);
    for (int index = 0; index < count; ++index)
        list.addItem(new QListWidgetItem(icons.Icon(index), QString::number(index + 1)));
}

void TfrmImageLstEditor::LoadCustomIcons()
{
    // The working copy and both picture lists are emptied together, as their indices must agree.
    FTempIcons.Clear();
    m_iml32.clear();
    m_iml16.clear();
    if (const TPassFile* database = m_view.WorkingFile())
        for (const TIconItem& icon : database->IconItems()) {
            // Hidden icons are copied too; leaving them out would shift the indices of the icons
            // after them.
            TIconItem* copy = FTempIcons.Add();
            icon.AssignTo(*copy);
            AddPictures(*copy);
        }
    FillCustom();
}

// Appends one picture to each list, so it must be called exactly once for each icon added to the
// end of FTempIcons. A replaced icon gets its pictures by index instead.
void TfrmImageLstEditor::AddPictures(const TIconItem& icon)
{
    m_iml32.push_back(Picture(icon, m_largeSize));
    m_iml16.push_back(Picture(icon, m_smallSize));
}

// Rebuilds the custom list from the working copy. Call it after each change to FTempIcons, once
// the picture lists match again; the previous selection is lost.
void TfrmImageLstEditor::FillCustom()
{
    QListWidget& list = *ui->lvCustom;
    const bool large = ui->cbViewSize->currentIndex() == 0;
    const int size = large ? m_largeSize : m_smallSize;
    list.setViewMode(QListView::IconMode);
    list.setResizeMode(QListView::Adjust);
    list.setMovement(QListView::Static);
    list.setIconSize(QSize(size, size));
    // The minimum width leaves room for the names: 32-pixel icons get cells of 96 x 64, and
    // 80-pixel icons get 104 x 112.
    list.setGridSize(QSize(std::max(size + 24, 96), size + 32));
    list.clear();
    // Indices are sorted instead of the icons, so the stored order, on which the entries' icon
    // indices rest, does not change.
    std::vector<int> shown;
    for (qsizetype index = 0; index < FTempIcons.Count(); ++index)
        if (!FTempIcons[index]->Hidden)
            shown.push_back(static_cast<int>(index));
    QCollator collator;
    collator.setCaseSensitivity(Qt::CaseSensitive);
    // The sort is stable, so icons with equal names stay in stored order.
    std::stable_sort(shown.begin(), shown.end(), [&](int left, int right) {
        return collator.compare(FTempIcons[left]->Name, FTempIcons[right]->Name) < 0;
    });
    for (const int index : shown) {
        auto* item =
            new QListWidgetItem((large ? m_iml32 : m_iml16)[static_cast<std::size_t>(index)], FTempIcons[index]->Name);
        // With "b" at 0, a hidden icon at 1 and "a" at 2, row 0 carries index 2 and row 1 carries
        // index 0.
        item->setData(Qt::UserRole, index);
        list.addItem(item);
    }
    UpdateStates();
}

// Finds the row by its stored index, because row and index differ. A hidden icon has no row, so
// the selection then stays as it is.
void TfrmImageLstEditor::SelectCustom(int index)
{
    QListWidget& list = *ui->lvCustom;
    for (int row = 0; row < list.count(); ++row)
        if (list.item(row)->data(Qt::UserRole).toInt() == index) {
            list.setCurrentRow(row);
            list.scrollToItem(list.item(row));
            return;
        }
}

void TfrmImageLstEditor::SelectCurrent(const TEntryIconChoice& choice)
{
    const int customTab = ui->PageControlXP1->indexOf(ui->TabSheetXP2);
    if (choice.ImageCustom && customTab < 0) {
        // A custom icon's index names no standard icon: with the Custom tab hidden nothing is selected.
        ui->PageControlXP1->setCurrentIndex(ui->PageControlXP1->indexOf(ui->TabSheetXP1));
        return;
    }
    if (choice.ImageCustom) {
        ui->PageControlXP1->setCurrentIndex(customTab);
        QListWidget& list = *ui->lvCustom;
        for (int row = 0; row < list.count(); ++row) {
            const QListWidgetItem* item = list.item(row);
            if (item->text().compare(choice.ImageName, Qt::CaseInsensitive) == 0 ||
                item->data(Qt::UserRole).toInt() == choice.ImageIndex) {
                list.setCurrentRow(row);
                return;
            }
        }
        return;
    }
    ui->PageControlXP1->setCurrentIndex(ui->PageControlXP1->indexOf(ui->TabSheetXP1));
    // An index outside the list, such as -1 for no icon, selects nothing.
    if (choice.ImageIndex >= 0 && choice.ImageIndex < ui->lvDefault->count())
        ui->lvDefault->setCurrentRow(choice.ImageIndex);
}

// Reads only the tab in front; a selection left on the other tab does not count. With no current
// custom item the choice keeps its default values.
TEntryIconChoice TfrmImageLstEditor::Choice() const
{
    TEntryIconChoice choice;
    if (ui->PageControlXP1->currentWidget() == ui->TabSheetXP2) {
        if (const QListWidgetItem* item = ui->lvCustom->currentItem()) {
            choice.ImageIndex = item->data(Qt::UserRole).toInt();
            choice.ImageCustom = true;
            choice.ImageName = item->text();
        }
    } else {
        // Standard icons are listed in index order, so the row is the image index, or -1 when
        // there is no current row.
        choice.ImageIndex = ui->lvDefault->currentRow();
    }
    return choice;
}

// Writes the working copy back and returns true only when it did so, which tells the caller that
// the icon lists changed.
bool TfrmImageLstEditor::StoreIcons()
{
    TPassFile* database = m_view.WorkingFile();
    if (!FNeedRebuild || database == nullptr)
        return false;
    TIconItems& icons = database->IconItems();
    // The whole list is replaced in the same order, hidden icons included, so an index taken from
    // the dialog is valid in the database too.
    icons.Clear();
    for (const TIconItem& icon : FTempIcons)
        icon.AssignTo(*icons.Add());
    m_view.MarkModified(true);
    m_view.LoadImageLists(true);
    return true;
}

bool TfrmImageLstEditor::MayImport() const
{
    const TPassFile* database = m_view.WorkingFile();
    return database != nullptr && database->CanModify && database->CanInsert;
}

// Puts an icon into the working copy and returns its index, or -1 when it is refused. With reuse
// an icon of that name gets the new pictures and keeps its place; without it a new icon is
// appended even if the name is taken.
int TfrmImageLstEditor::AddIcon(const QString& name, const TPngImage& small, const TPngImage& large, bool reuse)
{
    if (IsServerDatabase(m_view)) {
        // The server takes the icon first; its client is not there yet.
        MessageBoxes().ShowMessage(mtWarning, Text(IDS_3), EFeatureNotAvailable().Message());
        return -1;
    }
    TIconItem* icon = reuse ? FTempIcons.FindByName(name) : nullptr;
    const bool added = icon == nullptr;
    if (added) {
        icon = FTempIcons.Add();
        icon->Name = name;
    }
    icon->SetIcon(TGraphic(small), true);
    icon->SetIcon(TGraphic(large), false);
    icon->Hidden = false;
    // Comes after both SetIcon calls, so that it works on the new pictures.
    icon->UpdateCRC();
    const auto index = static_cast<std::size_t>(FTempIcons.IndexOf(icon));
    if (added) {
        AddPictures(*icon);
    } else {
        // The old engines hold the former data, so new ones take their place at the same index.
        m_iml32[index] = Picture(*icon, m_largeSize);
        m_iml16[index] = Picture(*icon, m_smallSize);
    }
    FNeedRebuild = true;
    FillCustom();
    return static_cast<int>(index);
}

// Stops at the first file that fails and keeps the earlier ones: if the second of three is too
// large, the first stays imported and the third is not tried.
void TfrmImageLstEditor::ImportFiles(const QStringList& fileNames)
{
    for (const QString& fileName : fileNames) {
        const QFileInfo file(fileName);
        if (file.size() > kMaxIconFileBytes) {
            MessageBoxes().ShowMessage(mtError, QString(), Text(kFileTooLarge).arg(file.fileName()));
            return;
        }
        TPngImage small;
        TPngImage large;
        if (!LoadIconImageFromFile(fileName, small, large)) {
            MessageBoxes().ShowMessage(mtError, QString(), EInvalidFileFormat().Message());
            return;
        }
        // An .ico file loses its suffix, so "example.com.ico" from the cache is named
        // "example.com", just as a download names it. Other files keep theirs: "logo.png" stays
        // "logo.png".
        const QString name = file.suffix().compare(QLatin1String("ico"), Qt::CaseInsensitive) == 0
                                 ? file.completeBaseName()
                                 : file.fileName();
        if (AddIcon(name, small, large, false) < 0)
            return;
    }
}

// Downloads the site's icon, adds it to the working copy and selects it; false means that no icon
// was added. Unlike FetchEntryIcon it does not look at the cached file's age, so a request by the
// user always goes to the network.
bool TfrmImageLstEditor::ImportFromAddress(const QString& address)
{
    const QString site = ExtractSiteHost(address.trimmed());
    const QString folder = IconCacheFolder();
    // IconCacheFileName gives an empty name for a folder that does not exist, so the folder is
    // made first.
    QDir().mkpath(folder);
    const QString cacheFile = IconCacheFileName(folder, site);
    if (cacheFile.isEmpty()) {
        MessageBoxes().ShowMessage(mtWarning, QString(), Text(IDS_10));
        return false;
    }
    std::atomic<bool> cancelled{false};
    bool loaded = false;
    QString errorText;
    RunInBackground([&] { loaded = DownloadFaviconToFile(address.trimmed(), cacheFile, errorText, &cancelled); }, true,
                    cancelled);
    // Tested before the result, so that a cancelled download ends without an error message.
    if (cancelled.load())
        return false;
    if (!loaded) {
        MessageBoxes().ShowMessage(mtWarning, QString(), Text(IDS_10) + QLatin1Char('\n') + errorText);
        return false;
    }
    // The size is known only after the download, so the limit is applied here, before the file is
    // decoded.
    if (QFileInfo(cacheFile).size() > kMaxIconFileBytes) {
        MessageBoxes().ShowMessage(mtError, QString(), Text(kFileTooLarge).arg(QFileInfo(cacheFile).fileName()));
        return false;
    }
    TPngImage small;
    TPngImage large;
    if (!LoadIconImageFromFile(cacheFile, small, large)) {
        MessageBoxes().ShowMessage(mtWarning, QString(),
                                   Text(IDS_10) + QLatin1Char('\n') + EInvalidFileFormat().Message());
        return false;
    }
    // Reuse makes a second import from the same site renew its icon instead of adding another.
    const int index = AddIcon(site, small, large, true);
    if (index < 0)
        return false;
    // AddIcon has rebuilt and sorted the list, so the new row has to be looked up by index.
    SelectCustom(index);
    return true;
}

QString TfrmImageLstEditor::ProposedAddress() const
{
    return m_entryAddress.trimmed().isEmpty() ? QString() : ExtractBaseDomain(m_entryAddress);
}

void TfrmImageLstEditor::DeleteSelected()
{
    const QListWidgetItem* item = ui->lvCustom->currentItem();
    if (item == nullptr || !MessageBoxes().AskWarningQuestion(QString(), Text(IDS_7)))
        return;
    if (IsServerDatabase(m_view)) {
        MessageBoxes().ShowMessage(mtWarning, Text(IDS_3), EFeatureNotAvailable().Message());
        return;
    }
    // The icon keeps its place, so that the icons after it keep their indices.
    FTempIcons[item->data(Qt::UserRole).toInt()]->Hidden = true;
    FNeedRebuild = true;
    FillCustom();
}

// Unlike DeleteSelected this drops the icons themselves, hidden ones included, so the next icon
// added gets index 0. Both picture lists are emptied along with them.
void TfrmImageLstEditor::ClearIcons()
{
    if (!MessageBoxes().AskWarningQuestion(QString(), Text(IDS_8)))
        return;
    FTempIcons.Clear();
    m_iml32.clear();
    m_iml16.clear();
    FNeedRebuild = true;
    FillCustom();
}

void TfrmImageLstEditor::SavePicture(int index, const QString& fileName) const
{
    // Hidden icons are exported too, so their stored picture is read here.
    const TIconItem& icon = *FTempIcons[index];
    // DrawnOrBlank would leave a hidden icon blank, so it only steps in when the stored picture
    // cannot be read.
    std::optional<QImage> image = IconItemToBitmap(icon.StoredData(false), m_largeSize, m_largeSize);
    if (!image || image->isNull())
        image = DrawnOrBlank(icon.StoredData(false), icon.Hidden, m_largeSize);
    WriteFileAtomically(
        fileName,
        [&](QIODevice& device) {
            // save reports failure only through its return value, so the exception is what carries
            // it out of the callback.
            if (!image->save(&device, "PNG"))
                throw EWriteError();
        },
        TFileAccess::Shared);
}

// Numbers the files by stored position, hidden icons included: for a database "vault.db" the icon
// at index 0 becomes "vault_ico_1.png". The first error ends the export, and files already written
// stay.
void TfrmImageLstEditor::ExportAll(const QString& folder)
{
    const QFileInfo database(m_view.CurFile().DisplayFileName);
    try {
        for (qsizetype index = 0; index < FTempIcons.Count(); ++index)
            SavePicture(
                static_cast<int>(index),
                QDir(folder).filePath(QStringLiteral("%1_ico_%2.png").arg(database.completeBaseName()).arg(index + 1)));
    } catch (const Exception& error) {
        MessageBoxes().ShowMessage(mtWarning, QString(), error.Message());
    }
}

void TfrmImageLstEditor::ExportSelected(const QString& fileName)
{
    const QListWidgetItem* item = ui->lvCustom->currentItem();
    if (item == nullptr)
        return;
    try {
        SavePicture(item->data(Qt::UserRole).toInt(), fileName);
    } catch (const Exception& error) {
        MessageBoxes().ShowMessage(mtWarning, QString(), error.Message());
    }
}

// Brings the buttons and menu items in line with the lists. OK depends on the tab in front,
// whereas deleting and exporting depend on the custom list whichever tab is shown.
void TfrmImageLstEditor::UpdateStates()
{
    const bool custom = ui->PageControlXP1->currentWidget() == ui->TabSheetXP2;
    // Qt can keep a current item after the selection has been cleared, so both are tested.
    const bool selected = custom ? ui->lvCustom->currentItem() != nullptr && !ui->lvCustom->selectedItems().isEmpty()
                                 : ui->lvDefault->currentItem() != nullptr && !ui->lvDefault->selectedItems().isEmpty();
    ui->bbnOk->setEnabled(selected);
    const bool customSelected = ui->lvCustom->currentItem() != nullptr && !ui->lvCustom->selectedItems().isEmpty();
    ui->btnAdd->setEnabled(MayImport());
    ui->btnDelete->setEnabled(customSelected);
    ui->btnClear->setEnabled(ui->lvCustom->count() > 0);
    // The positions follow the order in which the constructor adds the actions: 0 exports all, 1
    // the selected icon. A new action before them would shift both.
    const QList<QAction*> exports = popExport->actions();
    exports[0]->setEnabled(ui->lvCustom->count() > 0);
    exports[1]->setEnabled(customSelected);
}

void TfrmImageLstEditor::AskImportFiles()
{
    const QStringList files = QFileDialog::getOpenFileNames(this, QString(), QString(), Text(kPictureFilter));
    if (!files.isEmpty())
        ImportFiles(files);
}

void TfrmImageLstEditor::AskImportFromCache()
{
    const QString folder = IconCacheFolder();
    QDir().mkpath(folder);
    const QString file = QFileDialog::getOpenFileName(this, QString(), folder, QStringLiteral("Icon (*.ico)"));
    // Takes the same path as other files, so a cached icon is appended even if one of that name
    // exists.
    if (!file.isEmpty())
        ImportFiles({file});
}

void TfrmImageLstEditor::AskImportFromAddress()
{
    bool ok = false;
    const QString address =
        QInputDialog::getText(this, Text(IDS_13), Text(IDS_14), QLineEdit::Normal, ProposedAddress(), &ok);
    if (ok && !address.trimmed().isEmpty())
        ImportFromAddress(address);
}

void TfrmImageLstEditor::AskExportAll()
{
    const QString folder = QFileDialog::getExistingDirectory(this);
    if (!folder.isEmpty())
        ExportAll(folder);
}

void TfrmImageLstEditor::AskExportSelected()
{
    QString file = QFileDialog::getSaveFileName(this, QString(), QString(), QStringLiteral("PNG (*.png)"));
    if (file.isEmpty())
        return;
    // A name typed without a suffix gets one: "key" becomes "key.png".
    if (QFileInfo(file).suffix().isEmpty())
        file += QStringLiteral(".png");
    ExportSelected(file);
}

// Runs the dialog and hands back its result. On Cancel the caller's choice stays unchanged,
// listsChanged is false and the edited icons are dropped.
bool TViewEntryIconSelector::SelectEntryIcon(QWidget* owner, IEntryEditorView& view, TEntryIconChoice& choice,
                                             bool& listsChanged, bool hideCustomTab, const QString& entryAddress)
{
    listsChanged = false;
    TModalStateGuard modal;
    TfrmImageLstEditor form(view, owner, hideCustomTab, entryAddress);
    // Works on lists the constructor has already filled, so the entry's present icon is selected
    // when the dialog opens.
    form.SelectCurrent(choice);
    if (form.exec() != QDialog::Accepted)
        return false;
    // A custom choice may name an icon added in this dialog, so the icons are stored before the
    // choice is handed back.
    listsChanged = form.StoreIcons();
    choice = form.Choice();
    return true;
}

} // namespace sv
