#pragma once

#include <QIcon>

namespace sv {

class TSharedImages;
class TVirtualImageList;

// The shared command list of a tool-bar size option (0 small, 1 medium, 2 large), in normal or disabled
// colouring; none for any other value.
const TVirtualImageList* CommandIconList(const TSharedImages& images, int size, bool disabled);

// Command image `index` as an icon: drawn from the shared list of the size asked for, and from its disabled
// twin for a disabled button or item. It is drawn when shown, so a change of theme reaches it; the images
// must outlive the icon.
QIcon CommandIcon(const TSharedImages& images, int index);

} // namespace sv
