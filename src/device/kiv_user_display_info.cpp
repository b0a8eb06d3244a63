// KivUserDataRequests: the user display information of a device (which display slots are
// in use, each display's name, point type, menu and tree definitions) and the
// two kind bytes of every point type, kept in ConfigData; for the small
// series the kinds are derived from the user template points.
#include "device/kiv_user_data_requests.h"
#include "dictionary/device_families.h"

#include "device/cls_kiv_request_support.h"
#include "device/display_image_info.h"
#include "device/user_point_definition.h"
#include "dictionary/config_data_store.h"
#include "dictionary/tlp_text.h"
#include "runtime/ansi.h"
#include "runtime/convert.h"
#include "runtime/error.h"
#include "runtime/version_text.h"
#include "dictionary/feature_support.h"
#include "dictionary/user_display_tables.h"
#include "dictionary/user_programs.h"
#include "dictionary/point_type_numbers.h"

#include <QStringList>
#include <algorithm>
#include <array>
#include <optional>
#include "device/device_opcodes.h"

namespace {

constexpr std::uint8_t kKindDisplayHead = 6;
constexpr std::uint8_t kKindDisplaySlots = 7;
constexpr std::uint8_t kKindPointTypeKinds = 11;
constexpr std::uint8_t kNone = 255;
constexpr std::uint8_t kOwnDisplay = 254;
constexpr int kTableSize = 256;
constexpr qint16 kTemplatePointType = 21;
// The parameters of a template point the two point-type kind tables are made of.
constexpr qint16 kTemplateAddressParameter = 1;
constexpr qint16 kTemplatePointTypeParameter = 3;

}  // namespace

std::optional<int> userDisplaySlots(qint16 kivType, const QString& protocolVersion, int userPrograms) {
  switch (kivType) {
    case 2: case 3: case 16: case 18: return 0;
    case 6: case 11: case 15: return 246;
    case 8: return devfamily::atLeast(protocolVersion, devfamily::version::kSavedDisplays233) ? 40 : 0;
    case 10:
      return (devfamily::atLeast(protocolVersion, devfamily::version::kDisplays78_237) ? 78 : 40) +
             (userPrograms >= 7 ? 12 : 0);
    default: return std::nullopt;
  }
}

namespace {

// The template point (point type 21, from 1) of a user point type.
int templatePointOf(int pointType) { return userpoints::templateIndexOf(pointType) + 1; }

std::uint8_t tableByte(qint32 value) {
  if (value < 0 || value > 255) throw rt::Error(rt::kOverflow);
  return static_cast<std::uint8_t>(value);
}

}  // namespace

// The tables the user display information fills, each of a slot or a point
// type; a slot without a display keeps "none" (255) and empty texts.
struct KivUserDataRequests::DisplayTables {
  std::vector<std::uint8_t> kinds = std::vector<std::uint8_t>(kTableSize, kNone);
  std::vector<std::uint8_t> displayPointTypes = std::vector<std::uint8_t>(kTableSize, kNone);
  std::vector<std::uint8_t> pointTypeKinds = std::vector<std::uint8_t>(kTableSize, kNone);
  std::vector<std::uint8_t> pointTypePointTypes = std::vector<std::uint8_t>(kTableSize, kNone);
  QStringList names = QStringList(kTableSize, QString());
  QStringList menus = QStringList(kTableSize, QString());
  QStringList trees = QStringList(kTableSize, QString());
};

