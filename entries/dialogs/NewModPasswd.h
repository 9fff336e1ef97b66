#pragma once

#include "entries/dialogs/RowBuilder.h"

#include <QDialog>
#include <QPointer>
#include <QString>

#include <memory>
#include <optional>

class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QTabWidget;
class QTextEdit;

namespace Ui {
class TfrmNewModPasswd;
}

namespace sv {

class IEntryEditorView;
class TDatePicker;
class TInfo2Item;
class TInfo2Items;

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

    // The close query: OK writes the rows back into the copy; a refusal keeps the dialog open.
    void done(int result) override;

    // What a row button or the icon does; until its handler is here it says the feature is not available.
    std::function<void(TRowHandler, QWidget*)> RowHandler;

protected:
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

    // The General tab's rows, per type.
    QWidget* AddRow(const char* name, const QString& caption, const QVariant& value, int kind,
                    const QVariant& list = QVariant(), bool readOnly = false);
    void ClearGeneralRows();
    void AddCategoryRow(const QString& caption);
    void AddImportanceRow();
    void AddExpiresRow();
    void AddTagsRow();
    void AddCommentsRow();
    // Category, importance, expiry, tags and comments, the rows most types end with.
    void AddClosingRows(const QString& categoryCaption);
    void LoadTypeRows(TInfo2Item& entry);
    void SaveTypeRows(TInfo2Item& entry);
    void HalveCurrentRow();
    void SetGeneralTabOrder();
    template <class Control>
    Control* Row(const char* name) const;
    QString RowText(const char* name) const;
    bool IsLink() const;

    std::unique_ptr<Ui::TfrmNewModPasswd> ui;
    QPointer<QWidget> m_centreOver;
    std::optional<TGeneralRowBuilder> m_builder;
    bool m_sizing = false;
    bool m_shownOnce = false;
};

// Pads a copy's fixed-field list (never cutting it) to its type's layout, and gives a certificate the two
// key attachments; values already there stay as they are.
void PadToTypeLayout(TInfo2Item& copy);

} // namespace sv
