// The device picture's model: the two base units' design geometry and
// artwork table, the choice of picture, the installed-module discovery of
// the flagship family and of the Marlix 237, and the scaling.
#include "tree/device_picture_model.h"
#include "device/module_types.h"
#include "formkit/write_failure.h"

#include <algorithm>

#include "device/flagship_points.h"
#include "device/kiv_support_230.h"
#include "dictionary/config_data_store.h"
#include "dictionary/config_reply_cache.h"
#include "dictionary/config_source.h"
#include "dictionary/device_families.h"
#include "dictionary/device_identity.h"
#include "dictionary/point_type_numbers.h"
#include "dictionary/tlp_text.h"
#include "runtime/convert.h"
#include "runtime/error.h"
#include "runtime/version_text.h"

namespace devicepicture {

namespace {

// Parameter numbers within a point: this one is read from the communication ports, the next two
// from the slot module points.
constexpr qint16 kCommTypeParameter = 5;
constexpr qint16 kModuleCodeParameter = 0;
constexpr qint16 kModuleDescriptionParameter = 11;
// The configuration reply's slot count of the Marlix 237.
constexpr int kSlotCountByte = 87;
// The I/O position table holds up to 240 places.
constexpr int kLastPosition = 239;

Artwork art(const char* key, const char* tag, int w, int h) {
  return {QString::fromLatin1(key), QString::fromLatin1(tag), QSize(w, h)};
}

// Rectangles are in design units and artwork sizes in pixels. The artwork painter scales these
// same rectangles to place its recesses and ports, so moving one here moves the painted recess and
// the box over it together. The order of every list matters, since slots, hot spots and pictures
// are addressed by index.
TemplateWindow make971() {
  TemplateWindow t;
  t.picDevice = {60, 120, 11295, 5145};
  t.picRightSide = {11400, 120, 855, 5160};
  t.imgDevice = art("device960", "", 1204, 550);
  t.imgDevice2 = art("device960s1", "", 1204, 550);
  t.imgRightSide = art("endpiece960", "", 179, 1088);
  t.imgRightSide2 = art("endpiece960s1", "", 93, 549);
  t.picModule.push_back({510, 90, 600, 1635});
  const double lefts[] = {1515, 2565, 3600, 4635, 5685, 6720, 7755, 8805, 9840};
  const double tops[] = {90, 1770, 3450};
  // Slots run down a column of three before moving right: slot 5 gives column (5 - 1) / 3 = 1 and
  // row (5 - 1) % 3 = 1, so it lies at 2565, 1770. The nine columns hold slots 1 to 27, so
  // kFlagshipSlots must not exceed 28.
  for (int n = 1; n < kFlagshipSlots; ++n) t.picModule.push_back({lefts[(n - 1) / 3], tops[(n - 1) % 3], 600, 1635});
  t.imgHotSpot = {{120, 3660, 345, 675}, {630, 2670, 465, 495}, {120, 4380, 345, 555}, {630, 3690, 465, 465},
                  {660, 4200, 465, 705}};
  // Runs parallel to imgHotSpot: entry i names hot spot i. The two empty ones, 0 and 2, belong to
  // hot spots that ShowDevicePicture_XXX hides.
  t.hotSpotTag = {QString(), QStringLiteral("LOI - Local Port"), QString(), QStringLiteral("Comm 1 - Ethernet Port"),
                  QStringLiteral("Comm 2 - RS232 Port")};
  // picture971 and kCover2 return positions in this list, so a new picture goes at the end;
  // inserting one earlier would shift every later module to the wrong picture.
  t.imgModule = {art("m960_di", "DI", 150, 434),
                 art("m960_do", "DO", 150, 434),
                 art("m960_ai12", "AI-12", 150, 434),
                 art("m960_ao", "AO", 150, 434),
                 art("m960_mvs", "MVS", 150, 434),
                 art("m960_pi", "PI", 150, 434),
                 art("m960_rs232", "RS-232", 150, 426),
                 art("m960_rs485", "RS-485", 150, 426),
                 art("m960_modem", "MODEM", 150, 426),
                 art("m960_hart", "HART", 150, 442),
                 art("m960_rtd", "RTD", 150, 434),
                 art("m960_tc", "T/C", 150, 434),
                 art("m960_acio", "ACIO", 150, 442),
                 art("m960_apm", "APM", 150, 442),
                 art("m960_dorelay", "DO-RELAY", 156, 451),
                 art("m960_cover", "COVER", 131, 375),
                 art("m960_ai16", "AI-16", 150, 434),
                 art("m960_mvsio", "MVS I/O", 150, 434),
                 art("m960_dorelay6", "DO-RELAY 6-Pt", 150, 442),
                 art("m960_cover2", "COVER2", 131, 375),
                 art("m960_tc4", "T/C 4-Pt", 150, 434),
                 art("m960_rtd3", "RTD 3-Pt", 150, 434),
                 art("m960_hart2", "HART-2", 150, 442),
                 art("m960_logger", "Data Logger", 100, 285),
                 art("m960_iec", "IEC62591 Module", 150, 442),
                 art("m960_app485", "APP 485", 150, 426),
                 art("m960_radio", "Network Radio Module", 150, 442)};
  return t;
}

// Holds two layouts in one template: the normal unit and the two-slot unit, which has its own
// source rectangle, CPU place and slot boxes.
TemplateWindow make230() {
  TemplateWindow t;
  t.picDevice = {180, 120, 9000, 5445};
  t.picTwoSlot = {9210, 120, 2346, 5445};
  t.twoSlotCpu = {270, 3480, 1755, 720};
  t.imgDevice = art("device237", "", 1235, 766);
  t.imgTwoSlot = art("device237two", "", 330, 766);
  t.picModule = {{60, 5220, 780, 2250}, {900, 5220, 780, 510}, {1740, 5220, 780, 2065}, {2640, 5220, 780, 2065},
                 {330, 1455, 315, 1155}};
  // Boxes 5 to 11 are the seven I/O slots of the normal unit. The gap between 3480 and 4860
  // straddles the middle of the 9000-wide picture, so the half-width mask of a four-slot unit cuts
  // through no box.
  for (double left : {1410, 2445, 3480, 4860, 5895, 6930, 7965}) t.picModule.push_back({left, 960, 735, 2175});
  // Boxes 12 and 13 are measured on the two-slot picture, not on the normal one. They lend their
  // places to boxes 5 and 6 when that unit is shown.
  t.picModule.push_back({270, 960, 735, 2175});
  t.picModule.push_back({1290, 960, 735, 2175});
  t.imgHotSpot = {{705, 945, 345, 2175}, {1860, 4320, 615, 555}, {5520, 5220, 675, 375},
                  {2760, 4380, 675, 375}, {300, 945, 405, 2175},  {1860, 360, 795, 315}};
  t.hotSpotTag = QStringList(kHotSpots, QString());
  // Indexed by picture230. The two spare entries, 11 and 13, are returned for no module type; they
  // keep the later positions in step with that function's numbers.
  t.imgModule = {art("m237_meterrun", "Meter Run", 108, 313),
                 art("m237_rs232", "RS-232", 150, 454),
                 art("m237_rs485", "RS-485", 150, 454),
                 art("m237_modem", "Modem", 150, 454),
                 art("m237_rtd3", "3-Pt RTD", 150, 454),
                 art("m237_ecm", "Enhanced Comm", 150, 454),
                 art("m237_mvs", "MVS", 150, 454),
                 art("m237_app", "Application", 150, 454),
                 art("m237_aidi8", "8-Pt AI/DI", 150, 454),
                 art("m237_io6", "6-Point IO", 150, 454),
                 art("m237_onboard", "On-Board IO", 79, 191),
                 art("m237_spare11", "", 150, 454),
                 art("m237_auxio", "Aux IO", 45, 147),
                 art("m237_spare13", "", 150, 454),
                 art("m237_dorelay", "6-Pt DO Relay", 150, 454),
                 art("m237_aodo", "6-Pt AO/DO", 150, 454),
                 art("m237_hart", "HART", 150, 454),
                 art("m237_logger", "Data Logger", 130, 394),
                 art("m237_wellhead", "Wellhead/Tank", 150, 454),
                 art("m237_iec", "IEC62591", 150, 455),
                 art("m237_radio", "Network Radio", 300, 909)};
  return t;
}

// The flagship module kind's picture (-1: none), with its replacements.
int picture971(qint16 kind, qint16 smartType, qint16 variant, bool seriesOne) {
  // The returned number is a position in make971's imgModule list. Smart type and variant refine
  // some kinds: kind 106 gives 10 (RTD), but with smart type 28 it gives 21 (RTD 3-Pt). The DO and
  // AI variants count only on a series-one device, the MVS variant on both.
  switch (kind) {
    case 10: return 6;
    case 11: return 7;
    case 12: return 8;
    case 27: return 25;
    case 85: return smartType == 33 ? 22 : 9;
    case 101: return 0;
    case 102:
      if (seriesOne && variant == 0) return 14;
      if (seriesOne && variant == 3) return 18;
      return 1;
    case 103: return seriesOne && variant == 1 ? 16 : 2;
    case 104: return 3;
    case 105: return 5;
    case 106: return smartType == 28 ? 21 : 10;
    case 107: return smartType == 34 ? 20 : 11;
    case 108: return variant == 1 || variant == 2 ? 17 : 4;
    case 140: return 12;
    case 141: return 13;
    case 156: return 23;
    case 173: return 26;
    case 177: return 24;
    default: return -1;
  }
}
// Position of COVER2 in the flagship picture list, shown in series-one slots for which picture971
// has no picture.
constexpr int kCover2 = 19;

// The Marlix 237 module type's picture (-1: none).
int picture230(qint16 type) {
  // The returned number is a position in make230's imgModule list, which is not in the order of
  // the type numbers: type 23 gives 10 (On-Board IO) and type 60 gives 0 (Meter Run).
  switch (type) {
    case 23: return 10;
    case 25: return 9;
    case 26: return 6;
    case 27: return 7;
    case 28: return 4;
    case 29: return 8;
    case 30: return 14;
    case 31: return 15;
    case 33: return 16;
    case 35: return 17;
    case 36: return 19;
    case 37: return 18;
    case 40: return 1;
    case 41: return 2;
    case 42: return 3;
    case 43: return 20;
    case 45: return 5;
    case 50: return 12;
    case 60: return 0;
    default: return -1;
  }
}
// The picture of a slot with no configured module in which the device reports one.
constexpr int kReportedModulePicture = 12;

// Turns a design rectangle into fractions of the picture it lies on, so that it can be placed at
// any size. Height is kept as a ratio to the box's own width, not to the source. Slot 1 of the
// flagship gives LeftFactor 1515 / 11295 = 0.134 and Aspect 1635 / 600 = 2.725. The source must
// have a width and height other than zero, and Picture is left empty.
PictureGeometry geometryOf(const TwipsRect& r, const TwipsRect& source) {
  PictureGeometry g;
  g.Aspect = r.width != 0 ? r.height / r.width : 0;
  g.TopFactor = r.top / source.height;
  g.LeftFactor = r.left / source.width;
  g.WidthFactor = r.width / source.width;
  return g;
}

// The inverse of geometryOf. Height follows from the new width, so a box keeps its shape; it also
// keeps its place against the recess only while w and h keep the source's proportions, which
// ResizeDevicePicture ensures by deriving w from h.
TwipsRect placed(const PictureGeometry& g, double w, double h) {
  TwipsRect r;
  r.left = w * g.LeftFactor;
  r.top = h * g.TopFactor;
  r.width = w * g.WidthFactor;
  r.height = r.width * g.Aspect;
  return r;
}

// Takes the number at the start of the row's text, since ReadValues delivers values as text, and
// narrows it to 16 bits.
qint16 valueOf(const ParameterEntry& row) { return static_cast<qint16>(leadingNumberOf(row.value)); }

// The end piece after the last rack in use, and the mask over what lies beyond it.
void placeEndPiece(DevicePictureState& s) {
  // The last slot is held within the boxes that exist. There must be at least one box, so
  // s.modules is filled before this function is called.
  const auto last = static_cast<size_t>(std::clamp<int>(s.mLastSlot, 0, static_cast<int>(s.modules.size()) - 1));
  s.rightSide.top = s.device.top;
  // The gap of 120 is a fixed distance that does not shrink with the picture. At design size with
  // last slot 9, the end piece starts at 3600 + 600 + 120 = 4320. Its width and height must be set
  // beforehand, because the mask below is derived from them.
  s.rightSide.left = s.modules[last].left + s.modules[0].width + 120;
  s.rightSideVisible = true;
  // A full device width is more than enough to cover the rest of the picture, wherever the last
  // rack ends.
  s.mask = {s.rightSide.right(), s.rightSide.top, s.device.width, s.rightSide.height};
  s.maskVisible = true;
}

// The Marlix 237's mask: over the right half of a four-slot unit, right of
// any other but the eight-slot one.
void placeMask230(DevicePictureState& s, double windowWidth) {
  // mFourSlotCount is 2 for eight slots, 1 for four, and 0 for two slots or a count that is
  // neither. The eight-slot unit fills the whole picture, so nothing is masked.
  if (s.mFourSlotCount == 2) {
    s.maskVisible = false;
    return;
  }
  s.maskVisible = true;
  if (s.mFourSlotCount == 1) {
    // At design size the mask runs from 4500 to 9000, which covers boxes 8 to 11 and leaves 4 to 7
    // in view.
    s.mask = {s.device.left + s.device.width / 2, s.device.top, s.device.width / 2, s.device.height};
  } else {
    const double left = s.device.left + s.device.width;
    // A picture wider than the window would give a negative width, so the mask then gets width
    // zero.
    s.mask = {left, s.device.top, std::max(0.0, windowWidth - left), s.device.height};
  }
}

}  // namespace

// Built at the first call and kept until the program ends. Callers may therefore hold references
// and pointers into it, as the artwork lookup does.
const TemplateWindow& frmMain_971() {
  static const TemplateWindow t = make971();
  return t;
}

const TemplateWindow& frmMain_230() {
  static const TemplateWindow t = make230();
  return t;
}

// Gathers each slot's kind from several sources in turn, later ones filling gaps or overriding
// earlier ones: I/O positions, communication ports, then smart module codes. Variants are read
// last because they depend on the final kinds. A failed read is reported and the slots keep what
// was known before it. The state's per-box lists must already have their full size.
void FindInstalledModules_971(DevicePictureState& s, qint16 kivType, ConfigSource& config, ConfigDataStore& data,
                              ModuleSlotTable& table) {
  const TemplateWindow& t = frmMain_971();
  // The whole table starts afresh, so nothing from an earlier discovery survives in a slot that is
  // now empty.
  for (ModuleSlot& slot : table) slot = ModuleSlot{};
  std::array<qint16, kFlagshipSlots> kind{}, position{}, variant{};
  const DeviceIdentity* identity = data.as<DeviceIdentity>();
  const bool seriesOne = identity && identity->KivSeries() == 1;
  const QString version = data.KivProtocolVersion;

  // Racks: the expansion boards the device has in use, each two columns.
  int racks = 1;
  // A device without backplane points keeps the single rack assumed above. With them, the count
  // restarts from zero and only boards reported in use are added.
  if (config.NumPoints(pointtype::kBackplane960, true) != 0) {
    ParameterList rows;
    const qint16 parameter = seriesOne ? 1 : 6;
    for (qint16 board = 2; board <= 5; ++board) rows.push_back({{pointtype::kBackplane960, board, parameter}, {}});
    if (FormFuncs::tellReadFailure(config.ReadValues(rows)) == 0) {
      racks = 0;
      for (const ParameterEntry& row : rows) {
        const qint16 v = valueOf(row);
        // Series-one devices are read through another parameter, in which 0 counts as in use as
        // well as 1; on the others only 1 does.
        if (v == 1 || (seriesOne && v == 0)) ++racks;
      }
    } else {
      // With no racks the last slot becomes 3, so the picture ends after the column next to the
      // CPU.
      racks = 0;
      s.discoveryNote = QStringLiteral("The expansion racks could not be read: the picture shows the base unit only.");
    }
  }
  // Three slots stand beside the CPU and each rack adds two columns of three: one rack gives slot
  // 9, two give 15, and all four boards give 27.
  s.mLastSlot = static_cast<qint16>(6 * racks + 3);

  // The first I/O position of each module gives its slot's kind.
  const ConfigReplyCache* cache = data.as<ConfigReplyCache>();
  const int perModule = FormFuncs::GetPointsPerModule(&data);
  // A points-per-module of zero would stop the loop below from advancing and would divide by zero,
  // so it is refused here.
  if (cache && perModule > 0) {
    for (int p = 0; p <= kLastPosition; p += perModule) {
      const int slot = p / perModule;
      const std::uint8_t type = cache->PointTypePosition(p);
      // The positions can reach past the last slot: with 8 points per module, position 48 is slot
      // 6 but position 232 is slot 29. Those beyond the arrays are dropped, and type 0 leaves the
      // slot empty.
      if (type > 0 && slot < kFlagshipSlots) {
        kind[static_cast<size_t>(slot)] = type;
        position[static_cast<size_t>(slot)] = static_cast<qint16>(p);
      }
    }
  }

  // The communication table next to the base unit: their port's module type.
  ParameterList comm;
  // Only slots 1 to 3 are asked, and only those for which the I/O positions gave no type. Slot 1
  // corresponds to port point 4, slot 3 to point 6.
  for (qint16 slot = 1; slot <= 3; ++slot)
    if (kind[static_cast<size_t>(slot)] == 0) comm.push_back({{pointtype::kCommPort960, static_cast<qint16>(slot + 3), kCommTypeParameter}, {}});
  // The rows hold only the slots that were asked, so the slot is recovered from the point number:
  // point 5 minus 3 is slot 2.
  if (!comm.empty() && FormFuncs::tellReadFailure(config.ReadValues(comm)) == 0)
    for (const ParameterEntry& row : comm) kind[static_cast<size_t>(row.key.PointNumber - 3)] = valueOf(row);

  // The smart modules: each slot's module code and description.
  const bool smart = (devfamily::isKiv960(kivType) && rt::versionAtLeast(version, version::kSmartModules960)) ||
                     devfamily::isKiv960L(kivType) || devfamily::isPv4400(kivType);
  // The module codes and names are asked only of devices that pass this test. On the others
  // moduleType stays as the reset left it, and the picture rests on the I/O and communication
  // types alone.
  if (smart) {
    ParameterList codes, names;
    for (qint16 slot = 1; slot <= s.mLastSlot; ++slot) {
      codes.push_back({{pointtype::kSlotModule960, slot, kModuleCodeParameter}, {}});
      names.push_back({{pointtype::kSlotModule960, slot, kModuleDescriptionParameter}, {}});
    }
    // A device answered the codes when it was identified: they are not asked again.
    const FlagshipPointMap* identified = config.as<FlagshipPointMap>();
    std::vector<qint16> known;
    // Each code is recorded in the table, but only an application module replaces the kind found
    // so far; for other codes the kind from the I/O positions or ports stays.
    const auto takeCode = [&](size_t slot, qint16 code) {
      table[slot].moduleType = code;
      if (code == moduletype::kApplication) kind[slot] = moduletype::kApplication;
    };
    if (identified && identified->IdentifiedModuleCodes(s.mLastSlot, known)) {
      // The known codes start at slot 1, so element 0 belongs to slot 1.
      for (size_t k = 0; k < known.size(); ++k) takeCode(k + 1, known[k]);
    } else if (FormFuncs::tellReadFailure(config.ReadValues(codes)) == 0) {
      for (const ParameterEntry& row : codes) takeCode(static_cast<size_t>(row.key.PointNumber), valueOf(row));
    }
    // Names are read separately from the codes, so that failure of one read does not lose the
    // other.
    if (FormFuncs::tellReadFailure(config.ReadValues(names)) == 0)
      for (const ParameterEntry& row : names)
        table[static_cast<size_t>(row.key.PointNumber)].moduleName = displayText(nullptr, row).trimmed();
  }

  // The variants of the MVS, DO and AI modules, read at each module's first point.
  const bool mvsVariant = (devfamily::isPv4400(kivType) && rt::versionAtLeast(version, version::kMvsVariantPv4400)) ||
                          (devfamily::isKiv960(kivType) && rt::versionAtLeast(version, version::kSmartModules960)) ||
                          devfamily::isKiv960L(kivType);
  // Only some modules have a variant to read, so variantSlot records, row by row, which slot each
  // request belongs to. Both lists must grow together.
  ParameterList variants;
  std::vector<size_t> variantSlot;
  for (size_t k = 1; k < kFlagshipSlots; ++k) {
    // Minus one means that this slot has no variant. The three tests concern different kinds, so
    // at most one of them sets a parameter.
    qint16 parameter = -1;
    if (kind[k] == 108 && mvsVariant) parameter = 65;
    if (seriesOne && kind[k] == 102) parameter = devfamily::isKiv960(kivType) ? 25 : 26;
    if (seriesOne && kind[k] == 103) parameter = 38;
    if (parameter < 0) continue;
    // A module whose first place holds no point of its type has no variant to read.
    const qint16 logical = config.LogicalPointNumber(kind[k], position[k]);
    if (logical <= 0) continue;
    variants.push_back({{kind[k], logical, parameter}, {}});
    variantSlot.push_back(k);
  }
  // Values are matched to slots by row index, not by point number: if rows 0 and 1 were asked for
  // slots 4 and 9, their values go to variant[4] and variant[9]. Slots not read keep variant 0.
  if (!variants.empty() && FormFuncs::tellReadFailure(config.ReadValues(variants)) == 0)
    for (size_t r = 0; r < variants.size(); ++r) variant[variantSlot[r]] = valueOf(variants[r]);

  // The point map may be offered by the configuration source or by the data store; the source
  // comes first. With neither, the smart type is 0 and picture971 picks the plain picture.
  FlagshipPointMap* modules = config.as<FlagshipPointMap>();
  if (!modules) modules = data.as<FlagshipPointMap>();
  for (size_t k = 1; k < kFlagshipSlots; ++k) {
    table[k].SlotModuleType = kind[k];
    // SmartModuleType960 is asked with slots counted from zero, while k counts from 1 because box
    // 0 is the CPU.
    const qint16 smartType = modules ? modules->SmartModuleType960(static_cast<qint16>(k - 1)) : 0;
    int index = picture971(kind[k], smartType, variant[k], seriesOne);
    // On series one a slot without a picture shows a cover; on other devices its box is hidden.
    // The loop also handles slots after mLastSlot, which the end piece and mask then cover.
    if (index < 0 && seriesOne) index = kCover2;
    if (index >= 0) {
      s.mModulePictures[k].Picture = t.imgModule[static_cast<size_t>(index)].key;
      s.moduleTag[static_cast<qsizetype>(k)] = t.imgModule[static_cast<size_t>(index)].tag;
      s.moduleVisible[k] = true;
    } else {
      s.moduleTag[static_cast<qsizetype>(k)].clear();
      s.moduleVisible[k] = false;
    }
  }
}

// Unlike the flagship discovery, this one asks the device nothing and does not clear the table: it
// works from the module types already in it. The state's boxes, module tags and hot spot tags must
// have been sized before the call.
void FindInstalledModules_230(DevicePictureState& s, const QString& protocolVersion, ModuleSlotTable& table,
                              int count) {
  const TemplateWindow& t = frmMain_230();
  // Only the positions the picture has a box for, and the table a record for.
  const int n = std::min({count, static_cast<int>(s.mModulePictures.size()), kModuleSlotCount});
  for (int i = 0; i < n; ++i) {
    ModuleSlot& slot = table[static_cast<size_t>(i)];
    // Both types are copied first, because the version check below may zero them in the record
    // while the choice of picture further down still tests these copies.
    const qint16 type = slot.moduleType;
    const qint16 actual = slot.ActualModuleType;
    const QString name = KivSupport_230::GetModuleTypeName(type, false);
    int index = picture230(type);
    // Up to this protocol version a network module is not accepted: its record is cleared and it
    // gets no picture.
    if (rt::compareVersionText(protocolVersion, version::kLastWithoutNetworkModule) <= 0 && type == moduletype::kNetwork) {
      slot.moduleType = 0;
      slot.ActualModuleType = 0;
      index = -1;
    }
    slot.SlotModuleType = slot.moduleType;
    const auto box = static_cast<size_t>(i);
    s.moduleVisible[box] = true;
    // The configured type decides the picture and name. Only when nothing is configured but the
    // device reports a module does the other branch show the common picture with the reported
    // module's name.
    if (type != 0 || actual == 0) {
      if (index >= 0) s.mModulePictures[box].Picture = t.imgModule[static_cast<size_t>(index)].key;
      s.moduleTag[i] = name;
    } else {
      s.mModulePictures[box].Picture = t.imgModule[kReportedModulePicture].key;
      s.moduleTag[i] = KivSupport_230::GetModuleTypeName(actual, false);
    }
    // Box 1 is hidden later; its name serves as the text of the sensor hot spot. Any name
    // containing "Not", in either case, becomes the fixed message.
    if (i == 1)
      s.hotSpotTag[1] = name.contains(QLatin1String("Not"), Qt::CaseInsensitive)
                            ? QStringLiteral("Integral Sensor Not Installed")
                            : name;
  }
  // These texts are set after the loop because hot spot 4 repeats the tag of box 4, the on-board
  // I/O, which the loop has just filled in.
  s.hotSpotTag[0] = QStringLiteral("CPU");
  s.hotSpotTag[3] = QStringLiteral("LCD Controller");
  s.hotSpotTag[4] = s.moduleTag.size() > 4 ? s.moduleTag[4] : QString();
  s.hotSpotTag[5] = QStringLiteral("LOI Comm Port");
}

// Builds the state in a fixed order: choose the picture, size the lists, discover the modules,
// compute geometry, decide visibility, then place everything. For a device of neither family it
// returns early with built unset, and ResizeDevicePicture then refuses the state.
DevicePictureState ShowDevicePicture_XXX(qint16 kivType, ConfigSource& config, ConfigDataStore& data,
                                         ModuleSlotTable& table, double windowWidth) {
  DevicePictureState s;
  s.kivType = kivType;
  s.family960 = devfamily::isFlagship(kivType);
  if (!s.family960 && !devfamily::isMarlix237(kivType)) return s;
  const ConfigReplyCache* cache = data.as<ConfigReplyCache>();
  bool twoSlot = false;
  if (s.family960) {
    const DeviceIdentity* identity = data.as<DeviceIdentity>();
    s.seriesOne = identity && identity->KivSeries() == 1;
  } else {
    // Without a cached configuration the count is 0: the normal picture is used and only the area
    // to its right is masked.
    s.mSlotCount = cache ? cache->KivConfig(kSlotCountByte) : 0;
    twoSlot = s.mSlotCount == 2;
    if (s.mSlotCount == 4) s.mFourSlotCount = 1;
    if (s.mSlotCount == 8) s.mFourSlotCount = 2;
  }
  const TemplateWindow& t = s.family960 ? frmMain_971() : frmMain_230();
  // All fractions are taken against this rectangle, so it must be the one that belongs to the
  // chosen picture.
  const TwipsRect source = twoSlot ? t.picTwoSlot : t.picDevice;
  s.device = {0, 0, source.width, source.height};
  const Artwork& picture = s.family960 ? (s.seriesOne ? t.imgDevice2 : t.imgDevice) : (twoSlot ? t.imgTwoSlot : t.imgDevice);
  s.mDevicePicture = picture.key;
  s.mDeviceAspect = source.height / source.width;
  if (s.family960) {
    s.rightSide = {0, 0, t.picRightSide.width, t.picRightSide.height};
    const Artwork& end = s.seriesOne ? t.imgRightSide2 : t.imgRightSide;
    s.mRightSidePicture = end.key;
    // The end piece takes its proportions from the artwork's pixels, not from its design
    // rectangle, and the conversion to double avoids an integer division: 1088 / 179 is 6.08, not
    // 6.
    s.mRightSideAspect = double(end.pixels.height()) / end.pixels.width();
    s.mRightSideWidthFactor = t.picRightSide.width / t.picDevice.width;
  }
  const size_t boxes = t.picModule.size();
  // The discovery functions write to these lists by index and do not enlarge them, so they are
  // sized here first.
  s.mModulePictures.assign(boxes, PictureGeometry{});
  s.moduleTag = QStringList(static_cast<qsizetype>(boxes), QString());
  s.moduleVisible.assign(boxes, false);
  s.hotSpotTag = t.hotSpotTag;
  s.hotSpotVisible.assign(t.imgHotSpot.size(), true);

  if (s.family960)
    FindInstalledModules_971(s, kivType, config, data, table);
  else
    FindInstalledModules_230(s, data.KivProtocolVersion, table, config.NumPoints(pointtype::kModule, true));

  for (size_t i = 0; i < boxes; ++i) {
    TwipsRect r = t.picModule[i];
    // The two-slot unit holds its two I/O modules in the places of its own picture.
    if (twoSlot && (i == 5 || i == 6)) r = t.picModule[i + 7];
    // The two-slot unit uses only boxes 5 and 6 for its I/O slots; the discovery may have marked
    // later ones visible.
    if (twoSlot && i >= 7) s.moduleVisible[i] = false;
    // geometryOf returns a fresh record with an empty Picture, so the key chosen by the discovery
    // is saved and put back.
    const QString keep = s.mModulePictures[i].Picture;
    s.mModulePictures[i] = geometryOf(r, source);
    s.mModulePictures[i].Picture = keep;
  }
  s.mHotSpotGeometry.clear();
  for (const TwipsRect& r : t.imgHotSpot) s.mHotSpotGeometry.push_back(geometryOf(r, source));
  // The two-slot unit's CPU is its own picture's, not the base unit's place of it.
  if (twoSlot && !s.mHotSpotGeometry.empty()) s.mHotSpotGeometry[0] = geometryOf(t.twoSlotCpu, source);

  if (s.family960) {
    // The painted CPU already fills box 0, and the discovery starts at slot 1, so this box never
    // shows a module.
    s.moduleVisible[0] = false;
    s.hotSpotVisible[0] = false;
    s.hotSpotVisible[2] = false;
  } else {
    // Boxes 0 to 3 lie along the lower edge of the unit and are never drawn as modules, whatever
    // the discovery set.
    for (size_t i = 0; i < 4 && i < boxes; ++i) s.moduleVisible[i] = false;
    s.hotSpotVisible[2] = false;
    if (boxes > 4 && s.moduleTag[4].contains(QLatin1String("No IO"), Qt::CaseInsensitive)) s.moduleVisible[4] = false;
    if (s.mSlotCount == 2) {
      s.hotSpotVisible[1] = false;
      s.hotSpotVisible[5] = false;
    }
    s.rightSideVisible = false;
  }
  s.panelVisible = !s.family960;
  // Must be set before the resize below, which does nothing on a state that is not built.
  s.built = true;
  // Everything at the design size; the flagship picture then takes its first height.
  s.modules.assign(boxes, {});
  s.hotSpots.assign(s.mHotSpotGeometry.size(), {});
  const double w = s.device.width, h = s.device.height;
  for (size_t i = 0; i < boxes; ++i) s.modules[i] = placed(s.mModulePictures[i], w, h);
  for (size_t j = 0; j < s.hotSpots.size(); ++j) s.hotSpots[j] = placed(s.mHotSpotGeometry[j], w, h);
  if (s.family960) {
    // The end piece is first laid out at design size. If the resize then refuses because the width
    // would be too small, this layout remains valid.
    s.rightSide.height = s.device.height;
    placeEndPiece(s);
    ResizeDevicePicture(s, kFlagshipHeight, windowWidth);
  } else {
    placeMask230(s, windowWidth);
  }
  s.panelTop = s.device.bottom();
  return s;
}

// The height leads and the width follows from the picture's proportions: a flagship height of 4000
// gives 4000 × 11295 / 5145, about 8781. It returns false, leaving the state unchanged, when the
// picture is not built or would be narrower than its minimum.
bool ResizeDevicePicture(DevicePictureState& s, double h, double windowWidth) {
  if (!s.built || s.mDeviceAspect <= 0) return false;
  const double w = h / s.mDeviceAspect;
  const double height = w * s.mDeviceAspect;
  const double minimum =
      devfamily::isMarlix237(s.kivType) && s.mSlotCount == 2 ? kMinimumWidthTwoSlot : kMinimumWidth;
  if (w < minimum) return false;
  s.device.width = w;
  s.device.height = height;
  for (size_t i = 0; i < s.modules.size() && i < s.mModulePictures.size(); ++i)
    s.modules[i] = placed(s.mModulePictures[i], w, height);
  if (s.family960) {
    // The size of the end piece comes before its placing, because placeEndPiece derives the mask
    // from it; the module boxes were moved above for the same reason.
    s.rightSide.width = w * s.mRightSideWidthFactor;
    s.rightSide.height = s.rightSide.width * s.mRightSideAspect;
    placeEndPiece(s);
  } else {
    placeMask230(s, windowWidth);
  }
  for (size_t j = 0; j < s.hotSpots.size() && j < s.mHotSpotGeometry.size(); ++j)
    s.hotSpots[j] = placed(s.mHotSpotGeometry[j], w, height);
  s.panelTop = s.device.bottom();
  return true;
}

// Bit n of the configuration chooses between the two names of channel n. With the value 5, bits 0
// and 2 are set, so channel 0 is DI-1 and channel 2 is DO-1, while channel 1 stays AI-2. A set bit
// 3 gives an empty name, as does a channel outside 0 to 5.
QString sixPointChannelName(qint32 channelConfig, int channel) {
  static const char* const kClear[] = {"AI-1", "AI-2", "AO-1", "DO-2", "PI-1", "PI-2"};
  static const char* const kSet[] = {"DI-1", "DI-2", "DO-1", "", "DI-3", "DI-4"};
  if (channel < 0 || channel > 5) return {};
  const bool set = (static_cast<quint32>(channelConfig) >> channel) & 1U;
  return QString::fromLatin1(set ? kSet[channel] : kClear[channel]);
}

// Keeps the splitter between 1000 and half the window: in a window 12000 wide, 500 becomes 1000,
// 7000 becomes 6000, and 3000 stays.
double splitterLeft(double wanted, double windowWidth) {
  if (wanted < 1000) return 1000;
  if (wanted > windowWidth / 2) return windowWidth / 2;
  return wanted;
}

}  // namespace devicepicture
