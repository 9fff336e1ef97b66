// The General tab of the entry dialog: its rows for each built-in entry type, loaded from the copy and
// written back into it.
#include "entries/dialogs/NewModPasswd.h"

#include "ui_NewModPasswd.h"

#include "core/common/Exceptions.h"
#include "core/common/Text.h"
#include "core/files/CurFile.h"
#include "core/model/FieldLayouts.h"
#include "core/model/Info2Item.h"
#include "core/model/Info2Items.h"
#include "core/model/PassFile.h"
#include "entries/EntryEditorView.h"
#include "entries/dialogs/DatePicker.h"
#include "entries/dialogs/EntryDialogEnvironment.h"
#include "entries/dialogs/ExtendMenu.h"
#include "entries/dialogs/NewModPasswdTexts.h"
#include "entries/dialogs/TypeRows.h"
#include "services/datamodule/DmStorage.h"
#include "services/globals/Globals.h"
#include "services/images/EntryImages.h"
#include "services/options/ProgramOptions.h"
#include "services/texts/DateTexts.h"
#include "services/texts/TranslatedTexts.h"
#include "services/texts/Translations.h"
#include "ui/base/FormTexts.h"

#include <QAbstractScrollArea>
#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QTextEdit>
#include <QToolButton>

#include <cmath>

