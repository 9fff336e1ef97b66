#pragma once

#include "core/model/ModelTypes.h"
#include "entries/dialogs/RowBuilder.h"

#include <QDialog>
#include <QPointer>
#include <QString>

#include <functional>
#include <map>
#include <memory>
#include <optional>

class QAbstractScrollArea;
class QAction;
class QMenu;
class QWheelEvent;
class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QTabWidget;
class QTextEdit;
class QTimer;
class QToolBar;
class QToolButton;
class QTreeWidget;
class QTreeWidgetItem;

namespace Ui {
class TfrmNewModPasswd;
}

namespace sv {

class IEntryEditorView;
class TDatePicker;
class TInfo2Item;
class TInfo2Items;
class TPswField;
class TAttachmentsPage;
class TVersionsPage;
class TEncryptedFilesPage;
class TTANItem;
struct TTypeRow;

// The properties dialog of one entry. It edits a working copy (FTempItem) that lives in the form's own
// collection, with the real entry's database and folder, and the entry routines assign the copy back to
// the real entry only on OK. The General tab is built row by row for the entry's type each time an
// entry is loaded.
class TfrmNewModPasswd : public QDialog
{
    Q_OBJECT

public:
    // owner none: a top-level window with its own task-bar entry, centred over centreOver.
    TfrmNewModPasswd(QWidget* owner, QWidget* centreOver, IEntryEditorView& view);
    ~TfrmNewModPasswd() override;

    Ui::TfrmNewModPasswd& Form() const { return *ui; }
    // The designed parts, for the tabs' issues and the tests.
    QTabWidget* PageControl1() const;
    QWidget* Page(const char* name) const;
    QWidget* lbGeneralContents() const;
    QWidget* pnlBottom() const;
    QPushButton* btnOK() const;

    IEntryEditorView* FCurrentFrame = nullptr;
    TInfo2Item* FItem = nullptr;
    TInfo2Item* FTempItem = nullptr;
    bool FIsNewEntry = false;
    bool FReadOnly = false;
    bool FModified = false;
    TInfo2Item* FCustomTemplate = nullptr;
    std::unique_ptr<TInfo2Item> FDummyTemplate;
    std::unique_ptr<TInfo2Items> FDummyCollection;

    // The controls of the General tab; none where the type has no such row.
    QLineEdit* edtDescription = nullptr;
    QLineEdit* edtLinkedItem = nullptr;
    QLineEdit* edtUser = nullptr;
    QLineEdit* edtPassword = nullptr;
    QLineEdit* edtURL = nullptr;
    QLineEdit* edtTags = nullptr;
    QPlainTextEdit* memComments = nullptr;
    TDatePicker* dtExpiresOn = nullptr;
    QComboBox* cbCategory = nullptr;
    QComboBox* cbImportance = nullptr;
    QLabel* lblURL = nullptr;
    QLabel* imgEntryIcon = nullptr;
    QLabel* imgPassword = nullptr;
    QLabel* lblSecsToCrack = nullptr;
    QTextEdit* edtInformationText = nullptr;

    // Builds the General tab for the copy and fills it.
    void LoadEntry(TInfo2Item& entry);
    // Writes the General tab back into the copy.
    void SaveEntry(TInfo2Item& entry);
    // The template of a custom entry: the database's, or a fallback built from the entry's own fields.
    TInfo2Item* FindEntryTemplate(const TInfo2Item& entry);

    void LoadDialogSize();
    void SetRowLabelWidth(int width);
    void SetReadOnly();
    void SetGeneralHelpKeyword(const TInfo2Item& entry);
    void SizeToolBarButtons();
    // The help keyword of the form (that of the active page) and of a page.
    QString HelpKeyword() const;
    float Scale() const;

    // The close query: it writes the rows back into the copy; OK validates the copy, applies the
    // password policy and creates or updates the entry on a server database, Cancel asks before changes
    // are discarded. A refusal keeps the dialog open.
    void done(int result) override;
    // The length of the information text, shown with its limit in the row's label.
    int UpdateInformationCounter();
    // False when another readable entry of the database has the copy's URL and user name.
    bool IsLoginUnique() const;
    // The enabled state of every command of the tabs, from the read-only mode, the link and the lists.
    void UpdateActions();
    QAction* Action(const char* name) const;

