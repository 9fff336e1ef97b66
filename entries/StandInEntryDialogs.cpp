/*
 * Provides simple working dialogs for entries and folders, used while no others are installed.
 * TEntryStandInDialog fills a form from the item, and closing it with OK passes through done(),
 * which calls WriteBack to store the texts. Until then the item is only read, so Cancel has
 * nothing to undo. TStandInEntryDialogs runs this dialog modally for new entries, changes and
 * folders; document entries and TANs have no form here.
 */
#include "entries/StandInEntryDialogs.h"

#include "core/model/Info2Item.h"
#include "core/model/PswFields.h"
#include "services/neighbours/FeatureNotAvailable.h"
#include "services/texts/Translations.h"

#include <QAction>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QVBoxLayout>

namespace sv {

namespace {

// Decides both whether the form gets user name and password lines and how FieldLabel names the
// fields. Folders have no account, whatever their class.
bool HasAccount(const TInfo2Item& item)
{
    return !item.IsGroup && (item.InfoClass() == icPassword || item.InfoClass() == icCustom);
}

// Either the field's type or its kind is enough to mask it.
bool IsSecretField(const TPswField& field)
{
    return field.Type_ == ftPassword || field.Type_ == ftProtected || field.Kind() == fkPass;
}

// The typed entries name their fields by text identifier; password and custom entries by the user's name.
QString FieldLabel(const TInfo2Item& item, const TPswField& field)
{
    if (HasAccount(item))
        return field.Name;
    // An identifier without a translation is shown as it is, so that the row never loses its
    // label.
    const QString translated = Translations().Text(field.Name);
    return translated.isEmpty() ? field.Name : translated;
}

// Masks the line and adds a checkable action that switches the echo mode. The edit must already
// have its object name, because the action's name derives from it: "edtPassword" gives
// "edtPasswordShow".
void AddShowButton(QLineEdit* edit)
{
    edit->setEchoMode(QLineEdit::Password);
    QAction* show = edit->addAction(QIcon(), QLineEdit::TrailingPosition);
    show->setObjectName(edit->objectName() + QStringLiteral("Show"));
    show->setText(QStringLiteral("Show"));
    show->setCheckable(true);
    QObject::connect(show, &QAction::toggled, edit,
                     [edit](bool shown) { edit->setEchoMode(shown ? QLineEdit::Normal : QLineEdit::Password); });
}

} // namespace

// Builds the rows in display order. The item must outlive the dialog, which writes to it on OK.
// Lines that do not apply, such as the URL of a folder, are not created, and WriteBack tests for
// them.
TEntryStandInDialog::TEntryStandInDialog(QWidget* owner, TInfo2Item& item, bool readOnly)
    : QDialog(owner), m_item(item), m_readOnly(readOnly), m_hasAccount(HasAccount(item))
{
    setObjectName(item.IsGroup ? QStringLiteral("frmGroupProperties") : QStringLiteral("frmEntry"));
    setWindowTitle(item.IsGroup ? QStringLiteral("Folder properties") : QStringLiteral("Properties"));
    auto* layout = new QVBoxLayout(this);
    m_form = new QFormLayout;
    layout->addLayout(m_form);

    m_title = AddLine(QStringLiteral("edtTitle"), QStringLiteral("Title"), item.ID, false);
    if (m_hasAccount) {
        m_userName = AddLine(QStringLiteral("edtUserName"), QStringLiteral("User name"), item.GetLogin(), false);
        m_password = AddLine(QStringLiteral("edtPassword"), QStringLiteral("Password"), item.GetPass(), true);
    }
    if (!item.IsGroup) {
        int index = 0;
        // The index counts hidden fields too, so a name keeps to the field's position: with the
        // second of three fields hidden, the lines are edtField0 and edtField2. m_fields keeps
        // pointers into the item's fields, so that list must not be rebuilt while the dialog is
        // open.
        for (TPswField& field : item.GetFields()) {
            if (field.Visible)
                m_fields.emplace_back(&field, AddLine(QStringLiteral("edtField%1").arg(index), FieldLabel(item, field),
                                                      field.GetValue(), IsSecretField(field)));
            ++index;
        }
        m_url = AddLine(QStringLiteral("edtURL"), QStringLiteral("URL"), item.GetURL(), false);
    }
    m_category = AddLine(QStringLiteral("edtCategory"), QStringLiteral("Category"), item.Category, false);
    m_comments = new QPlainTextEdit(item.GetComment(), this);
    m_comments->setObjectName(QStringLiteral("memComments"));
    m_comments->setReadOnly(readOnly);
    m_form->addRow(QStringLiteral("Comments"), m_comments);

    // Close has the reject role in Qt, so a read-only dialog ends through reject().
    auto* buttons = new QDialogButtonBox(
        readOnly ? QDialogButtonBox::Close : QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);
}

// Needs m_form to exist, and appends to it, so the order of calls is the order of rows. The object
// name is set before AddShowButton, which reads it.
QLineEdit* TEntryStandInDialog::AddLine(const QString& name, const QString& label, const QString& value, bool masked)
{
    auto* edit = new QLineEdit(value, this);
    edit->setObjectName(name);
    edit->setReadOnly(m_readOnly);
    if (masked)
        AddShowButton(edit);
    m_form->addRow(label, edit);
    return edit;
}

// QDialog's accept() and reject() both end here, which makes this the one place to store the
// values before the dialog closes.
void TEntryStandInDialog::done(int result)
{
    if (result == QDialog::Accepted) {
        if (m_readOnly) {
            // A read-only dialog never reports Accepted, so its caller cannot take it for a
            // change.
            result = QDialog::Rejected;
        } else {
            // A value that cannot be written (its second password is locked) keeps the dialog open.
            try {
                WriteBack();
            } catch (const Exception&) {
                // Leaving without QDialog::done keeps exec() running, with the typed texts still
                // in the form.
                return;
            }
        }
    }
    QDialog::done(result);
}

// Called from done() only after OK in a writable dialog. Reading text() gives the real value even
// while a line is masked, and hidden fields keep their values because they have no line.
void TEntryStandInDialog::WriteBack()
{
    // The protected values first: when their key is locked the first one raises and nothing has changed.
    if (m_password != nullptr)
        m_item.SetPass(m_password->text());
    for (const auto& [field, edit] : m_fields)
        field->SetValue(edit->text());
    if (m_userName != nullptr)
        m_item.SetLogin(m_userName->text());
    if (m_url != nullptr)
        m_item.SetURL(m_url->text());
    m_item.SetComment(m_comments->toPlainText());
    m_item.ID = m_title->text();
    // Only the category is trimmed; the title and the other texts are stored as typed.
    m_item.Category = m_category->text().trimmed();
}

bool TStandInEntryDialogs::ShowNewEntryDialog(QWidget* owner, IEntryEditorView&, TInfo2Item& item)
{
    TEntryStandInDialog dialog(owner, item, false);
    return dialog.exec() == QDialog::Accepted;
}

// With readOnly the result is false however the dialog is closed.
bool TStandInEntryDialogs::ShowModifyEntryDialog(QWidget* owner, IEntryEditorView&, TInfo2Item& item, bool readOnly)
{
    TEntryStandInDialog dialog(owner, item, readOnly);
    return dialog.exec() == QDialog::Accepted;
}

bool TStandInEntryDialogs::ShowGroupPropertiesDialog(QWidget* owner, IEntryEditorView&, TInfo2Item& folder)
{
    TEntryStandInDialog dialog(owner, folder, false);
    return dialog.exec() == QDialog::Accepted;
}

// Raises rather than showing the notice itself, so the caller gets no return value, unlike with
// ShowTANEditor.
bool TStandInEntryDialogs::ShowDocumentEntryDialog(IEntryEditorView&, TInfo2Item&, bool)
{
    throw EFeatureNotAvailable();
}

bool TStandInEntryDialogs::ShowTANEditor(TTANItem&, bool, const TTANItems*)
{
    ShowFeatureNotAvailable();
    return false;
}

} // namespace sv
