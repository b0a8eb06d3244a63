// A device type tested by its number in the other shapes (lines 4 to 12),
// and the tests the family table allows (from line 14 on).
void breaches(ViewAccess* view, int kivType) {
  switch (kivType) { case 6: return;
    case 8: break;
  }
  switch (view ? view->KivType() : 0) {
    case 10: return;
  }
  if (kivType >= 16 && kivType <= 18) return;
  const qint16 type = view->KivType(); if (type == 8) return;
  if (type != 4) return;
}
void allowed(ViewAccess* view, int kivType, int pointType) {
  switch (pointType) {
    case 6: return;
  }
  const qint16 type = view->KivType();
  if (devfamily::isMarlix233(type) || pointType == 8) return;
  if (pointType >= 16 && pointType <= 18) return;
}
void later(int type) {
  if (type == 8) return;
}
