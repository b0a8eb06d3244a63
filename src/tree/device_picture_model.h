// The device picture beside the configuration tree, as a model without
// widgets: the design geometry of the two base units (the flagship family's
// rack and the Marlix 237), the choice of picture by device type, series and
// slot count, the relative geometry of every module box and hot spot, the
// installed-module discovery that says which module sits in which slot, and
// the scaling of the whole picture to a new height. All lengths are twips;
// the pane that draws the picture turns them into pixels.
#pragma once

#include <QSize>
#include <QString>
#include <QStringList>
#include <vector>

#include "views/views.h"

class ConfigSource;
class ConfigDataStore;

namespace devicepicture {

struct TwipsRect {
  double left = 0, top = 0, width = 0, height = 0;
  double right() const { return left + width; }
  double bottom() const { return top + height; }
};

// One element drawn over the device picture: the picture painted into its
// box (empty: none) and its design geometry as fractions of the design size
// of the device picture box, so that it keeps its place at any scale.
struct PictureGeometry {
  QString Picture;
  double Aspect = 0;
  double LeftFactor = 0;
  double TopFactor = 0;
  double WidthFactor = 0;
};

// A piece of artwork: its key (device_artwork.h draws it), the name a module
// box takes from it and its size in pixels.
struct Artwork {
  QString key;
  QString tag;
  QSize pixels;
};

// The design window of a base unit: the size sources of the device picture
// (and of the end piece or two-slot picture), the module boxes and hot spots
// with their tool-tip texts, and the pictures.
struct TemplateWindow {
  TwipsRect picDevice;
  TwipsRect picRightSide;  // flagship family
  TwipsRect picTwoSlot;    // Marlix 237
  std::vector<TwipsRect> picModule;
  std::vector<TwipsRect> imgHotSpot;
  // The two-slot Marlix 237's CPU, on the band under its two slots.
  TwipsRect twoSlotCpu;
  QStringList hotSpotTag;
  Artwork imgDevice, imgDevice2, imgRightSide, imgRightSide2, imgTwoSlot;
  std::vector<Artwork> imgModule;
};
const TemplateWindow& frmMain_971();
const TemplateWindow& frmMain_230();

// The module boxes and hot spots the pane has, the most either base unit uses.
constexpr int kModuleBoxes = 28;
constexpr int kHotSpots = 6;
// The flagship family's table: 0 is the base unit's, 1 to 27 hold modules.
constexpr int kFlagshipSlots = 28;

// The window's variables of the picture, as the build leaves them and the
// scaling and the pane read them.
struct DevicePictureState {
  bool built = false;
  qint16 kivType = 0;
  bool family960 = false;
  bool seriesOne = false;
  QString mDevicePicture;
  double mDeviceAspect = 0;
  QString mRightSidePicture;
  double mRightSideAspect = 0;
  double mRightSideWidthFactor = 0;
  std::vector<PictureGeometry> mModulePictures;
  std::vector<PictureGeometry> mHotSpotGeometry;
  qint16 mSlotCount = 0;
  qint16 mFourSlotCount = 0;
  qint16 mLastSlot = 3;
  // Each module box's name (its tool tip) and whether it shows.
  QStringList moduleTag;
  std::vector<bool> moduleVisible;
  QStringList hotSpotTag;
  std::vector<bool> hotSpotVisible;
  bool rightSideVisible = false;
  bool maskVisible = false;
  bool panelVisible = false;
  // Where everything lies now (twips; module boxes and hot spots inside the device picture).
  TwipsRect device, rightSide, mask;
  std::vector<TwipsRect> modules, hotSpots;
  // The module panel's top: under the device picture.
  double panelTop = 0;
  // A read the discovery could not make, for the status line (empty: none).
  QString discoveryNote;
};

// The protocol versions the discovery's reads depend on.
namespace version {
inline const QString kSmartModules960 = QStringLiteral("2.02");   // Kiv960: point type 139
inline const QString kMvsVariantPv4400 = QStringLiteral("2.00");  // PV4400: the MVS module's variant
// Up to this version a Marlix 237 has no network radio module.
inline const QString kLastWithoutNetworkModule = QStringLiteral("1.50");
}  // namespace version

// The initial height of a flagship picture, and the drag's minimum widths.
constexpr double kFlagshipHeight = 5445;
constexpr double kMinimumWidth = 4000;
constexpr double kMinimumWidthTwoSlot = 1000;

// Builds the picture of a view of device type 6, 11, 15 or 10 (any other
// type: `built` stays false): chooses the picture, runs the discovery over
// `table` (the view's module table) and lays out boxes, hot spots, end piece
// and mask for a window `windowWidth` twips wide. The flagship picture then
// takes its first height (ResizeDevicePicture with kFlagshipHeight).
DevicePictureState ShowDevicePicture_XXX(qint16 kivType, ConfigSource& config, ConfigDataStore& data,
                                         ModuleSlotTable& table, double windowWidth);

// Scales the picture to height `h`, keeping its aspect and the place of
// everything on it; false, and nothing changed, when it would be narrower
// than the minimum width or no picture is built.
bool ResizeDevicePicture(DevicePictureState& s, double h, double windowWidth);

// The discovery on its own. The flagship family's reads come from the
// view's own source and data; the Marlix 237's from the records its module
// tree filled (`count` of them).
void FindInstalledModules_971(DevicePictureState& s, qint16 kivType, ConfigSource& config, ConfigDataStore& data,
                              ModuleSlotTable& table);
void FindInstalledModules_230(DevicePictureState& s, const QString& protocolVersion, ModuleSlotTable& table,
                              int count);

// The name of channel `channel` of a six-point I/O module (types 23 and 25)
// whose channel configuration is `channelConfig`: bit c selects channel c's
// other kind. The empty text for channel 3 with its bit set and outside 0 to 5.
QString sixPointChannelName(qint32 channelConfig, int channel);

// The splitter's new place: at least 1000 twips, at most half the window.
double splitterLeft(double wanted, double windowWidth);

}  // namespace devicepicture
