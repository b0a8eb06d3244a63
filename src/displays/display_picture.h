// The pictures of a user display. A display names its pictures by path, and a
// display file comes from anywhere: only a picture that travelled inside the
// display (written to the private folder when it was read) or that the user
// picked in the picture dialog is ever opened, and then through a reader
// bounded in size, so a crafted path or a huge image cannot reach the
// desktop's files or exhaust memory.
#pragma once

#include <QImage>
#include <QString>

class UserDisplayDocument;

namespace displaypicture {

// The largest picture side read, in pixels, and the memory a picture may take.
inline constexpr int kMaxSide = 8192;
inline constexpr int kAllocationLimitMb = 256;

// The picture at `path` when the document may show it and it reads as an
// image within the limits; a null image otherwise (a metafile included).
QImage load(const UserDisplayDocument& doc, const QString& path);

}  // namespace displaypicture
