#pragma once

#include "core/model/IconItems.h"
#include "entries/EntryIconSelector.h"

#include <QDialog>
#include <QIcon>

#include <memory>
#include <vector>

class QAction;
class QMenu;

namespace Ui {
class TfrmImageLstEditor;
}

namespace sv {

class IEntryEditorView;
struct TPngImage;

// The icon selector: the standard icons on one tab, the database's custom icons on the other, where they
// are imported, exported and deleted on a working copy that OK stores in the database.
class TfrmImageLstEditor : public QDialog
{
    Q_OBJECT

public:
    // entryAddress: the web address of the entry the icon is for, empty when there is none.
    TfrmImageLstEditor(IEntryEditorView& view, QWidget* owner, bool hideCustomTab,
                       const QString& entryAddress = QString());
    ~TfrmImageLstEditor() override;

    Ui::TfrmImageLstEditor& Form() const { return *ui; }
    // Selects the current icon on its tab.
    void SelectCurrent(const TEntryIconChoice& choice);
    // The choice of OK: the selected item's index, on the Custom tab with its name.
    TEntryIconChoice Choice() const;
    // Stores the working copy in the database when it was changed; true when it was.
    bool StoreIcons();

    // The commands, each as its menu item or button runs it after asking for files, folders or yes.
    // An import stops at the first file that cannot be taken (shown as an error); the ones before stay.
    void ImportFiles(const QStringList& fileNames);
    // Fetches the site's icon into the icon cache and imports it under the site's name, reusing the
    // icon of that name; false (shown) when it fails or is cancelled.
    bool ImportFromAddress(const QString& address);
    // What "from URL" offers to download from: the entry's site (scheme and registrable domain).
    QString ProposedAddress() const;
    void DeleteSelected();
    void ClearIcons();
    // Every icon, hidden ones too, as "<database>_ico_<n>.png" in the folder; the selected one to file.
    void ExportAll(const QString& folder);
    void ExportSelected(const QString& fileName);
    // The enabled states of OK and the Custom tab's commands.
    void UpdateStates();

    const TIconItems& TempIcons() const { return FTempIcons; }
    bool NeedRebuild() const { return FNeedRebuild; }
    int CustomPictureCount() const { return static_cast<int>(m_iml32.size()); }
    QAction* fromURL1() const { return m_fromURL; }
    QAction* fromFile1() const { return m_fromFile; }

private:
    void FillDefault();
    void LoadCustomIcons();
    void FillCustom();
    void AddPictures(const TIconItem& icon);
    // Adds the icon or, with reuse, replaces the pictures of the one of that name.
    int AddIcon(const QString& name, const TPngImage& small, const TPngImage& large, bool reuse);
    void SelectCustom(int index);
    void SavePicture(int index, const QString& fileName) const;
    bool MayImport() const;
    void AskImportFiles();
    void AskImportFromCache();
    void AskImportFromAddress();
    void AskExportAll();
    void AskExportSelected();

    IEntryEditorView& m_view;
    QString m_entryAddress;
    std::unique_ptr<Ui::TfrmImageLstEditor> ui;
    TIconItems FTempIcons;
    bool FNeedRebuild = false;
    int m_largeSize = 32;
    int m_smallSize = 16;
    std::vector<QIcon> m_iml32;
    std::vector<QIcon> m_iml16;
    QMenu* popImport = nullptr;
    QMenu* popExport = nullptr;
    QAction* m_fromURL = nullptr;
    QAction* m_fromFile = nullptr;
};

// The selector behind the dialogs' seam, over the view it is given.
class TViewEntryIconSelector : public IEntryIconSelector
{
public:
    bool SelectEntryIcon(QWidget* owner, IEntryEditorView& view, TEntryIconChoice& choice, bool& listsChanged,
                         bool hideCustomTab, const QString& entryAddress) override;
};

} // namespace sv
