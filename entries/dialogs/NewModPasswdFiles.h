#pragma once

#include <QObject>

#include <functional>

class QTreeWidget;
class QTreeWidgetItem;
class QWidget;

namespace sv {

class TInfo2Item;
class TPswField;

// What the Files page asks of the entry dialog.
struct TEncryptedFilesHost
{
    std::function<TInfo2Item*()> Copy;
    // The entry itself, which outlives the dialog, as the last used entry.
    std::function<const TInfo2Item*()> RealItem;
    std::function<bool()> ReadOnly;
    std::function<void()> ActionsChanged;
};

// The Files page of an encrypted-file entry: one record per encrypted file (a field named after the
// file, its folder as the value), handed to the file-tools program for decryption.
class TEncryptedFilesPage : public QObject
{
    Q_OBJECT

public:
    TEncryptedFilesPage(QWidget& window, QTreeWidget& list, TEncryptedFilesHost host);

    void FillEncryptedFilesList();
    void ShowEncryptedFileRow(QTreeWidgetItem& row) const;

    void acEncFileAddExecute();
    void acEncFileDeleteExecute();
    void acEncFileDecryptExecute();

private:
    TPswField* RowField(const QTreeWidgetItem& row) const;
    QTreeWidgetItem* AddRow(TPswField& field);

    QWidget& m_window;
    QTreeWidget& m_list;
    TEncryptedFilesHost m_host;
};

} // namespace sv
