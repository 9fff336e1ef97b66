// The General tab of the entry dialog: its rows for each built-in entry type, loaded from the copy and
// written back into it.
#include "entries/dialogs/NewModPasswd.h"

#include "ui_NewModPasswd.h"

#include "core/common/Exceptions.h"
#include "core/common/Grouping.h"
#include "core/common/Text.h"
#include "core/files/CurFile.h"
#include "core/model/FieldLayouts.h"
#include "core/model/Info2Item.h"
#include "core/model/Info2Items.h"
#include "core/model/PassFile.h"
#include "entries/EntryEditorView.h"
#include "entries/dialogs/DatePicker.h"
#include "entries/dialogs/EntryDialogEnvironment.h"
#include "entries/dialogs/NewModPasswdCertificates.h"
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

QString Txt(const char* id, const char* english)
{
    return FormText((QByteArray("TfrmNewModPasswd.") + id).constData(), english);
}

QString Field(const TInfo2Item& entry, int n)
{
    const TPswFields& fields = entry.GetFields();
    return n < fields.Count() ? fields[n]->GetValue() : QString();
}

void SetField(TInfo2Item& entry, int n, const QString& value)
{
    TPswFields& fields = entry.GetFields();
    if (n < fields.Count())
        fields[n]->SetValue(value);
}

// The translated name of field n.
QString FieldName(const TInfo2Item& entry, int n)
{
    const TPswFields& fields = entry.GetFields();
    return n < fields.Count() ? GetTranslatedText(fields[n]->Name) : QString();
}

int FieldIndex(const TInfo2Item& entry, int n)
{
    bool ok = false;
    const int value = Field(entry, n).trimmed().toInt(&ok);
    return ok ? value : 0;
}

// The day number in field n, or today's when the field holds no number.
QVariant FieldDay(const TInfo2Item& entry, int n)
{
    bool ok = false;
    const qint64 value = Field(entry, n).trimmed().toLongLong(&ok);
    return ok ? QVariant(value) : QVariant(EntryDialogTodayNumber());
}

QString DayText(TDateTime day)
{
    return QString::number(static_cast<qint64>(std::floor(day)));
}

// A ticked date row's day number; unticked, no date. A value the row showed as it was stays as it was,
// so that an untouched row changes nothing.
QString CheckedDayText(const TDatePicker& picker, const QString& stored)
{
    TDateTime storedDay = 0;
    const bool wasDate = RowDateValue(stored, storedDay);
    if (!picker.Checked())
        return wasDate ? QString() : stored;
    const TDateTime day = std::floor(picker.DayNumber());
    return wasDate && day == storedDay ? stored : DayText(day);
}

// Two-digit month, a slash and the four-digit year, whatever the system's date separator.
QString MonthYear(TDateTime day)
{
    const QDate date = DayNumberToDate(day);
    return QStringLiteral("%1/%2").arg(date.month(), 2, 10, QLatin1Char('0')).arg(date.year(), 4, 10, QLatin1Char('0'));
}

QString Lines(std::initializer_list<QString> lines)
{
    return QStringList(lines).join(QStringLiteral("\r\n"));
}

QString CardTypes()
{
    return Lines({QStringLiteral("MasterCard"), QStringLiteral("Discover"), QStringLiteral("Visa"),
                  QStringLiteral("American Express"), QStringLiteral("JCB"), QStringLiteral("Dinners Club"),
                  TranslatedTexts.strsOther});
}

QString WithoutBlanks(QString text)
{
    return text.remove(QLatin1Char(' '));
}

void HideRightButton(QLineEdit* edit)
{
    if (auto* right = edit->findChild<QAction*>(QStringLiteral("RightButton")))
        right->setVisible(false);
}

void HideOpenInBrowser(QWidget* panel)
{
    for (QToolButton* button : panel->findChildren<QToolButton*>())
        if (button->property("imageIndex").toInt() == 38)
            button->setVisible(false);
}

} // namespace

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

bool TfrmNewModPasswd::IsLink() const
{
    return FTempItem != nullptr && FTempItem->IsLink;
}

template <class Control>
Control* TfrmNewModPasswd::Row(const char* name) const
{
    return findChild<Control*>(QString::fromLatin1(name));
}

