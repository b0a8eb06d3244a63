// The device picture's artwork, drawn by the program itself at the pixel
// sizes of its design: the base units of the flagship family (both series)
// and of the Marlix 237 (normal and two-slot), the flagship end piece and
// one picture per module kind. The pictures are drawn once and kept.
#pragma once

#include <QImage>
#include <QString>

namespace devicepicture {

// The picture of an artwork key of the design tables (device_picture_model.h);
// a null image for an unknown key.
QImage artworkImage(const QString& key);

}  // namespace devicepicture
