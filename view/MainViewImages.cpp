/*
 * Reloads the view's icons, with the open database's custom pictures if there is one, then renews
 * the path box's copied icon and repaints both lists.
 */
#include "view/MainView.h"
#include "view/lists/ViewLists.h"

#include "view/ViewFrame.h"

#include "core/model/PassFile.h"

#include <QComboBox>
#include <QTreeView>

namespace sv {

void TMainView::LoadImageLists(bool AComplete)
{
    const TCustomIconPictures customs =
        FWorkingFile ? DatabaseIconPictures(FWorkingFile->IconItems()) : TCustomIconPictures{};
    m_imageLists.LoadImageLists(AComplete, m_sharedImages, customs);
    // The header's box holds a copy of its folder's picture.
    QComboBox* edtPath = m_frame->PathBox();
    // The box's first item stores its image index as data, so the picture can be fetched again
    // from the new list.
    if (edtPath && edtPath->count() > 0)
        edtPath->setItemIcon(0, m_imageLists.imlMainSmall.Icon(edtPath->itemData(0).toInt()));
    m_lists->FoldersTree()->viewport()->update();
    m_lists->EntriesList()->viewport()->update();
}

} // namespace sv
