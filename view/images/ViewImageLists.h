#pragma once

#include "entries/EntryEditorView.h"
#include "services/images/EntryImages.h"

#include <QIcon>
#include <QImage>

#include <functional>
#include <optional>
#include <vector>

namespace sv {

class TIconItems;
class TSharedImages;
class TVirtualImageList;

// One image list of a view: pictures of one size addressed by image index. The standard icons come
// first; an index without a picture gives a null icon.
class TViewImageList : public IEntryIconList
{
public:
    int Size() const noexcept override { return m_size; }
    int Count() const noexcept override { return int(m_icons.size()); }
    // How many pictures were copied from the shared list, and how many places the standard icons
    // take: never fewer than the built-in entry images, so that custom icon k is always at 135 + k,
    // where ItemImageIndex looks for it, even when the shared list came up short.
    int SharedCount() const noexcept { return m_sharedCount; }
    int StandardCount() const noexcept { return m_standardCount; }
    QIcon Icon(int index) const override;

    void Clear();
    // shared none: no standard pictures, only their places. ratio: the screen's device pixel ratio.
    void CopyStandard(const TVirtualImageList* shared, qreal ratio);
    // Drops every picture after the standard icons.
    void KeepStandard();
    void Append(const QIcon& icon) { m_icons.push_back(icon); }

private:
    int m_size = 0;
    int m_sharedCount = 0;
    int m_standardCount = 0;
    std::vector<QIcon> m_icons;
};

// What the lists need of a database's custom icons, in the order of its icon items.
struct TCustomIconPictures
{
    int Count = 0;
    std::function<bool(int index)> Hidden;
    // Icon index drawn at size x size; none when its picture cannot be read.
    std::function<std::optional<QImage>(int index, int size)> Draw;
};
TCustomIconPictures DatabaseIconPictures(const TIconItems& icons);

// The view's two lists, imlMainSmall and imlMainLarge, built from the shared entry icons followed by
// the open database's custom icons, so that ItemImageIndex addresses both alike.
class TViewImageLists : public ICustomIcons
{
public:
    TViewImageList imlMainSmall;
    TViewImageList imlMainLarge;

    // complete false keeps the standard icons while the shared lists still have their size and count.
    // shared none: no standard icons. An exception is shown as a warning; the lists keep what they
    // held at that moment.
    void LoadImageLists(bool complete, const TSharedImages* shared, const TCustomIconPictures& customs);

    // A custom icon is kept at its place even when it cannot be drawn, so that the icons after it keep
    // their indices; the items that use it show their standard picture instead.
    int Count() const override { return int(m_shown.size()); }
    bool IsHidden(int index) const override;

private:
    void Load(bool complete, const TSharedImages* shared, const TCustomIconPictures& customs);
    std::vector<bool> m_shown;
};

// The data module's shared images; none without the module.
const TSharedImages* ProgramSharedImages();

} // namespace sv