namespace sv {
namespace {

using newmodpasswd::Txt;

// Builds the General tab from an entry and writes the edited rows back. LoadEntry creates the row
// builder, clears the rows of the previous run, adds those of the entry's type, template or custom
// layout, then fills the other tabs and drops the builder; the helpers that add rows therefore
// work only during a load. SaveEntry goes the other way and can write into any entry given to it,
// which LoadEntry uses to record how a new entry looks untouched. The member pointers to the rows
// are shared by both directions, and a null one means that the present layout has no such row.
QString Lines(std::initializer_list<QString> lines)
{
    return QStringList(lines).join(QStringLiteral("\r\n"));
}

} // namespace

// Fields are matched to the layout by position, and existing ones are never changed: an entry with
// 3 fields under a layout of 5 gets copies of layout fields 3 and 4, counted from 0. A link gets
// none. Certificates are also given attachments until they have two.
void PadToTypeLayout(TInfo2Item& copy)
{
    if (!copy.IsLink) {
        TPswFields layout;
        ApplyFieldLayout(layout, copy.InfoClass());
        TPswFields& fields = copy.OwnFields();
        for (qsizetype i = fields.Count(); i < layout.Count(); ++i)
            fields.Add()->Assign(*layout[i]);
    }
    if (copy.InfoClass() == icCertificate)
        while (copy.Attachments().Count() < 2)
            copy.Attachments().Add();
}

// Without a working copy the answer is no.
bool TfrmNewModPasswd::IsLink() const
{
    return FTempItem != nullptr && FTempItem->IsLink;
}

// The object names let other code find a row: "edtURL" sits in the panel "pnledtURL". Callers cast
// the result to a fixed widget class, so the kind they pass must be one that creates that class.
QWidget* TfrmNewModPasswd::AddRow(const char* name, const QString& caption, const QVariant& value, int kind,
                                  const QVariant& list, bool readOnly)
{
    QWidget* control = m_builder->AddFieldRow(caption, value, kind, list, readOnly);
    control->setObjectName(QString::fromLatin1(name));
    m_builder->CurrentPanel()->setObjectName(QStringLiteral("pnl") + QString::fromLatin1(name));
    // This mark is how ClearGeneralRows recognises a row that has moved to the URLs tab.
    m_builder->CurrentPanel()->setProperty("generalRow", true);
    return control;
}

// This acts on the panel added last, so it must be called before another row is added.
void TfrmNewModPasswd::HalveCurrentRow()
{
    QWidget* panel = m_builder->CurrentPanel();
    panel->setFixedHeight(panel->height() / 2);
}

void TfrmNewModPasswd::AddCategoryRow(const QString& caption)
{
    QStringList categories;
    // With no open database the list is empty, but the entry's own category is still passed as the
    // value.
    if (const TPassFile* database = FCurrentFrame->WorkingFile())
        categories = database->Categories.Items();
    cbCategory = static_cast<QComboBox*>(
        AddRow("cbCategory", caption, FTempItem->Category, rkCombo, categories.join(QStringLiteral("\r\n"))));
}

void TfrmNewModPasswd::AddImportanceRow()
{
    cbImportance = static_cast<QComboBox*>(
        AddRow("cbImportance", TranslatedTexts.strSImportance, FTempItem->Importance, rkPickList,
               Lines({TranslatedTexts.strSHigh, TranslatedTexts.strSMedium, TranslatedTexts.strSLow})));
}

void TfrmNewModPasswd::AddExpiresRow()
{
    dtExpiresOn =
        static_cast<TDatePicker*>(AddRow("dtExpiresOn", Txt("IDS_95", "Expires"), FTempItem->EDate, rkExpiry));
    // The button is searched for in the current panel, which is the expiry row just added; a row
    // without the button or its menu simply offers no periods.
    auto* extend = m_builder->CurrentPanel()->findChild<QToolButton*>(QStringLiteral("btnExtend"));
    if (extend == nullptr || extend->menu() == nullptr)
        return;
    extend->setText(Txt("IDS_85", "Extend"));
    // The chosen number of days goes to InsertExpireClick, where 0, 30 and 365 have their own
    // meaning.
    AddExtendPeriods(
        *extend->menu(), false, [](const char* caption) { return QString::fromLatin1(caption); },
        [this](int days) { InsertExpireClick(days); });
}

void TfrmNewModPasswd::MoveRowToURLs(QWidget* panel)
{
    // The row goes on top of the URLs tab, with the list's caption right below it.
    ui->lbGeneralContents->layout()->removeWidget(panel);
    // Qt hides a widget when its parent changes, which is why the panel is shown again at the end.
    panel->setParent(ui->tsURLs);
    panel->setContentsMargins(0, m_builder->Scaled(12), 0, 0);
    auto* layout = static_cast<QBoxLayout*>(ui->tsURLs->layout());
    layout->insertWidget(0, panel);
    panel->show();
}

void TfrmNewModPasswd::AddTagsRow()
{
    edtTags = static_cast<QLineEdit*>(AddRow("edtTags", Txt("IDS_142", "Tags"), FTempItem->Tags, rkText));
}

void TfrmNewModPasswd::AddCommentsRow()
{
    memComments =
        static_cast<QPlainTextEdit*>(AddRow("memComments", Txt("IDS_96", "Comments"), FTempItem->GetComment(), rkMemo));
}

// Rebuilding the page relies on this: it empties the tab completely and may run when there are no
// rows yet.
void TfrmNewModPasswd::ClearGeneralRows()
{
    // A URL row that moved to the URLs tab goes with the other rows.
    for (QWidget* panel : ui->tsURLs->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly))
        if (panel->property("generalRow").toBool())
            delete panel;
    // The pointers are cleared before the General tab's widgets are deleted, so a handler that
    // runs meanwhile finds null rather than a dying widget.
    edtDescription = edtLinkedItem = edtUser = edtPassword = edtURL = edtTags = nullptr;
    memComments = nullptr;
    dtExpiresOn = nullptr;
    cbCategory = cbImportance = nullptr;
    lblURL = imgEntryIcon = imgPassword = lblSecsToCrack = nullptr;
    edtInformationText = nullptr;
    QWidget* rows = ui->lbGeneralContents;
    const QList<QWidget*> panels = rows->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly);
    // The list is a snapshot taken beforehand, so deleting panels does not disturb the loop, which
    // goes from the last panel to the first.
    for (auto it = panels.rbegin(); it != panels.rend(); ++it)
        delete *it;
    QLayout* layout = rows->layout();
    // What remains are items such as the stretch at the end. takeAt hands over ownership, so each
    // must be deleted here, or stretches would pile up with every rebuild.
    while (QLayoutItem* item = layout->takeAt(0))
        delete item;
}