    // The password row and the keyboard link.
    void TimerPasswordStrengthTimer();
    void RestartStrengthTimer();
    void TimerTOTPTimer();
    void PassGenClick(QWidget* passwordEdit);
    void HidePasswordClick(QWidget* edit);
    void lblVKbdClick();
    // The placeholders the parameters box offers: user name and password where the type has them, then
    // the copy's own text fields, each enabled only when it holds a value.
    void pmInsertFieldPopup(QMenu& menu);
    // Drops pmInsertField down under the right end of the parameters box.
    void edtParamStrRightButtonClick();
    // Puts the placeholder at the caret of the active page's box; nothing on other pages.
    void InsertFieldClick(const QString& placeholder);
    // The Add menu of the Template page: one item per field kind, its Tag the kind; a standard kind that a
    // row of lvElements already holds (the row's Qt::UserRole + 1 data) is disabled.
    void popAddPopup(QMenu& menu);
    bool IsElementKindUsed(int kind) const;
    // The shared small command picture as a menu icon; a null icon while the pictures are not loaded.
    static QIcon CommandIcon(int image);
    // The Custom fields and Template pages: lists over the copy's fields, changed at once.
    void FillFieldList();
    void FillElementList();
    // Stores every row's value again under the copy's current protection.
    void StoreFieldRows();
    void ShowFieldRow(QTreeWidgetItem& row, TPswField& field);
    void ShowElementRow(QTreeWidgetItem& row, TPswField& field);
    // Negates the direction shared by every dialog of the run, then sorts by the column.
    void SortFieldRows(int column);
    static int FieldSortDirection();
    void acAddFieldExecute();
    void acEditFieldExecute();
    void acDeleteFieldExecute();
    void AddTemplateElement(int kind);
    void acEditElementExecute();
    void acDeleteElementExecute();
    // Moves the selected row's field by one place in the collection.
    void MoveField(QTreeWidget* list, int by);
    void FlipMask(QToolButton* button);
    // The TANs page.
    void FillTANList();
    void ShowTANRow(QTreeWidgetItem& row, TTANItem& tan);
    void SortTANRows(int column);
    static int TANSortFactor();
    void acAddTANExecute();
    void acEditTANExecute();
    void acDeleteTANExecute();
    // Read-only: nothing.
    void MarkTANs(bool used);
    void acExportTANsExecute();
    void acImportTANsExecute();
    // The URLs and Additional pages.
    void acAddURLExecute();
    void acEditURLExecute();
    void btnTotpSettingsClick();
    void edtTOTPRightButtonClick();
    // Composes a sequence in the sequence editor; the result is chosen in the box, not added to the
    // database's list.
    void btnComposeClick();
    void btnWebFormDataClick();
    // Offers the titles of the desktop's top-level windows.
    void cbWndTitleDropDown();
    // The icon: every change shows the copy's icon in the General and Template pages.
    void ShowEntryIcon();
    void acSelectIconExecute();
    void acResetIconExecute();
    // Downloads the icon of the URL box's site; hidden while no favicon service address is set.
    void acLoadIconURLExecute();
    // The icon's pop-up menu: select, reset and load from the web site.
    QMenu* popSelectIcon() const noexcept { return m_popSelectIcon; }
    // Replaces the information text with a file's text: an RTF document as its plain text, other
    // files through their byte-order mark, else UTF-8, else Windows-1252. False, keeping the text and
    // showing why, for a file that cannot be read or is larger than kMaxInformationFileSize.
    bool LoadInformationFile(const QString& fileName);
    void acFileOpenExecute();
    void AddInformationOpenButton(QWidget& panel);
    static constexpr qint64 kMaxInformationFileSize = 16 * 1024 * 1024;
    // The card kind chosen: its card icon, or the generic one for none or the last kind ("other").
    void CCChange(int index, int count);
    // Sets or changes the second password; false when cancelled.
    bool ChangeSecondPassword();
    void RemoveSecondPassword();
    void chkSecondEyeClick();
    QTimer* TimerPasswordStrength() const { return m_strengthTimer; }
    QTimer* TimerTOTP() const { return m_totpTimer; }

    // Row buttons.
    void InsertExpireClick(int days);
    void OpenURLClick(QWidget* edit);
    // Chooses the target of a link and shows the target's values.
    void SelectEntryClick();
    // The text the open button hands on: for the remote types, the computer's network view.
    static QString OpenURLTarget(TInfoClass type, const QString& text);