QString TfrmNewModPasswd::RowText(const char* name) const
{
    if (auto* edit = Row<QLineEdit>(name))
        return edit->text();
    return {};
}

QWidget* TfrmNewModPasswd::AddRow(const char* name, const QString& caption, const QVariant& value, int kind,
                                  const QVariant& list, bool readOnly)
{
    QWidget* control = m_builder->AddFieldRow(caption, value, kind, list, readOnly);
    control->setObjectName(QString::fromLatin1(name));
    m_builder->CurrentPanel()->setObjectName(QStringLiteral("pnl") + QString::fromLatin1(name));
    m_builder->CurrentPanel()->setProperty("generalRow", true);
    return control;
}

void TfrmNewModPasswd::HalveCurrentRow()
{
    QWidget* panel = m_builder->CurrentPanel();
    panel->setFixedHeight(panel->height() / 2);
}

void TfrmNewModPasswd::AddClosingRows(const QString& categoryCaption)
{
    AddCategoryRow(categoryCaption);
    AddImportanceRow();
    AddExpiresRow();
    AddTagsRow();
    AddCommentsRow();
}

void TfrmNewModPasswd::AddCategoryRow(const QString& caption)
{
    QStringList categories;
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
    auto* extend = m_builder->CurrentPanel()->findChild<QToolButton*>(QStringLiteral("btnExtend"));
    if (extend == nullptr || extend->menu() == nullptr)
        return;
    extend->setText(Txt("IDS_85", "Extend"));
    struct TPeriod
    {
        const char* Caption;
        int Days;
    };
    static const TPeriod periods[] = {{"1 day", 1},      {"5 days", 5}, {nullptr, 0},    {"1 week", 7},
                                      {"2 weeks", 14},   {nullptr, 0},  {"1 month", 30}, {"3 months", 91},
                                      {"6 months", 182}, {nullptr, 0},  {"1 year", 365}};
    for (const TPeriod& period : periods) {
        if (period.Caption == nullptr) {
            extend->menu()->addSeparator();
            continue;
        }
        QAction* item = extend->menu()->addAction(QString::fromLatin1(period.Caption));
        item->setProperty("tag", period.Days);
        connect(item, &QAction::triggered, this, [this, days = period.Days] { InsertExpireClick(days); });
    }
}

void TfrmNewModPasswd::MoveRowToURLs(QWidget* panel)
{
    // The row goes on top of the URLs tab, with the list's caption right below it.
    ui->lbGeneralContents->layout()->removeWidget(panel);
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

void TfrmNewModPasswd::ClearGeneralRows()
{
    // A URL row that moved to the URLs tab goes with the other rows.
    for (QWidget* panel : ui->tsURLs->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly))
        if (panel->property("generalRow").toBool())
            delete panel;
    edtDescription = edtLinkedItem = edtUser = edtPassword = edtURL = edtTags = nullptr;
    memComments = nullptr;
    dtExpiresOn = nullptr;
    cbCategory = cbImportance = nullptr;
    lblURL = imgEntryIcon = imgPassword = lblSecsToCrack = nullptr;
    edtInformationText = nullptr;
    QWidget* rows = ui->lbGeneralContents;
    const QList<QWidget*> panels = rows->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly);
    for (auto it = panels.rbegin(); it != panels.rend(); ++it)
        delete *it;
    QLayout* layout = rows->layout();
    while (QLayoutItem* item = layout->takeAt(0))
        delete item;
}

