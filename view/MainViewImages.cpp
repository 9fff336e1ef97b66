#include "view/MainView.h"

#include "core/model/PassFile.h"

#include <QTreeView>

namespace sv {

void TMainView::LoadImageLists(bool AComplete)
{
    const TCustomIconPictures customs =
        FWorkingFile ? DatabaseIconPictures(FWorkingFile->IconItems()) : TCustomIconPictures{};
    m_imageLists.LoadImageLists(AComplete, m_sharedImages, customs);
    vtFolders->viewport()->update();
    vtEntries->viewport()->update();
}

QVariant TMainView::ListImage(int index) const
{
    const QIcon icon = m_imageLists.imlMainSmall.Icon(index);
    return icon.isNull() ? QVariant() : QVariant(icon);
}

} // namespace sv