    // The wheel over the General page and its memo rows: the system's line count of single steps per
    // notch, down for a delta of 0 or less. False outside the control's client area.
    static bool WheelByLines(QAbstractScrollArea& area, const QWheelEvent& event);

    // Where the last refusal pointed, and what it said; none before one.
    QWidget* LastRefusalControl() const { return m_refusalControl; }
    QString LastRefusalText() const { return m_refusalText; }
    // The controls of a custom entry's own fields, by template field, for this run.
    const std::map<const TPswField*, QWidget*>& TemplateControls() const { return m_templateControls; }

    // What a row button or the icon does; until its handler is here it says the feature is not available.
    std::function<void(TRowHandler, QWidget*)> RowHandler;

protected:
    bool event(QEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void FormCreate();
    void FormShow();
    void FormHide();
    void PageControl1Change();
    void lbGeneralResize();
    bool GeneralVisible() const;
    // The General page's least width: that of its rows.
    void FitGeneralRows();
    // The label width that shows the information counter whole at its limit; 0 without the box.
    int InformationCounterWidth() const;

    // The General tab's rows, per type.
    QWidget* AddRow(const char* name, const QString& caption, const QVariant& value, int kind,
                    const QVariant& list = QVariant(), bool readOnly = false);
    void ClearGeneralRows();
    void AddCategoryRow(const QString& caption);
    void AddImportanceRow();
    void AddExpiresRow();
    void AddTagsRow();
    void AddCommentsRow();
    void LoadTypeRows(TInfo2Item& entry);
    QWidget* AddTypeRow(const TTypeRow& row, TInfo2Item& entry);
    void SaveTypeRows(TInfo2Item& entry);
    void HalveCurrentRow();
    void SetGeneralTabOrder();
    bool IsLink() const;
    bool TabShown(const QWidget* page) const;
    void SetTabVisibility(const TInfo2Item& entry);
    void LoadTabs(TInfo2Item& entry);
    void SaveTabs(TInfo2Item& entry);
    void LoadTemplate(TInfo2Item& entry);
    void SaveTemplate(TInfo2Item& entry);
    void AddTemplateFieldRow(TInfo2Item& entry, TPswField& field);
    void SaveCustomRows(TInfo2Item& entry);
    void LoadCustomRows(TInfo2Item& entry);
    void MoveRowToURLs(QWidget* panel);
    // OK: false keeps the dialog open.
    bool CloseQueryOK();
    void Refuse(QWidget* page, QWidget* control, const QString& text);
    void CreateActions();
    // Names the action, puts it on the tool bar and gives it its handler.
    void BindAction(const char* name, const QString& text, QToolBar* bar, std::function<void()> handler);
    void CreateFieldActions();
    void CreateTANActions();
    void CreateURLActions();
    void CreateSecurityActions();
    void CreateAttachmentActions();
    void CreateFileActions();
    void CreateVersionActions();
    void lvFieldsItemChanged(QTreeWidgetItem* row);

    std::unique_ptr<Ui::TfrmNewModPasswd> ui;
    QPointer<QWidget> m_centreOver;
    std::optional<TGeneralRowBuilder> m_builder;
    bool m_sizing = false;
    bool m_shownOnce = false;
    bool m_inCloseQuery = false;
    QTimer* m_strengthTimer = nullptr;
    QTimer* m_totpTimer = nullptr;
    QPointer<QWidget> m_refusalControl;
    QString m_refusalText;
    std::map<const TPswField*, QWidget*> m_templateControls;
    QMenu* m_popSelectIcon = nullptr;
    QMenu* m_pmInsertField = nullptr;
    // A new entry's copy as its untouched rows write it back, for the question on Cancel; it lives in
    // FDummyCollection beside the copy.
    TInfo2Item* m_openedAs = nullptr;
    // Owned by the form as its child.
    TAttachmentsPage* m_attachments = nullptr;
    TEncryptedFilesPage* m_files = nullptr;
    TVersionsPage* m_versions = nullptr;
};

// Pads a copy's fixed-field list (never cutting it) to its type's layout, and gives a certificate the two
// key attachments; values already there stay as they are.
void PadToTypeLayout(TInfo2Item& copy);

} // namespace sv
