// The RTU network design's artwork, painted by the program itself: the three
// device pictures of the canvas (a Marlix 237, a two-slot Marlix 237 and a
// flagship unit, each with its radio antenna), the four arrow heads of the
// import lines, the two magnifiers of the zoom and the icons of the design
// tree under their keys ("I" and the number). Each is drawn once and kept.
#pragma once

#include <QIcon>
#include <QImage>
#include <vector>

namespace rtunet {

// Device picture 1 (163 x 206 pixels), 2 (332 x 206) or 3 (267 x 275); a
// null image for another index.
QImage devicePictureImage(int index);
// The arrow head of direction 0 (up), 2 (right), 4 (down) or 6 (left), 11 x 11 pixels.
QImage arrowImage(int direction);
// The zoom's magnifiers, 17 x 17 pixels: with a plus (in) or a minus.
QImage magnifierImage(bool in);
// The design tree's icon of that number (the six pictures 964 to 969 and the
// point types' bitmaps 149 to 192); a null icon for a number that is none.
QIcon treeIcon(int number);
// The numbers of the design tree's image list, in the list's order.
const std::vector<int>& treeIconNumbers();

}  // namespace rtunet
