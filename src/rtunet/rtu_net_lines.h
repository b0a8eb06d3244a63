// The look of the design canvas's import lines, free of the canvas: per
// import whether its line and its arrow show, the line's width and colour
// and whether it lies on top. The canvas draws from this model; the rules
// that change it are the ones of a click on the design tree (which lines
// concern the node, which one is highlighted), of the canvas's reset and of
// showing one device's lines.
#pragma once

#include <QString>
#include <vector>

#include "rtunet/rtu_net_design.h"

namespace rtunet {

constexpr quint32 kLineBlack = 0x00000000;
constexpr quint32 kLineYellow = 0x0000FFFF;  // red 255, green 255, blue 0

struct LineLook {
  bool visible = true;
  int width = 1;
  quint32 colour = kLineBlack;
  bool onTop = false;
  bool arrowVisible = true;
  bool arrowOnTop = false;
  bool highlighted() const { return width == 2 && colour == kLineYellow; }
};

class ImportLines {
 public:
  // The look of import `importNumber`'s line (a plain, shown look for one never set).
  LineLook look(qint16 importNumber) const;

  // Every live import shown plain; removed ones (Status -1) hidden.
  void ResetImportLines(const RtuNetDesign& design);
  // The imports with `device` as source or destination shown plain; every
  // other live import hidden; removed ones left as they are.
  void ShowImpExpLines(const RtuNetDesign& design, qint16 device);
  // What a click on (or the expand of) the tree node with key `nodeKey`
  // shows. Returns the device whose picture's click follows (a device node),
  // else 0.
  qint16 DrawTheLines(const RtuNetDesign& design, const QString& nodeKey);

 private:
  LineLook& at(qint16 importNumber);
  void hideAll(const RtuNetDesign& design);
  std::vector<LineLook> looks_;  // by import number
};

}  // namespace rtunet
