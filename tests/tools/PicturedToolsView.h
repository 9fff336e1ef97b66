#pragma once

#include "tests/entries/FakeEditorView.h"

#include "entries/EntryEditorView.h"
#include "services/images/SvgImages.h"

#include <QIcon>
#include <QPixmap>

#include <vector>

namespace sv::test {

// The program's own entry pictures at 16 pixels, for the pictures of the windows that list entries.
class TResourceEntryIcons : public IEntryIconList
{
public:
    TResourceEntryIcons()
    {
        TSharedImages images;
        images.InitImageLists(1.0F);
        images.LoadImageLists(FolderSvgReader(), false);
        for (int i = 0; i < images.SVGIconsSmall.Count(); ++i)
            m_icons.push_back(QIcon(QPixmap::fromImage(images.SVGIconsSmall.Image(i))));
    }

    int Size() const noexcept override { return 16; }
    int Count() const noexcept override { return int(m_icons.size()); }
    QIcon Icon(int index) const override
    {
        return index >= 0 && index < Count() ? m_icons[std::size_t(index)] : QIcon();
    }

private:
    std::vector<QIcon> m_icons;
};

// A view without a view, as TFakeEditorView, that lists its entries with the program's pictures.
class TPicturedEditorView : public TFakeEditorView
{
public:
    const IEntryIconList& imlMainSmall() const override { return Pictures; }

    TResourceEntryIcons Pictures;
};

} // namespace sv::test
