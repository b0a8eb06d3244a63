// The "Modules" branch of a type 10 device: one node per module slot with
// its "Module Information" node and one node per channel, keyed by the point
// type's prefix, the channel's logical point number, "M" and the slot (from
// 1). The same pass fills the window's module slot table, which the device
// picture, the module panel and the application branches read, and hangs
// under every application module the branch of the application it runs.
#include "tree/frm_config_tree.h"
#include "device/module_types.h"
#include "dictionary/point_type_numbers.h"
#include "formkit/write_failure.h"

#include <algorithm>
#include <map>
#include <vector>

#include "device/kiv_support_230.h"
#include "dictionary/config_data_store.h"
#include "dictionary/config_source.h"
#include "dictionary/device_families.h"
#include "runtime/convert.h"
#include "runtime/error.h"
#include "runtime/version_text.h"
#include "views/views.h"

#include "tree/device_picture_model.h"
#include "tree/tree_parts_p.h"

using namespace configtree;

namespace {

constexpr qint16 kModuleTypeParameter = 0;
constexpr qint16 kChannelConfigParameter = 11;
constexpr qint16 kSlotListParameter = 2;
// The module that lists the commissioned devices of its wireless network under its node.
// An application module's application (its sub-type) and, from protocol
// version "1.20", the application's name.
constexpr qint16 kApplicationParameter = 16;
constexpr qint16 kApplicationNameParameter = 30;
const QString kApplicationNames237 = QStringLiteral("1.20");
// Up to this protocol version a network module (type 43) in a slot is not
// yet served: the slot shows as empty.
const QString kLastVersionWithoutNetworkModule = QStringLiteral("1.50");
// The slot of the LCD, which gets no module node.
constexpr int kDisplaySlot = 3;

// Point types of the channels.
constexpr qint16 kNoPoint = 0;
constexpr qint16 kDiscreteInput = 1;
constexpr qint16 kDiscreteOutput = 2;
constexpr qint16 kAnalogInput = 3;
constexpr qint16 kAnalogOutput = 4;
constexpr qint16 kPulseInput = 5;
constexpr qint16 kCommPort = 14;


int moduleImage(qint16 moduleType) {
  switch (moduleType) {
    case 0: return 188;
    case 16: return 189;
    case 18: case 19: return 190;
    case 20: return 187;
    case 23: case 24: case 25: case 28: case 29: case 30: case 31: case 33: case 35: case 36: case 37: case 43:
    case 60:
      return 150;
    case 26: return 180;
    case 27: return 185;
    case 40: case 41: case 45: return 166;
    default: return 184;
  }
}

int channelImage(qint16 pointType) {
  switch (pointType) {
    case kAnalogInput: return 151;
    case kAnalogOutput: return 152;
    case kDiscreteInput: return 153;
    case kDiscreteOutput: return 154;
    case kPulseInput: return 181;
    case pointtype::kHart: return 179;
    case pointtype::kSensor: return 180;
    case kCommPort: return 166;
    default: return 188;
  }
}

bool bitSet(qint32 value, int bit) { return (static_cast<quint32>(value) >> bit) & 1U; }

qint16 pointTypeOfLabel(const QString& label) {
  static const std::map<QString, qint16> kLabels{{QStringLiteral("DI"), kDiscreteInput},
                                                 {QStringLiteral("DO"), kDiscreteOutput},
                                                 {QStringLiteral("AI"), kAnalogInput},
                                                 {QStringLiteral("AO"), kAnalogOutput},
                                                 {QStringLiteral("PI"), kPulseInput}};
  const auto it = kLabels.find(label);
  return it == kLabels.end() ? qint16(-1) : it->second;
}

}  // namespace