void TfrmNewModPasswd::LoadEntry(TInfo2Item& entry)
{
    const TPassFile* database = FCurrentFrame->WorkingFile();
    const TCurFile& file = FCurrentFrame->CurFile();
    TRowEnvironment environment;
    environment.PasswordFont = dmStorage().PasswordFont();
    environment.ShowPasswords = database != nullptr && database->LastShowEditPass;
    environment.IconClickable = !(file.Location == flDIZServer && file.Offline);
    environment.LargeIcons = &FCurrentFrame->imlMainLarge();
    environment.SmallIcons = &FCurrentFrame->imlMainSmall();
    environment.svgSmall = &dmStorage().Images().svgSmall;
    environment.Today = EntryDialogToday();
    environment.Handler = [this](TRowHandler handler, QWidget* control) {
        if (RowHandler)
            RowHandler(handler, control);
    };
    environment.EntryImageIndex = ItemImageIndex(nullptr, entry);
    if (entry.ImageCustom || entry.UseCustomImage) {
        // The view's lists hold the database's custom icons after the standard ones.
        const int custom = kBuiltInEntryImages + entry.ImageIndex;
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
                if (imgEntryIcon != nullptr)
                    popSelectIcon()->popup(imgEntryIcon->mapToGlobal(at));
            });
        }
        if (entry.IsLink) {
            const TInfo2Item* master = entry.GetMasterItem();
            edtLinkedItem = static_cast<QLineEdit*>(
                AddRow("edtLinkedItem", Txt("IDS_173", "Linked to:"), master ? master->ID : QString(), rkLink));
            edtLinkedItem->setReadOnly(true);
        }
        if (entry.InfoClass() == icCustom)
            LoadCustomRows(entry);
        else
            LoadTypeRows(entry);
        static_cast<QBoxLayout*>(ui->lbGeneralContents->layout())
            ->addStretch(entry.InfoClass() == icInformation ? 0 : 1);
        SetGeneralTabOrder();
        // Memo and rich-text rows scroll by lines under the wheel; their menu is Qt's standard one.
        for (QAbstractScrollArea* area : ui->lbGeneralContents->findChildren<QAbstractScrollArea*>())
            if (qobject_cast<QPlainTextEdit*>(area) || qobject_cast<QTextEdit*>(area))
                area->viewport()->installEventFilter(this);
        SetTabVisibility(entry);
        if (edtPassword != nullptr && imgPassword != nullptr)
            connect(edtPassword, &QLineEdit::textChanged, this, [this] { RestartStrengthTimer(); });
        if (edtInformationText != nullptr) {
            connect(edtInformationText, &QTextEdit::textChanged, this, [this] { UpdateInformationCounter(); });
            UpdateInformationCounter();
        }
    }
    LoadTabs(entry);
    // What Cancel measures a new entry against: the copy as its untouched rows write it back, since some
    // rows give a stored value its written form (a card type's index, a purchase date of today).
    if (FIsNewEntry && FDummyCollection != nullptr) {
        if (m_openedAs == nullptr)
            m_openedAs = FDummyCollection->Add();
        m_openedAs->Assign(entry);
        try {
            SaveEntry(*m_openedAs);
        } catch (const Exception&) {
            // A locked value is written on OK or not at all; the copy as loaded is the measure then.
            m_openedAs->Assign(entry);
        }
    }

    // The label column is part of what the rows need, so it is set before the size is chosen.
    SetRowLabelWidth(FittedLabelWidth(m_builder->WidestLabel(), ProgramScaleFactor()));
    LoadDialogSize();
    m_builder.reset();
}

