#pragma once

#include "entries/EntryDialogs.h"

#include <QDialog>

#include <vector>

class QLineEdit;
class QPlainTextEdit;
class QFormLayout;

namespace sv {

class TPswField;

// The least entry or folder dialog: an entry's title, its user name and password, the fields of its type,
// URL, category and comments; a folder's title, category and comments. The editors hold the copy; OK
// writes it back to the item, Cancel leaves the item alone. Secret values are masked with a show button.
class TEntryStandInDialog : public QDialog
{
    Q_OBJECT

public:
    TEntryStandInDialog(QWidget* owner, TInfo2Item& item, bool readOnly);

    void done(int result) override;

private:
    QLineEdit* AddLine(const QString& name, const QString& label, const QString& value, bool masked);
    void WriteBack();

    TInfo2Item& m_item;
    bool m_readOnly;
    bool m_hasAccount;
    QLineEdit* m_title = nullptr;
    QLineEdit* m_userName = nullptr;
    QLineEdit* m_password = nullptr;
    QLineEdit* m_url = nullptr;
    QLineEdit* m_category = nullptr;
    QPlainTextEdit* m_comments = nullptr;
    std::vector<std::pair<TPswField*, QLineEdit*>> m_fields;
    QFormLayout* m_form = nullptr;
};

// What the seam answers while the program has installed no dialogs: the tests of libraries that link
// none. Documents are not offered.
class TStandInEntryDialogs : public IEntryDialogs
{
public:
    bool ShowNewEntryDialog(QWidget* owner, IEntryEditorView& view, TInfo2Item& item) override;
    bool ShowModifyEntryDialog(QWidget* owner, IEntryEditorView& view, TInfo2Item& item, bool readOnly) override;
    bool ShowGroupPropertiesDialog(QWidget* owner, IEntryEditorView& view, TInfo2Item& folder) override;
    bool ShowDocumentEntryDialog(IEntryEditorView& view, TInfo2Item& item, bool readOnly) override;
    // Tells the user that the editor is not available and changes nothing.
    bool ShowTANEditor(TTANItem& tan, bool used, const TTANItems* list) override;
};

} // namespace sv