void TfrmNewModPasswd::LoadEntry(TInfo2Item& entry)
{
    const TPassFile* database = FCurrentFrame->WorkingFile();
    const TCurFile& file = FCurrentFrame->CurFile();
    TRowEnvironment environment;
    environment.PasswordFont = dmStorage().PasswordFont();
    // With no open database, passwords start hidden.
    environment.ShowPasswords = database != nullptr && database->LastShowEditPass;
    environment.IconClickable = !(file.Location == flDIZServer && file.Offline);
    environment.LargeIcons = &FCurrentFrame->imlMainLarge();
    environment.SmallIcons = &FCurrentFrame->imlMainSmall();
    environment.svgSmall = &dmStorage().Images().svgSmall;
    environment.Today = EntryDialogToday();
    // RowHandler is looked up when a row button is used, not now, so it may be set or changed
    // after the rows are built.
    environment.Handler = [this](TRowHandler handler, QWidget* control) {
        if (RowHandler)
            RowHandler(handler, control);
    };
    // This is the fallback picture; it stays when the custom one below cannot be shown.
    environment.EntryImageIndex = ItemImageIndex(nullptr, entry);
    if (entry.ImageCustom || entry.UseCustomImage) {
        // The view's lists hold the database's custom icons after the standard ones.
        const int custom = kBuiltInEntryImages + entry.ImageIndex;
        // A custom index of 2 means the third icon after the built-in ones. Negative indexes,
        // indexes past the end and empty icons are refused, so a stale number leaves the standard
        // picture.
        if (entry.ImageIndex >= 0 && custom < FCurrentFrame->imlMainLarge().Count() &&
            !FCurrentFrame->imlMainLarge().Icon(custom).isNull())
            environment.EntryImageIndex = custom;
    }
    m_builder.emplace(*ui->lbGeneralContents, entry, Scale(), std::move(environment));

    SetGeneralHelpKeyword(entry);
    // A rebuild leaves nothing that refers to the rows of the previous run.
    ClearGeneralRows();
    m_templateControls.clear();

    if (entry.IsTemplate) {
        LoadTemplate(entry);
    } else {
        edtDescription =
            static_cast<QLineEdit*>(AddRow("edtDescription", Txt("IDS_86", "Description"), entry.ID, rkDescription));
        imgEntryIcon = m_builder->CurrentPanel()->findChild<QLabel*>(QStringLiteral("imgEntryIcon"));
        if (imgEntryIcon != nullptr) {
            imgEntryIcon->setContextMenuPolicy(Qt::CustomContextMenu);
            connect(imgEntryIcon, &QWidget::customContextMenuRequested, this, [this](const QPoint& at) {
                // The test is made at click time, because a rebuild clears the member.
                if (imgEntryIcon != nullptr)
                    popSelectIcon()->popup(imgEntryIcon->mapToGlobal(at));
            });
        }
        if (entry.IsLink) {
            // A link whose master cannot be found shows an empty name here.
            const TInfo2Item* master = entry.GetMasterItem();
            edtLinkedItem = static_cast<QLineEdit*>(
                AddRow("edtLinkedItem", Txt("IDS_173", "Linked to:"), master ? master->ID : QString(), rkLink));
            // The text is just a display; the target itself is changed through SelectEntryClick.
            edtLinkedItem->setReadOnly(true);
        }
        if (entry.InfoClass() == icCustom)
            LoadCustomRows(entry);
        else
            LoadTypeRows(entry);
        // The stretch takes the spare height and keeps the rows at the top. For an information
        // entry its factor is 0, so that it does not compete with the text for that space.
        static_cast<QBoxLayout*>(ui->lbGeneralContents->layout())
            ->addStretch(entry.InfoClass() == icInformation ? 0 : 1);
        SetGeneralTabOrder();
        // Memo and rich-text rows scroll by lines under the wheel; their menu is Qt's standard one.
        for (QAbstractScrollArea* area : ui->lbGeneralContents->findChildren<QAbstractScrollArea*>())
            if (qobject_cast<QPlainTextEdit*>(area) || qobject_cast<QTextEdit*>(area))
                area->viewport()->installEventFilter(this);
        SetTabVisibility(entry);
        // The strength display is refreshed through the timer, and just where both the password
        // and its bar exist.
        if (edtPassword != nullptr && imgPassword != nullptr)
            connect(edtPassword, &QLineEdit::textChanged, this, [this] { RestartStrengthTimer(); });
        if (edtInformationText != nullptr) {
            connect(edtInformationText, &QTextEdit::textChanged, this, [this] { UpdateInformationCounter(); });
            // The text was set before the signal was connected, so the first count must be asked
            // for.
            UpdateInformationCounter();
        }
    }
    LoadTabs(entry);
    // What Cancel measures a new entry against: the copy as its untouched rows write it back, since some
    // rows give a stored value its written form (a card type's index, a purchase date of today).
    if (FIsNewEntry && FDummyCollection != nullptr) {
        // The measuring entry belongs to the dummy collection and is reused on later loads, so
        // rebuilding does not add more of them.
        if (m_openedAs == nullptr)
            m_openedAs = FDummyCollection->Add();
        m_openedAs->Assign(entry);
        try {
            // This needs the rows and tabs to be loaded already, and it writes into the measuring
            // entry, leaving the loaded one alone.
            SaveEntry(*m_openedAs);
        } catch (const Exception&) {
            // A locked value is written on OK or not at all; the copy as loaded is the measure then.
            m_openedAs->Assign(entry);
        }
    }

    // The label column is part of what the rows need, so it is set before the size is chosen.
    SetRowLabelWidth(FittedLabelWidth(m_builder->WidestLabel(), ProgramScaleFactor()));
    LoadDialogSize();
    // The rows outlive the builder, so nothing they call later may rely on it.
    m_builder.reset();
}