int frmConfigTree::FillModuleSlots(clsView& view, ConfigSource& config, const QString& protocolVersion) {
  const int slotCount = std::min<int>(config.NumPoints(pointtype::kModule, true), kModuleSlotCount);
  if (slotCount <= 0) return 0;
  // Parameter `parameter` of every slot point; false when the read failed.
  auto readAll = [&](qint16 parameter, ParameterList& list) {
    list.clear();
    for (int slot = 0; slot < slotCount; ++slot)
      list.push_back({{pointtype::kModule, static_cast<qint16>(slot + 1), parameter}, {}});
    return FormFuncs::tellReadFailure(config.ReadValues(list)) == 0;
  };
  ParameterList list;
  // Slots whose modules cannot be read show as the first slot, empty: an
  // unread slot is never listed as a module it may not hold.
  if (!readAll(kModuleTypeParameter, list)) return 1;
  for (int slot = 0; slot < slotCount; ++slot)
    moduleSlots()[static_cast<size_t>(slot)].moduleType =
        static_cast<qint16>(leadingNumberOf(list[static_cast<size_t>(slot)].value));
  // The module the device detects in each position (empty when unread).
  rt::Failure unread;
  const std::vector<qint16> actual = KivSupport_230::GetActualModules_230(view, &unread);
  if (actual.empty() && !unread.sentence.isEmpty()) FormFuncs::tellReadFailure(&unread);
  for (size_t slot = 0; slot < actual.size() && slot < static_cast<size_t>(slotCount); ++slot)
    moduleSlots()[slot].ActualModuleType = actual[slot];
  // A read that fails leaves what it would have filled empty; the build goes on.
  if (readAll(kSlotListParameter, list)) {
    for (int slot = 0; slot < slotCount; ++slot)
      moduleSlots()[static_cast<size_t>(slot)].Param2Text = config.ValueText(list[static_cast<size_t>(slot)]);
  }
  if (readAll(kChannelConfigParameter, list)) {
    for (int slot = 0; slot < slotCount; ++slot) {
      // An unsigned 32-bit value keeps its bit pattern.
      double v = leadingNumberOf(list[static_cast<size_t>(slot)].value);
      if (v > 2147483647.0 && v <= 4294967295.0) v -= 4294967296.0;
      moduleSlots()[static_cast<size_t>(slot)].channelConfig = rt::cLng(v);
    }
  }
  if (devfamily::atLeast(protocolVersion, kApplicationNames237) && readAll(kApplicationNameParameter, list)) {
    for (int slot = 0; slot < slotCount; ++slot)
      moduleSlots()[static_cast<size_t>(slot)].moduleName = config.ValueText(list[static_cast<size_t>(slot)]).trimmed();
  }
  return slotCount;
}

void frmConfigTree::BuildModuleTree_230(const std::shared_ptr<clsView>& view) {
  try {
    if (!view || !view->Config()) throw rt::Error(rt::kObjectNotSet);
    ConfigSource& config = *view->Config();
    const QString version = versionOf(*view);
    const int slotCount = FillModuleSlots(*view, config, version);
    ui::TreeNodes& nodes = tree_->Nodes;
    nodes.Add(QStringLiteral("root"), ui::Relationship::Child, QStringLiteral("Modules"), QStringLiteral("Modules"))
        .setImage(imageKey(186));
    for (int slot = 0; slot < slotCount; ++slot) {
      if (slot == kDisplaySlot) continue;
      ModuleSlot& module = moduleSlots()[static_cast<size_t>(slot)];
      // The module is not served: the slot counts as empty, configured and reported alike.
      if (module.moduleType == moduletype::kNetwork && rt::compareVersionText(version, kLastVersionWithoutNetworkModule) <= 0) {
        module.moduleType = 0;
        module.ActualModuleType = 0;
      }
      const auto slotCode = static_cast<qint16>(slot);
      QString text = KivSupport_230::GetSlotModuleText(slotCode, module.moduleType);
      // An application module is named after its slot and the application it runs.
      const QString separator = QStringLiteral(" - ");
      if (module.moduleType == moduletype::kApplication && text.contains(separator))
        text = text.left(text.indexOf(separator) + separator.size()) + module.moduleName;
      const QString key = QStringLiteral("M") + QString::number(slot + 1);
      nodes.Add(QStringLiteral("Modules"), ui::Relationship::Child, key, text).setImage(imageKey(moduleImage(module.moduleType)));
      if (module.moduleType != 0)
        nodes.Add(key, ui::Relationship::Child, QStringLiteral("M_INFO") + QString::number(slot + 1),
                  QStringLiteral("Module Information"))
            .setImage(imageKey(168));
    }
    std::vector<int> applicationSlots;
    for (int slot = 0; slot < slotCount; ++slot) {
      // The LCD's position has no node to hang channels under; its channels are left out.
      if (slot == kDisplaySlot) continue;
      addModuleChannels(config, slot, QStringLiteral("M") + QString::number(slot + 1), applicationSlots);
    }
    buildApplicationModules(config, applicationSlots);
  } catch (const rt::Error& e) {
    reportError("BuildModuleTree_230", e);
  }
}

namespace {

// The channel nodes of one module slot, and the slot table's channel entries.
struct ModuleChannels {
  struct Channel {
    QString label;
    qint16 pointType;
    int io;            // the I/O place looked up, or the logical number itself when `lookUp` is false
    bool lookUp;
    QString text;
    int store;         // the channel entry of the slot table (-1: none)
    bool onlyPositive; // no node for a channel without a logical point
    int image;
  };