void TfrmNewModPasswd::LoadTypeRows(TInfo2Item& e)
{
    const bool link = e.IsLink;
    switch (e.InfoClass()) {
    case icPassword:
    case icRDP: {
        QWidget* descriptionRow = m_builder->CurrentPanel();
        edtUser = static_cast<QLineEdit*>(AddRow("edtUser", Txt("IDS_87", "User"), e.GetLogin(), rkUser, {}, link));
        edtPassword = static_cast<QLineEdit*>(
            AddRow("edtPassword", Txt("IDS_88", "Password"), e.GetPass(), rkPassword, {}, link));
        m_builder->AddStrengthRow();
        imgPassword = m_builder->CurrentPanel()->findChild<QLabel*>(QStringLiteral("imgPassword"));
        lblSecsToCrack = m_builder->CurrentPanel()->findChild<QLabel*>(QStringLiteral("lblSecsToCrack"));
        const bool rdp = e.InfoClass() == icRDP;
        edtURL = static_cast<QLineEdit*>(AddRow(
            "edtURL", rdp ? Txt("IDS_105", "Computer:") : Txt("IDS_89", "Default URL/File"), e.GetURL(), rkAddress));
        lblURL = m_builder->CurrentLabel();
        lblURL->setObjectName(QStringLiteral("lblURL"));
        if (!rdp && ProgramOptions.Mode != 1)
            MoveRowToURLs(m_builder->CurrentPanel());
        if (rdp) {
            HideRightButton(edtURL);
            // The computer comes right under the description, before user and password.
            auto* layout = static_cast<QBoxLayout*>(ui->lbGeneralContents->layout());
            QWidget* row = m_builder->CurrentPanel();
            layout->removeWidget(row);
            layout->insertWidget(layout->indexOf(descriptionRow) + (edtLinkedItem ? 2 : 1), row);
            AddRow("edtParamStrA", Txt("IDS_117", "Command line"), e.ParamStr, rkText);
        }
        AddClosingRows(TranslatedTexts.strSCategory);
        break;
    }
    case icCreditCard: {
        if (auto* kind = qobject_cast<QComboBox*>(
                AddRow("cbCreditCard", FieldName(e, 0), FieldIndex(e, 0), rkPickList, CardTypes())))
            connect(kind, &QComboBox::activated, this, [this, kind](int index) { CCChange(index, kind->count()); });
        AddRow("edtCardHolder", FieldName(e, 1), Field(e, 1), rkText);
        AddRow("edtCardNumber", FieldName(e, 2), Field(e, 2), rkText);
        AddRow("dtCardExpires", Txt("IDS_103", "Expires on"), e.EDate, rkMonth);
        AddRow("edtCardCode", FieldName(e, 4), Field(e, 4), rkMaskedCode);
        AddRow("edtCardPhone", FieldName(e, 5), Field(e, 5), rkText);
        AddRow("edtCardURL", FieldName(e, 6), Field(e, 6), rkFile);
        AddRow("edtCardAdditionalInfo", FieldName(e, 8), Field(e, 8), rkText);
        AddRow("edtCardAdditionalCode", FieldName(e, 7), Field(e, 7), rkMasked);
        AddRow("edtCardPIN", FieldName(e, 9), Field(e, 9), rkMasked);
        AddCategoryRow(Txt("IDS_90", "Category"));
        AddCommentsRow();
        break;
    }
    case icLicense: {
        AddRow("edtLicenseProduct", FieldName(e, 0), Field(e, 0), rkText);
        AddRow("edtLicenseVersion", FieldName(e, 1), Field(e, 1), rkText);
        AddRow("edtLicenseName", FieldName(e, 2), Field(e, 2), rkText);
        AddRow("edtLicenseEmail", FieldName(e, 11), Field(e, 11), rkText);
        AddRow("edtLicenseKey", FieldName(e, 3), Field(e, 3), rkMemo);
        HalveCurrentRow();
        AddRow("edtLicenseAdditionalKey", FieldName(e, 4), Field(e, 4), rkMemo);
        HalveCurrentRow();
        AddRow("edtLicenseURL", FieldName(e, 5), Field(e, 5), rkFile);
        AddRow("edtLicenseUserName", FieldName(e, 7), Field(e, 7), rkText);
        AddRow("edtLicensePassword", FieldName(e, 8), Field(e, 8), rkMasked);
        AddRow("dtLicensePurchaseDate", FieldName(e, 9), FieldDay(e, 9), rkCheckedDate);
        AddExpiresRow();
        AddRow("edtLicenseOrderNumber", FieldName(e, 10), Field(e, 10), rkText);
        AddCategoryRow(Txt("IDS_90", "Category"));
        AddCommentsRow();
        HalveCurrentRow();
        break;
    }
    case icIdentity: {
        struct TRow
        {
            int Field;
            const char* Name;
            int Kind;
        };
        static const TRow rows[] = {
            {0, "edtIdentityName", rkText},         {2, "edtIdentityFirstName", rkText},
            {3, "edtIdentityLastName", rkText},     {1, "edtIdentityEmail", rkText},
            {12, "edtIdentityWebsite", rkFile},     {13, "dtIdentityBirthDate", rkCheckedDate},
            {4, "edtIdentityCompany", rkText},      {5, "edtIdentityAddress1", rkText},
            {16, "edtIdentityHouseNumber", rkText}, {6, "edtIdentityAddress2", rkText},
            {7, "edtIdentityCity", rkText},         {8, "edtIdentityState", rkText},
            {9, "edtIdentityZIP", rkText},          {10, "edtIdentityCountry", rkText},
            {11, "edtIdentityPhone", rkText},       {14, "edtIdentityMobile", rkText},
            {15, "edtIdentityFax", rkText},
        };
        for (const TRow& row : rows)
            AddRow(row.Name, FieldName(e, row.Field), Field(e, row.Field), row.Kind);
        AddCategoryRow(Txt("IDS_90", "Category"));
        AddCommentsRow();
        break;
    }
    case icInformation: {
        AddCategoryRow(TranslatedTexts.strSCategory);
        edtInformationText =
            static_cast<QTextEdit*>(AddRow("edtInformationText", Txt("IDS_108", "Content"), Field(e, 0), rkRichText));
        // The content takes half the work area and then whatever room the tab has left.
        QWidget* panel = m_builder->CurrentPanel();
        AddInformationOpenButton(*panel);
        panel->setMinimumHeight(EntryDialogEnvironment().WorkArea(*this).height() / 2);
        panel->setMaximumHeight(QWIDGETSIZE_MAX);
        panel->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Expanding);
        break;
    }
    case icECCard: {
        edtUser = static_cast<QLineEdit*>(AddRow("edtUser", Txt("IDS_87", "User"), e.GetLogin(), rkUser));
        edtPassword =
            static_cast<QLineEdit*>(AddRow("edtPassword", Txt("IDS_88", "Password"), e.GetPass(), rkPassword));
        AddRow("edtECHolder", FieldName(e, 0), Field(e, 0), rkText);
        AddRow("edtECIBAN", FieldName(e, 5), FormatIBAN(Field(e, 5)), rkText);
        AddRow("edtECBIC", FieldName(e, 4), Field(e, 4), rkText);
        AddRow("edtECBankName", FieldName(e, 3), Field(e, 3), rkText);
        AddRow("edtECAccountNumber", FieldName(e, 1), Field(e, 1), rkText);
        AddRow("edtECBLZ", FieldName(e, 2), Field(e, 2), rkText);
        edtURL = static_cast<QLineEdit*>(AddRow("edtURL", Txt("IDS_109", "URL"), e.GetURL(), rkFile));
        if (ProgramOptions.Mode != 1)
            MoveRowToURLs(m_builder->CurrentPanel());
        AddRow("edtECCardNumber", FieldName(e, 6), Field(e, 6), rkText);
        AddRow("edtECServicePhone", FieldName(e, 7), Field(e, 7), rkText);
        AddRow("edtECLegitimacyID", FieldName(e, 8), Field(e, 8), rkText);
        AddRow("edtECPIN", FieldName(e, 9), Field(e, 9), rkMasked);
        AddRow("dtECExpires", Txt("IDS_103", "Expires on"), e.EDate, rkMonth);
        AddCategoryRow(Txt("IDS_90", "Category"));
        AddCommentsRow();
        break;
    }
    case icEncryptedFile: {
        AddRow("edtEncryptedFilePassword", Txt("IDS_88", "Password"), e.GetPass(), rkMasked);
        AddCategoryRow(Txt("IDS_90", "Category"));
        AddImportanceRow();
        AddCommentsRow();
        break;
    }
    case icPuTTy: {
        AddRow(
            "cbPuTTyProtocol", Txt("IDS_149", "Protocol"), FieldIndex(e, 0), rkPickList,
            Lines({QStringLiteral("ssh"), QStringLiteral("telnet"), QStringLiteral("rlogin"), QStringLiteral("raw")}));
        edtURL = static_cast<QLineEdit*>(AddRow("edtURL", Txt("IDS_154", "Host"), e.GetURL(), rkAddress));
        {
            QWidget* panel = m_builder->CurrentPanel();
            HideRightButton(edtURL);
            HideOpenInBrowser(panel);
            auto* portLabel = new QLabel(Txt("IDS_155", "Port:"), panel);
            portLabel->setAlignment(Qt::AlignVCenter | Qt::AlignLeft);
            portLabel->setContentsMargins(m_builder->Scaled(8), 0, 4, 0);
            auto* port = new QLineEdit(Field(e, 3), panel);
            port->setObjectName(QStringLiteral("edtPuTTyPort"));
            port->setFixedWidth(80);
            port->setFont(dmStorage().PasswordFont());
            auto* layout = static_cast<QBoxLayout*>(panel->layout());
            layout->addWidget(portLabel);
            layout->addWidget(port);
        }
        edtUser = static_cast<QLineEdit*>(AddRow("edtUser", Txt("IDS_87", "User"), e.GetLogin(), rkUser));
        edtPassword = static_cast<QLineEdit*>(AddRow("edtPassword", Txt("IDS_88", "Password"), e.GetPass(), rkMasked));
        AddRow("edtPuTTyKeyFile", Txt("IDS_134", "Key file"), Field(e, 1), rkFile);
        HideOpenInBrowser(m_builder->CurrentPanel());
        AddRow("edtPuTTyKeyPassword", Txt("IDS_135", "Key password"), Field(e, 2), rkMasked);
        AddRow("edtParamStrA", Txt("IDS_117", "Command line"), e.ParamStr, rkText);
        AddClosingRows(TranslatedTexts.strSCategory);
        break;
    }
    case icTeamViewer: {
        edtURL = static_cast<QLineEdit*>(AddRow("edtURL", TranslatedTexts.strSPartnerID, e.GetURL(), rkText));
        edtPassword =
            static_cast<QLineEdit*>(AddRow("edtPassword", Txt("IDS_88", "Password"), e.GetPass(), rkPassword));
        m_builder->AddStrengthRow();
        imgPassword = m_builder->CurrentPanel()->findChild<QLabel*>(QStringLiteral("imgPassword"));
        lblSecsToCrack = m_builder->CurrentPanel()->findChild<QLabel*>(QStringLiteral("lblSecsToCrack"));
        AddRow("cbTeamViewerMode", Txt("IDS_157", "Mode"), FieldIndex(e, 0), rkPickList,
               Lines({TranslatedTexts.strSRemoteControl, TranslatedTexts.strSFileTransfer}));
        AddClosingRows(Txt("IDS_90", "Category"));
        break;
    }
    case icCertificate: {
        const TAttachments& keys = e.Attachments();
        for (QWidget* box : {AddRow("edtCertificatePublic", Txt("IDS_159", "Public key:"),
                                    keys.Count() > 0 ? keys[0]->FileName : QString(), rkKeyFile),
                             AddRow("edtCertificatePrivate", Txt("IDS_160", "Private key:"),
                                    keys.Count() > 1 ? keys[1]->FileName : QString(), rkKeyFile)})
            FollowKeyFileRow(*static_cast<QLineEdit*>(box));
        edtPassword = static_cast<QLineEdit*>(AddRow("edtPassword", Txt("IDS_88", "Password"), e.GetPass(), rkMasked));
        AddClosingRows(Txt("IDS_90", "Category"));
        break;
    }
    case icPasskey: {
        edtUser = static_cast<QLineEdit*>(AddRow("edtUser", Txt("IDS_87", "User"), e.GetLogin(), rkUser, {}, link));
        edtURL = static_cast<QLineEdit*>(AddRow("edtURL", Txt("IDS_109", "URL"), e.GetURL(), rkFile));
        if (ProgramOptions.Mode != 1)
            MoveRowToURLs(m_builder->CurrentPanel());
        AddRow("edtPasskeyCredentialId", QStringLiteral("Credential Id"), Field(e, 2), rkText, {}, true);
        AddRow("edtPasskeyRelayingPartyId", QStringLiteral("Relaying Party Id"), Field(e, 3), rkText, {}, true);
        AddCategoryRow(TranslatedTexts.strSCategory);
        AddImportanceRow();
        AddTagsRow();
        AddCommentsRow();
        break;
    }
    default:
        // Documents have their own dialog; custom entries and templates get their rows with the template rows.
        break;
    }
}