// The table decides which rows appear and in what order. Just four names are tied to members here;
// the shared rows such as category and tags set theirs in their own helpers.
void TfrmNewModPasswd::LoadTypeRows(TInfo2Item& e)
{
    for (const TTypeRow& row : TypeRows(e.InfoClass())) {
        QWidget* control = AddTypeRow(row, e);
        const QString name = QString::fromLatin1(row.Name);
        if (name == QLatin1String("edtUser"))
            edtUser = static_cast<QLineEdit*>(control);
        else if (name == QLatin1String("edtPassword"))
            edtPassword = static_cast<QLineEdit*>(control);
        else if (name == QLatin1String("edtURL"))
            edtURL = static_cast<QLineEdit*>(control);
        else if (name == QLatin1String("edtInformationText"))
            edtInformationText = static_cast<QTextEdit*>(control);
        // The strength row becomes the current panel, so the flags tested below would then act on
        // it and not on the password row.
        if (row.Flags & trStrengthAfter) {
            m_builder->AddStrengthRow();
            imgPassword = m_builder->CurrentPanel()->findChild<QLabel*>(QStringLiteral("imgPassword"));
            lblSecsToCrack = m_builder->CurrentPanel()->findChild<QLabel*>(QStringLiteral("lblSecsToCrack"));
        }
        if (row.Flags & trHalved)
            HalveCurrentRow();
        // In program mode 1 the row stays on the General tab.
        if ((row.Flags & trMovedToURLs) && ProgramOptions.Mode != 1)
            MoveRowToURLs(m_builder->CurrentPanel());
        // The hook runs last, when the row has its final size and place.
        if (row.Hooks.Made != nullptr)
            row.Hooks.Made({*this, *m_builder, *control, e});
    }
}

QWidget* TfrmNewModPasswd::AddTypeRow(const TTypeRow& row, TInfo2Item& e)
{
    switch (row.Shows) {
    case TRowShows::Category:
        AddCategoryRow(TypeRowCaption(row, e));
        return cbCategory;
    case TRowShows::Importance:
        AddImportanceRow();
        return cbImportance;
    case TRowShows::Tags:
        AddTagsRow();
        return edtTags;
    case TRowShows::Comments:
        AddCommentsRow();
        return memComments;
    default:
        break;
    }
    // An expiry row of another kind falls through to the plain row below and gets no menu of
    // periods.
    if (row.Shows == TRowShows::Expiry && row.Kind == rkExpiry) {
        AddExpiresRow();
        return dtExpiresOn;
    }
    // Some rows are locked in every entry, others just in a link.
    const bool readOnly = (row.Flags & trReadOnly) || ((row.Flags & trReadOnlyOnLink) && e.IsLink);
    return AddRow(row.Name, TypeRowCaption(row, e), TypeRowValue(row, e), row.Kind,
                  row.List != nullptr ? QVariant(row.List()) : QVariant(), readOnly);
}