  ConfigSource& config;
  ui::TreeNodes& nodes;
  ModuleSlot& module;
  const QString& moduleKey;
  const int slot;
  // The HART channels before this slot's: the HART interface modules hold
  // the HART points in slot order, four each.
  const int hartBefore;

  // The I/O place of channel h of a slot: eight per slot from slot 3 on; the
  // second on-board slot repeats the first I/O slot's places.
  int slotIo(int h, bool secondOnBoard) const { return (secondOnBoard && slot == 11) ? 16 + h : (slot - 3) * 8 + h; }

  // A channel's key: its kind, logical point and module, which a tag update
  // and a click read; a channel whose key another channel of the device holds
  // already (channels without a point, whose logical number repeats) gets a
  // running number after it, which neither reads.
  QString channelKey(const QString& natural) const {
    if (!nodes.find(natural)) return natural;
    for (int n = 2;; ++n) {
      const QString key = natural + QLatin1Char('_') + QString::number(n);
      if (!nodes.find(key)) return key;
    }
  }

  void add(const Channel& c) {
    const int logical = c.lookUp ? config.LogicalPointNumber(c.pointType, static_cast<qint16>(c.io)) : c.io;
    if (c.onlyPositive && logical <= 0) return;
    nodes.Add(moduleKey, ui::Relationship::Child, channelKey(c.label + QString::number(logical) + moduleKey), c.text)
        .setImage(imageKey(c.image >= 0 ? c.image : channelImage(c.pointType)));
    if (c.store < 0) return;
    module.channelLogical[static_cast<size_t>(c.store)] = static_cast<qint16>(logical);
    module.channelPointTypes[static_cast<size_t>(c.store)] = c.pointType;
  }

  // A channel that is one of two kinds by its configuration bit.
  void digitalOr(int h, bool digital, const char* on, qint16 onType, const char* off, qint16 offType, int number) {
    const char* label = digital ? on : off;
    add({QString::fromLatin1(label), digital ? onType : offType, slotIo(h, false), true,
         QString::fromLatin1(label) + QLatin1Char('-') + QString::number(number), h, true, -1});
  }

  // The channels each kind of module has; true for an application module,
  // whose channels come from its application.
  bool addByModuleType() {
    const qint32 bits = module.channelConfig;
    switch (module.moduleType) {
      case 16:
        for (int h = 0; h < 5; ++h)
          add({QStringLiteral("AI"), kAnalogInput, 64 + h, true, QStringLiteral("System AI-") + QString::number(h + 1), h,
               false, -1});
        break;
      case 18:
        add({QStringLiteral("AI"), kAnalogInput, 0, true, QStringLiteral("DP"), 0, false, -1});
        add({QStringLiteral("AI"), kAnalogInput, 1, true, QStringLiteral("SP"), 1, false, -1});
        break;
      case 19:
        for (int h = 0; h < 2; ++h) {
          const bool analog = bitSet(bits, h);
          add({analog ? QStringLiteral("AI") : QStringLiteral("**"), analog ? kAnalogInput : kNoPoint, h, true,
               h == 0 ? QStringLiteral("P1") : QStringLiteral("P2"), h, false, -1});
        }
        add({QStringLiteral("PI"), kPulseInput, 4, true, QStringLiteral("PI-CW"), 2, false, -1});
        add({QStringLiteral("PI"), kPulseInput, 5, true, QStringLiteral("PI-CCW"), 3, false, -1});
        break;
      case 24:
        add({QStringLiteral("AI"), kAnalogInput, 2, true, QStringLiteral("RTD"), 0, false, -1});
        break;
      case 23:
      case 25: {
        if (module.moduleType == 23)
          add({QStringLiteral("AI"), kAnalogInput, 2, true, QStringLiteral("RTD"), 6, false, -1});
        qint16 pointType = kNoPoint;
        for (int h = 0; h < 6; ++h) {
          const QString name = devicepicture::sixPointChannelName(bits, h);
          const QString label = name.left(2);
          // A channel the configuration leaves without a point keeps its neighbour's type.
          const qint16 t = pointTypeOfLabel(label);
          if (t >= 0) pointType = t;
          add({label, pointType, slotIo(h, module.moduleType == 25), true, name, h, false, -1});
        }
        break;
      }
      case 26:
        for (int h = 0; h < 6; ++h)
          add({QStringLiteral("MVS"), pointtype::kSensor, h + 1, false, QStringLiteral("MVS") + QString::number(h + 1),
               h, false, -1});
        break;
      case 28:
        for (int h = 0; h < 3; ++h)
          add({QStringLiteral("AI"), kAnalogInput, slotIo(h, false), true, QStringLiteral("RTD-") + QString::number(h + 1),
               h, true, 154});
        break;
      case 29:
        for (int h = 0; h < 8; ++h) digitalOr(h, bitSet(bits, h), "DI", kDiscreteInput, "AI", kAnalogInput, h + 1);
        break;
      case 30:
        for (int h = 0; h < 6; ++h) digitalOr(h, true, "DO", kDiscreteOutput, "DO", kDiscreteOutput, h + 1);
        break;
      case 31:
        for (int h = 0; h < 6; ++h) digitalOr(h, bitSet(bits, h), "DO", kDiscreteOutput, "AO", kAnalogOutput, h + 1);
        break;
      case 33:
        for (int h = 0; h < 4; ++h) {
          const int channel = hartBefore + h + 1;
          add({QStringLiteral("HART"), pointtype::kHart, channel, false, QStringLiteral("HRT-") + QString::number(channel), h, false,
               -1});
        }
        break;
      case 37:
        for (int h = 0; h < 4; ++h) digitalOr(h, bitSet(bits, h), "DI", kDiscreteInput, "AI", kAnalogInput, h + 1);
        for (int h = 4; h < 6; ++h) digitalOr(h, true, "DO", kDiscreteOutput, "DO", kDiscreteOutput, h - 3);
        break;
      case 40:
      case 41:
      case 45:
        // The comm module of slot 5 is the third port, that of slot 6 the second.
        if (slot == 5 || slot == 6)
          add({QStringLiteral("Comm"), kCommPort, slot == 5 ? 4 : 3, false,
               QStringLiteral("Comm") + QString::number(slot == 5 ? 3 : 2), -1, false, -1});
        break;
      case moduletype::kApplication:
        return true;
      default:
        break;
    }
    return false;
  }
};

}  // namespace