void KivUserDataRequests::ReadDisplayKinds(qint16 iKivType, int slotCount, int userPrograms, DisplayTables& t) {
  frame::Buffer tx{}, rx{};
  int rxLen = 0;
  tx[frame::kPosOpcode] = opcode::kUserData;
  tx[frame::kPosData] = kKindDisplaySlots;
  if (send(tx, 1, rx, rxLen) != 0) {
    note(QStringLiteral("Read display info from device FAILED."));
    return;
  }
  // Only the kind bytes the reply holds are taken; the others stay "no display".
  const int end = kivrequest::replyDataEnd(rx, rxLen);
  for (int j = 0; j < slotCount && 7 + j < end; ++j) t.kinds[j] = rx[7 + j];
  if (!devfamily::isMarlix237(iKivType)) return;
  for (int j = 40; j <= 77 && j < slotCount; ++j) {
    // Only a user program's number moves with the extra program slots; a
    // display of the user's own (254) would otherwise pass 255.
    if (t.kinds[j] >= kOwnDisplay) continue;
    const int kind = t.kinds[j] + (userPrograms > 6 ? 1 : 0) + (userPrograms > 7 ? 1 : 0);
    t.kinds[j] = static_cast<std::uint8_t>(std::min(kind, 253));
  }
}

void KivUserDataRequests::ReadDisplayHeads(int slotCount, DisplayTables& t) {
  for (int j = 0; j < slotCount; ++j) {
    if (t.kinds[j] == kNone) continue;
    frame::Buffer htx{}, hrx{};
    int rxLen = 0;
    htx[frame::kPosOpcode] = opcode::kUserData;
    htx[6] = kKindDisplayHead;
    htx[7] = static_cast<std::uint8_t>(j);
    if (send(htx, 6, hrx, rxLen) != 0) {
      note(QStringLiteral("Read display name from device FAILED."));
      continue;
    }
    // Each slot's head starts from zeros: bytes of a longer head read
    // before never pass for this one's.
    const int end = kivrequest::replyDataEnd(hrx, rxLen);
    const int n = std::min<int>(hrx[16], std::max(0, end - 17));
    QByteArray head(kTableSize, '\0');
    std::copy_n(hrx.begin() + 17, n, head.begin());
    t.names[j] = displayNameShown(head);
    int formType = 0, pointType = kNone;
    if (GetDisplayFormType(head, formType, pointType) && formType == 2) {
      t.displayPointTypes[j] = static_cast<std::uint8_t>(pointType);
    }
    QString menu, tree;
    rt::Failure unread;
    if (GetMenuAndTreeDefinition(head, menu, tree, &unread)) {
      t.menus[j] = menu;
      t.trees[j] = tree;
    } else {
      note(QStringLiteral("User display %1 \"%2\" of the device: %3").arg(j + 1).arg(t.names[j], unread.sentence));
    }
  }
}

void KivUserDataRequests::ReadPointTypeKinds_960(std::vector<std::uint8_t>& table) {
  frame::Buffer ktx{}, krx{};
  int rxLen = 0;
  ktx[frame::kPosOpcode] = opcode::kUserData;
  ktx[6] = kKindPointTypeKinds;
  ktx[7] = 0;
  ktx[8] = 240;
  if (send(ktx, 3, krx, rxLen) != 0) {
    note(QStringLiteral("Read point type info from device FAILED."));
    return;
  }
  const int end = kivrequest::replyDataEnd(krx, rxLen);
  const int m = std::min<int>(krx[8], 240);
  for (int i = 0; i < m && 9 + i < end; ++i) table[i] = krx[9 + i];
}

