/*
 * Builds a view's small and large icon lists: standard pictures first, padded with null icons to a
 * fixed number of places, then one place for each custom icon. A load either copies the standard
 * pictures anew or cuts both lists back to them, then draws each custom icon at both sizes. The
 * lists grow in step with m_shown, which holds no standard places and so is indexed by custom
 * icon, not by image index.
 */
#include "view/images/ViewImageLists.h"

#include "core/common/Exceptions.h"
#include "core/model/IconItems.h"
#include "services/datamodule/DmStorage.h"
#include "services/globals/MessageBoxes.h"
#include "services/images/IconImages.h"
#include "services/images/SvgImages.h"

#include <QGuiApplication>
#include <QPixmap>

#include <algorithm>
#include <cmath>

namespace sv {

QIcon TViewImageList::Icon(int index) const
{
    return index >= 0 && index < Count() ? m_icons[std::size_t(index)] : QIcon();
}

void TViewImageList::Clear()
{
    m_icons.clear();
    m_sharedCount = 0;
    m_standardCount = 0;
}

void TViewImageList::CopyStandard(const TVirtualImageList* shared, qreal ratio)
{
    Clear();
    m_size = shared ? shared->Size() : 0;
    m_sharedCount = shared ? shared->Count() : 0;
    m_icons.reserve(std::size_t(std::max(m_sharedCount, kBuiltInEntryImages)));
    for (int i = 0; i < m_sharedCount; ++i)
        m_icons.push_back(QIcon(QPixmap::fromImage(shared->Image(i, ratio))));
    // A shared list of 130 pictures gets five null icons here, so that the first custom icon still
    // lands at 135.
    m_icons.resize(std::max(m_icons.size(), std::size_t(kBuiltInEntryImages)));
    m_standardCount = Count();
}

void TViewImageList::KeepStandard()
{
    m_icons.resize(std::size_t(m_standardCount));
}

TCustomIconPictures DatabaseIconPictures(const TIconItems& icons)
{
    TCustomIconPictures pictures;
    // Count is read now, while Hidden and Draw keep a reference: icons must outlive the result and
    // stay unchanged until the load is done.
    pictures.Count = int(icons.Count());
    pictures.Hidden = [&icons](int index) { return icons[index]->Hidden; };
    pictures.Draw = [&icons](int index, int size) {
        return IconItemToBitmap(icons[index]->StoredData(false), size, size);
    };
    return pictures;
}

void TViewImageLists::LoadImageLists(bool complete, const TSharedImages* shared, const TCustomIconPictures& customs)
{
    try {
        Load(complete, shared, customs);
    } catch (const std::exception& error) {
        MessageBoxes().ShowMessage(mtWarning, QString(), ExceptionText(error));
    }
}

void TViewImageLists::Load(bool complete, const TSharedImages* shared, const TCustomIconPictures& customs)
{
    const auto unchanged = [](const TViewImageList& list, const TVirtualImageList* source) {
        const int size = source ? source->Size() : 0;
        // Compared with the number copied, not with the padded places, as 130 and 131 shared
        // pictures both take 135 places.
        const int count = source ? source->Count() : 0;
        return list.Size() == size && list.SharedCount() == count && list.Count() >= list.StandardCount();
    };
    const TVirtualImageList* large = shared ? &shared->SVGIconsLarge : nullptr;
    const TVirtualImageList* small = shared ? &shared->SVGIconsSmall : nullptr;
    const qreal ratio = qGuiApp ? qGuiApp->devicePixelRatio() : 1.0;
    // Emptied before the lists change and filled one by one below, so after an exception it covers
    // just the custom icons that reached both lists.
    m_shown.clear();
    if (!complete && unchanged(imlMainLarge, large) && unchanged(imlMainSmall, small)) {
        imlMainLarge.KeepStandard();
        imlMainSmall.KeepStandard();
    } else {
        imlMainLarge.CopyStandard(large, ratio);
        imlMainSmall.CopyStandard(small, ratio);
    }
    for (int k = 0; k < customs.Count; ++k) {
        const auto append = [&](TViewImageList& list) {
            // Size 16 at ratio 1.5 is drawn with 24 pixels, and the ratio set on the picture makes
            // it measure 16 again. Without a shared list the size is 0: nothing is drawn and the
            // custom icons count as hidden.
            const int pixels = int(std::lround(list.Size() * ratio));
            std::optional<QImage> picture = pixels > 0 ? customs.Draw(k, pixels) : std::nullopt;
            if (picture)
                picture->setDevicePixelRatio(ratio);
            list.Append(picture ? QIcon(QPixmap::fromImage(*picture)) : QIcon());
            return picture.has_value();
        };
        append(imlMainLarge);
        // The tree and the list draw from the small list.
        const bool drawn = append(imlMainSmall);
        m_shown.push_back(drawn && !(customs.Hidden && customs.Hidden(k)));
    }
}

bool TViewImageLists::IsHidden(int index) const
{
    return index < 0 || index >= Count() || !m_shown[std::size_t(index)];
}

const TSharedImages* ProgramSharedImages()
{
    return &dmStorage().Images();
}

} // namespace sv