void frmConfigTree::addModuleChannels(ConfigSource& config, int slot, const QString& moduleKey,
                                      std::vector<int>& applicationSlots) {
  int hartBefore = 0;
  for (int s = 0; s < slot && s < kModuleSlotCount; ++s)
    if (moduleSlots()[static_cast<size_t>(s)].moduleType == moduletype::kHartInterface) hartBefore += 4;
  ModuleChannels channels{config, tree_->Nodes, moduleSlots()[static_cast<size_t>(slot)], moduleKey, slot, hartBefore};
  if (channels.addByModuleType()) applicationSlots.push_back(slot);
  if (channels.module.moduleType == moduletype::kWirelessHart) AddWiHartDeviceNodes(tree_->Nodes(moduleKey));
}

void frmConfigTree::buildApplicationModules(ConfigSource& config, const std::vector<int>& applicationSlots) {
  if (applicationSlots.empty()) return;
  ParameterList rows;
  for (int slot : applicationSlots)
    rows.push_back({{pointtype::kModule, static_cast<qint16>(slot + 1), kApplicationParameter}, {}});
  if (FormFuncs::tellReadFailure(config.ReadValues(rows)) != 0) return;
  std::vector<qint16> applications;
  for (const ParameterEntry& row : rows) applications.push_back(static_cast<qint16>(leadingNumberOf(row.value)));
  // The modules of one application together, in the order their application first occurs.
  for (size_t first = 0; first < applications.size(); ++first) {
    const qint16 application = applications[first];
    if (application <= 0) continue;
    const auto count = static_cast<qint16>(std::count(applications.begin() + static_cast<std::ptrdiff_t>(first),
                                                      applications.end(), application));
    qint16 place = 0;
    for (size_t i = first; i < applications.size(); ++i) {
      if (applications[i] != application) continue;
      const int slot = applicationSlots[i];
      ModuleSlot& module = moduleSlots()[static_cast<size_t>(slot)];
      module.channelLogical[0] = place++;
      module.channelLogical[1] = count;
      module.applicationNumber = application;
      BuildSmartModuleTree_230(tree_->Nodes(QStringLiteral("M") + QString::number(slot + 1)));
      applications[i] = 0;
    }
  }
}

QString frmConfigTree::SixPointChannelName(qint16 iModule, qint16 channel) const {
  if (iModule < 0 || iModule >= kModuleSlotCount) throw rt::Error(rt::kSubscriptOutOfRange);
  return devicepicture::sixPointChannelName(moduleSlots()[static_cast<size_t>(iModule)].channelConfig, channel);
}