void TfrmNewModPasswd::SetGeneralTabOrder()
{
    QList<QWidget*> chain;
    auto* layout = ui->lbGeneralContents->layout();
    for (int i = 0; i < layout->count(); ++i) {
        QWidget* panel = layout->itemAt(i)->widget();
        if (panel == nullptr)
            continue;
        for (QWidget* child : panel->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly))
            if (child->focusPolicy() & Qt::TabFocus)
                chain << child;
    }
    chain << ui->btnOK << ui->btnCancel;
    for (qsizetype i = 1; i < chain.size(); ++i)
        setTabOrder(chain[i - 1], chain[i]);
}

void TfrmNewModPasswd::SaveEntry(TInfo2Item& entry)
{
    if (entry.IsTemplate) {
        SaveTemplate(entry);
    } else {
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
        if (memComments != nullptr && !entry.IsLink)
            entry.SetComment(WithStoredLineBreaks(memComments->toPlainText(), entry.GetComment()));
    }
    SaveTabs(entry);
}

void TfrmNewModPasswd::SaveTypeRows(TInfo2Item& e)
{
    // A link shows its target's values; only its own may be written, never the target's.
    const bool own = !e.IsLink;
    const auto pick = [this](const char* name) {
        auto* combo = Row<QComboBox>(name);
        return combo ? combo->currentIndex() : -1;
    };
    const auto date = [this](const char* name) { return Row<TDatePicker>(name); };
    const auto importance = [&] {
        if (cbImportance != nullptr)
            e.Importance = cbImportance->currentIndex();
    };
    const auto tags = [&] {
        if (edtTags != nullptr)
            e.Tags = edtTags->text();
    };
    const auto expiry = [&] {
        if (dtExpiresOn != nullptr)
            e.EDate = dtExpiresOn->Checked() ? dtExpiresOn->DayNumber() : kNoExpiry;
    };
    const auto text = [this](const char* name) { return RowText(name); };
    const auto memo = [&](const char* name, int index) {
        auto* edit = Row<QPlainTextEdit>(name);
        return edit ? WithStoredLineBreaks(edit->toPlainText(), Field(e, index)) : QString();
    };

    // A link's user name, password and address are its target's, never written from here.
    const auto ownLogin = [&] {
        if (!own)
            return;
        e.SetLogin(edtUser->text());
        e.SetPass(edtPassword->text());
        e.SetURL(edtURL->text());
    };

    switch (e.InfoClass()) {
    case icPassword:
    case icRDP:
        ownLogin();
        importance();
        tags();
        if (e.InfoClass() == icRDP)
            e.ParamStr = text("edtParamStrA");
        expiry();
        break;
    case icCreditCard:
        if (!own)
            break;
        SetField(e, 0, QString::number(pick("cbCreditCard")));
        SetField(e, 1, text("edtCardHolder"));
        e.SetLogin(text("edtCardHolder"));
        SetField(e, 2, text("edtCardNumber"));
        e.SetPass(text("edtCardNumber"));
        e.EDate = date("dtCardExpires")->DayNumber();
        SetField(e, 3, MonthYear(e.EDate));
        SetField(e, 4, text("edtCardCode"));
        SetField(e, 5, text("edtCardPhone"));
        SetField(e, 6, text("edtCardURL"));
        e.SetURL(text("edtCardURL"));
        SetField(e, 7, text("edtCardAdditionalCode"));
        SetField(e, 8, text("edtCardAdditionalInfo"));
        SetField(e, 9, text("edtCardPIN"));
        break;
    case icLicense: {
        if (!own)
            break;
        SetField(e, 0, text("edtLicenseProduct"));
        SetField(e, 1, text("edtLicenseVersion"));
        SetField(e, 2, text("edtLicenseName"));
        SetField(e, 3, memo("edtLicenseKey", 3));
        SetField(e, 4, memo("edtLicenseAdditionalKey", 4));
        SetField(e, 5, text("edtLicenseURL"));
        SetField(e, 7, text("edtLicenseUserName"));
        SetField(e, 8, text("edtLicensePassword"));
        e.SetURL(text("edtLicenseURL"));
        e.SetLogin(text("edtLicenseUserName"));
        e.SetPass(text("edtLicensePassword"));
        TDatePicker* purchase = date("dtLicensePurchaseDate");
        SetField(e, 9, purchase->Checked() ? DayText(purchase->DayNumber()) : QStringLiteral("0"));
        SetField(e, 10, text("edtLicenseOrderNumber"));
        SetField(e, 11, text("edtLicenseEmail"));
        if (dtExpiresOn->Checked()) {
            e.EDate = dtExpiresOn->DayNumber();
            SetField(e, 12, DateToStr(e.EDate));
        } else {
            e.EDate = kNoExpiry;
            SetField(e, 12, Txt("IDS_11", "Never"));
        }
        break;
    }
    case icIdentity: {
        if (!own)
            break;
        static const char* const names[] = {
            "edtIdentityName",        "edtIdentityEmail",
            "edtIdentityFirstName",   "edtIdentityLastName",
            "edtIdentityCompany",     "edtIdentityAddress1",
            "edtIdentityAddress2",    "edtIdentityCity",
            "edtIdentityState",       "edtIdentityZIP",
            "edtIdentityCountry",     "edtIdentityPhone",
            "edtIdentityWebsite",     nullptr,
            "edtIdentityMobile",      "edtIdentityFax",
            "edtIdentityHouseNumber",
        };
        for (int n = 0; n < int(std::size(names)); ++n) {
            if (n == 13) {
                SetField(e, 13, CheckedDayText(*date("dtIdentityBirthDate"), Field(e, 13)));
                continue;
            }
            SetField(e, n, text(names[n]));
            if (n == 0)
                e.SetLogin(text(names[0]));
            if (n == 12)
                e.SetURL(text(names[12]));
        }
        break;
    }
    case icInformation:
        if (own && edtInformationText != nullptr)
            SetField(e, 0, WithStoredLineBreaks(edtInformationText->toPlainText(), Field(e, 0)));
        break;
    case icECCard:
        if (!own) {
            e.EDate = date("dtECExpires")->DayNumber();
            break;
        }
        SetField(e, 0, text("edtECHolder"));
        SetField(e, 1, text("edtECAccountNumber"));
        SetField(e, 2, text("edtECBLZ"));
        SetField(e, 3, text("edtECBankName"));
        SetField(e, 4, text("edtECBIC"));
        SetField(e, 5, WithoutBlanks(text("edtECIBAN")));
        e.SetURL(edtURL->text());
        e.SetLogin(edtUser->text());
        e.SetPass(edtPassword->text());
        e.EDate = date("dtECExpires")->DayNumber();
        SetField(e, 6, text("edtECCardNumber"));
        SetField(e, 7, text("edtECServicePhone"));
        SetField(e, 8, text("edtECLegitimacyID"));
        SetField(e, 9, text("edtECPIN"));
        break;
    case icEncryptedFile:
        if (own)
            e.SetPass(text("edtEncryptedFilePassword"));
        importance();
        break;
    case icPuTTy:
        ownLogin();
        importance();
        tags();
        expiry();
        e.ParamStr = text("edtParamStrA");
        if (own) {
            SetField(e, 0, QString::number(pick("cbPuTTyProtocol")));
            SetField(e, 1, text("edtPuTTyKeyFile"));
            SetField(e, 2, text("edtPuTTyKeyPassword"));
            SetField(e, 3, text("edtPuTTyPort"));
        }
        break;
    case icTeamViewer:
        if (own) {
            e.SetURL(edtURL->text());
            e.SetPass(edtPassword->text());
        }
        importance();
        tags();
        expiry();
        if (own)
            SetField(e, 0, QString::number(pick("cbTeamViewerMode")));
        break;
    case icCertificate:
        if (own)
            e.SetPass(edtPassword->text());
        importance();
        tags();
        expiry();
        break;
    case icPasskey:
        if (own) {
            e.SetLogin(edtUser->text());
            e.SetURL(edtURL->text());
        }
        importance();
        tags();
        break;
    default:
        break;
    }
}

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
    if (entry.Importance != 1)
        fields.Add()->SetKind(fkImportance);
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

template QLineEdit* TfrmNewModPasswd::Row<QLineEdit>(const char*) const;

} // namespace sv