// Tab moves through the rows in layout order, then to OK and Cancel. A row moved to the URLs tab
// is no longer in this layout and so is left out.
void TfrmNewModPasswd::SetGeneralTabOrder()
{
    QList<QWidget*> chain;
    auto* layout = ui->lbGeneralContents->layout();
    for (int i = 0; i < layout->count(); ++i) {
        QWidget* panel = layout->itemAt(i)->widget();
        // The stretch is a layout item without a widget.
        if (panel == nullptr)
            continue;
        for (QWidget* child : panel->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly))
            if (child->focusPolicy() & Qt::TabFocus)
                chain << child;
    }
    chain << ui->btnOK << ui->btnCancel;
    // Qt links widgets in pairs: two fields followed by OK and Cancel need three calls.
    for (qsizetype i = 1; i < chain.size(); ++i)
        setTabOrder(chain[i - 1], chain[i]);
}

// The entry may be the working copy or another one, such as the measuring entry in LoadEntry. An
// exception from a locked value passes on to the caller.
void TfrmNewModPasswd::SaveEntry(TInfo2Item& entry)
{
    if (entry.IsTemplate) {
        SaveTemplate(entry);
    } else {
        // No description row means that the rows were never loaded, so nothing is written, the
        // tabs included.
        if (edtDescription == nullptr)
            return;
        // The protected values first: when their key is locked the first one raises before anything changed.
        if (entry.InfoClass() == icCustom)
            SaveCustomRows(entry);
        else
            SaveTypeRows(entry);
        entry.ID = edtDescription->text().trimmed();
        if (cbCategory != nullptr)
            entry.Category = cbCategory->currentText();
        // A link's comment is shown but not written back. The stored comment is passed along so
        // that the text from the editor, which uses plain line feeds, can get its line breaks
        // back.
        if (memComments != nullptr && !entry.IsLink)
            entry.SetComment(WithStoredLineBreaks(memComments->toPlainText(), entry.GetComment()));
    }
    SaveTabs(entry);
}

// Saving walks the same table as LoadTypeRows, so a row added to the table needs both its reading
// and its writing side.
void TfrmNewModPasswd::SaveTypeRows(TInfo2Item& e)
{
    for (const TTypeRow& row : TypeRows(e.InfoClass()))
        WriteTypeRow(row, *this, e);
}

// The result is never null, but it is not the caller's to delete: it belongs to the database or to
// this dialog. A later call that needs the fallback replaces the previous one, so pointers to that
// must not be kept.
TInfo2Item* TfrmNewModPasswd::FindEntryTemplate(const TInfo2Item& entry)
{
    if (const TPassFile* database = FCurrentFrame->WorkingFile())
        if (TInfo2Item* found = database->InfoTemplates().FindByFinger(entry.InfoTemplate, true))
            return found;
    FDummyTemplate = std::make_unique<TInfo2Item>();
    TInfo2Item& fallback = *FDummyTemplate;
    fallback.ID = TranslatedTexts.strsCustom;
    TPswFields& fields = fallback.OwnFields();
    for (TFieldKind kind : {fkUser, fkPass, fkURL})
        fields.Add()->SetKind(kind);
    for (const TPswField& field : entry.GetFields())
        fields.Add()->Assign(field);
    // The remaining rows are added just for values that say something. An importance of 1 adds
    // none.
    if (entry.Importance != 1)
        fields.Add()->SetKind(fkImportance);
    // Day numbers up to 1 and those from kNoExpiry on mean that there is no date to show.
    if (entry.EDate > 1 && entry.EDate < kNoExpiry)
        fields.Add()->SetKind(fkExpiryDate);
    if (!entry.Category.isEmpty())
        fields.Add()->SetKind(fkCategory);
    if (!entry.Tags.isEmpty())
        fields.Add()->SetKind(fkTags);
    if (!entry.Comment.isEmpty())
        fields.Add()->SetKind(fkComments);
    return FDummyTemplate.get();
}

} // namespace sv
