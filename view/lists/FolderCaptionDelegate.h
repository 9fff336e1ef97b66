#pragma once

#include <QStyledItemDelegate>

#include <functional>

namespace sv {

// The editor of the folder tree's in-place rename, telling its owner when an editor opens and when it
// closes: by Enter, Esc, a click elsewhere, or the node going away.
class TFolderCaptionDelegate : public QStyledItemDelegate
{
public:
    using TEditing = std::function<void(bool editing)>;

    TFolderCaptionDelegate(TEditing editing, QObject* parent);

    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    void destroyEditor(QWidget* editor, const QModelIndex& index) const override;

private:
    TEditing m_editing;
};

} // namespace sv