bool KivUserDataRequests::ReadUserDisplayInfo(qint16 iKivType) {
  try {
    ConfigDataStore& d = data();
    const int userPrograms = devfamily::isMarlix237(iKivType) ? device().NumPoints(pointtype::kUserProgram, true) : 0;
    const std::optional<int> slotsFound = userDisplaySlots(iKivType, d.KivProtocolVersion, userPrograms);
    if (!slotsFound) return true;
    const int slotCount = *slotsFound;

    DisplayTables t;
    const bool hasDisplays = devfamily::isFlagship(iKivType) || devfamily::isSmallSeries(iKivType);
    if (slotCount > 0 && hasDisplays) {
      ReadDisplayKinds(iKivType, slotCount, userPrograms, t);
      ReadDisplayHeads(slotCount, t);
      if (devfamily::isMarlix233(iKivType)) {
        ReadPointTypePointType(devfamily::kMarlix233, t.pointTypePointTypes);
        for (int h = 0; h < slotCount; ++h) {
          if (t.kinds[h] < kOwnDisplay && t.displayPointTypes[h] != kNone)
            t.pointTypeKinds[t.displayPointTypes[h]] = t.kinds[h];
        }
      } else if (devfamily::isMarlix237(iKivType)) {
        ReadPointTypePointType(devfamily::kMarlix237, t.pointTypePointTypes);
        ReadPointTypeType(devfamily::kMarlix237, t.pointTypeKinds);
      } else {
        ReadPointTypeKinds_960(t.pointTypeKinds);
      }
    }

    UserDisplayTables& tables = cache<UserDisplayTables>();
    tables.StoreKivDisplayType(t.kinds);
    tables.StoreKivDisplayPointType(t.displayPointTypes);
    tables.StoreKivPointTypeType(t.pointTypeKinds);
    tables.StoreKivPointTypePointType(t.pointTypePointTypes);
    tables.StoreKivDisplayName(t.names);
    tables.StoreKivDisplayMenuDef(t.menus);
    tables.StoreKivDisplayTreeDef(t.trees);
    return true;
  } catch (const rt::Error& e) {
    note(QStringLiteral("clsKIV:ReadUserProgramDisplayInfo Error "), e);
    return false;
  }
}

namespace {

// One parameter of the template point of every user-defined point type that
// has one on the device, in one list request: the list with the values and
// the point type of each entry; false when there is none or the request fails.
bool readTemplateParameter(ConfigSource& kiv, qint16 kivType, qint16 parameter, ParameterList& list,
                           std::vector<int>& pointTypes) {
  const int templates = kiv.NumPoints(kTemplatePointType, true);
  for (int t = 0; t < kTableSize; ++t) {
    const int c = templatePointOf(t);
    if (!FormFuncs::IsUserDefinedPointType(kivType, static_cast<qint16>(t)) || c < 1 || c > templates) continue;
    list.push_back({{kTemplatePointType, static_cast<qint16>(c), parameter}, {}});
    pointTypes.push_back(t);
  }
  return !list.empty() && kiv.ReadValues(list) == 0;
}

}  // namespace

bool KivUserDataRequests::ReadPointTypePointType(qint16 iKivType, std::vector<std::uint8_t>& table) {
  try {
    if (!devfamily::isSmallSeries(iKivType)) return false;
    ParameterList list;
    std::vector<int> pointTypes;
    if (!readTemplateParameter(device(), iKivType, kTemplatePointTypeParameter, list, pointTypes)) return false;
    for (std::size_t i = 0; i < list.size(); ++i) {
      const qint16 v = wholeNumberOf(list[i].value);
      if (v != 0) table[pointTypes[i]] = tableByte(v);
    }
    return true;
  } catch (const rt::Error& e) {
    note(QStringLiteral("ReadPointTypePointType Error "), e);
    return false;
  }
}

bool KivUserDataRequests::ReadPointTypeType(qint16 iKivType, std::vector<std::uint8_t>& table) {
  try {
    const int slotCount = std::min<int>(device().NumPoints(pointtype::kUserProgram, true), 7);
    if (!devfamily::isMarlix237(iKivType)) return false;
    ParameterList list;
    std::vector<int> pointTypes;
    if (!readTemplateParameter(device(), iKivType, kTemplateAddressParameter, list, pointTypes)) return false;
    const UserProgramNames& programs = cache<UserProgramNames>();
    for (std::size_t i = 0; i < list.size(); ++i) {
      const qint64 address = static_cast<qint64>(leadingNumberOf(list[i].value));
      if (const std::optional<int> s = userpoints::programSlotOfAddress_237(address, slotCount)) {
        // A program in slot 0 without a name has no kind of its own to give.
        const int kind = userpoints::addressOwner_237(*s, !programs.UserProgramName(*s).isEmpty());
        if (kind >= 0) table[pointTypes[i]] = static_cast<std::uint8_t>(kind);
      }
    }
    return true;
  } catch (const rt::Error& e) {
    note(QStringLiteral("ReadPointTypeType Error "), e);
    return false;
  }
}
