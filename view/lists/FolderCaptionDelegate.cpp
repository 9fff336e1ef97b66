#include "view/lists/FolderCaptionDelegate.h"

namespace sv {

TFolderCaptionDelegate::TFolderCaptionDelegate(TEditing editing, QObject* parent)
    : QStyledItemDelegate(parent), m_editing(std::move(editing))
{
}

QWidget* TFolderCaptionDelegate::createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                                              const QModelIndex& index) const
{
    QWidget* editor = QStyledItemDelegate::createEditor(parent, option, index);
    if (editor != nullptr)
        m_editing(true);
    return editor;
}

void TFolderCaptionDelegate::destroyEditor(QWidget* editor, const QModelIndex& index) const
{
    // Every way an edit ends passes here, whether a new text was taken or not.
    QStyledItemDelegate::destroyEditor(editor, index);
    m_editing(false);
}

} // namespace sv
