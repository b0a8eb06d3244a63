// The design tree's I/O side.
#include "rtunet/rtu_net_io_tree.h"

#include <QMap>

#include "dictionary/config_source.h"
#include "dictionary/db_support.h"
#include "dictionary/tlp_text.h"
#include "dictionary/view_access.h"
#include "rtunet/rtu_net_artwork.h"
#include "rtunet/rtu_net_missing_point.h"
#include "rtunet/rtu_net_node_key.h"
#include "runtime/error.h"
#include "ui/interaction.h"
#include "ui/tree_view.h"

#include "dictionary/device_types.h"
#include "runtime/line_break.h"

namespace rtunet {

namespace {

// Nodes.Add raises this error number for a key the tree already holds. addNode handles only this
// number and throws every other error on.
constexpr int kKeyInUse = 35602;
const QString kWindow = QStringLiteral("frmRtuNetwork");

// One row of the table below. PointTypeGroupCaption takes the first row whose type matches, and
// the icon is the bare number that iconKey turns into an image key, so 153 becomes "I153".
struct Caption {
  qint16 type;
  const char* caption;
  int icon;
};

// Point types that mean the same on both families share a caption.
const Caption kCaptions[] = {
    {1, "Discrete Input", 153},    {101, "Discrete Input", 153},   {2, "Discrete Output", 154},
    {102, "Discrete Output", 154}, {3, "Analog Input", 151},       {103, "Analog Input", 151},
    {4, "Analog Output", 152},     {104, "Analog Output", 152},    {5, "Pulse Input", 181},
    {105, "Pulse Input", 181},     {12, "Clock", 165},             {136, "Clock", 165},
    {16, "FST Registers", 162},    {96, "FST Registers", 162},     {40, "MVS Sensor", 180},
    {108, "MVS Sensor", 180},      {46, "Meter Cfg", 171},         {47, "Meter Values", 171},
    {48, "PID Control", 163},      {110, "PID Control", 163},      {85, "HART Point", 179},
    {17, "Soft Point", 159},       {106, "RTD", 182},              {107, "Thermocouple", 183},
    {109, "System Analog Input", 151}, {112, "Meter Station", 150}, {113, "Orifice Meter", 171},
    {114, "Orifice Meter Values", 171}, {115, "Linear Meter", 173}, {116, "Linear Meter Values", 173},
    {140, "ACIO Point", 192},      {141, "APM Point", 191},        {177, "IEC62591 Device", 150},
};

QString iconKey(int number) { return QStringLiteral("I") + QString::number(number); }

// A tree without an image list gives 0. SetupTreeViewImages later corrects only the network and
// device nodes, so it has to run before the I/O nodes are added if those are to get their
// pictures.
int iconIndex(const ui::TreeView& tree, int number) {
  const std::shared_ptr<ui::ImageList> list = tree.imageList();
  return list ? list->indexOf(iconKey(number)) : 0;
}

// Adds a node; one whose key is in use already is the node kept.
ui::Node addNode(ui::TreeView& tree, const ui::Node& relative, ui::Relationship how, const QString& key,
                 const QString& text, int icon) {
  // A kept node keeps its text, icon and place; the arguments of the later call are dropped. This
  // is what lets AddIoToTree and AddImportToTree run again over a tree that is already built.
  try {
    return tree.Nodes.Add(relative, how, key, text, icon);
  } catch (const rt::Error& e) {
    if (e.number() != kKeyInUse) throw;
    return tree.Nodes.find(key);
  }
}

void report(const QString& procedure, const rt::Error& e) {
  ui::reportError(kWindow + QLatin1Char(':') + procedure + QStringLiteral(" Error "), e, ui::Icon::Warning);
}

// Only blanks at the end go; leading and inner ones stay, so "Pump 1  " gives "Pump 1".
QString trimmedTag(const QString& tag) {
  QString t = tag;
  while (t.endsWith(QLatin1Char(' '))) t.chop(1);
  return t;
}

// Seven significant digits hide the noise of widening a float to double: 0.1f shows as "0.1", not
// 0.1000000015. Large values turn to exponent form, so 12345678 shows as "1.234568e+07".
QString shortestNumber(float v) { return QString::number(static_cast<double>(v), 'g', 7); }

}  // namespace

// The order of the tests decides: 98 first, because its caption depends on the device family, then
// the table, then the user description. A user description therefore never replaces a built-in
// caption. With no match both fields are empty, which AddIoToTree takes as a type to skip.
GroupCaption PointTypeGroupCaption(qint16 kivType, qint16 pointType, const QString& userDescription) {
  if (pointType == 98)
    return {(devfamily::isMarlix523(kivType) || devfamily::isMarlix237(kivType)) ? QStringLiteral("Extended Soft Point") : QStringLiteral("Soft Point"), iconKey(159)};
  for (const Caption& c : kCaptions)
    if (c.type == pointType) return {QString::fromLatin1(c.caption), iconKey(c.icon)};
  if (!userDescription.isEmpty()) return {userDescription, iconKey(kUserPointTypeIcon)};
  return {};
}

// No user description is passed on, so a user point type gives an empty name here.
QString IoPointTypeName(qint16 kivType, qint16 pointType) { return PointTypeGroupCaption(kivType, pointType).caption; }

// The lists are built once and live as long as the program, so the returned reference stays valid.
// Their order is the order of the groups in the tree; a type missing from the list gets a group
// only when it comes in as a user type.
const std::vector<qint16>& ioPointTypeOrder(qint16 kivType) {
  static const std::vector<qint16> small{1, 2, 3, 4, 5, 16, 17, 98, 40, 46, 47, 48, 85, 177, 12};
  static const std::vector<qint16> flagship{101, 102, 103, 109, 104, 105, 106, 107, 96, 98, 108,
                                            112, 113, 114, 115, 116, 110, 85,  140, 141, 177};
  return (devfamily::isMarlix523(kivType) || devfamily::isMarlix237(kivType)) ? small : flagship;
}

void SetupTreeViewImages(ui::TreeView& tree) {
  try {
    std::shared_ptr<ui::ImageList> list = tree.imageList();
    // A list that exists but is empty is replaced by a new one, not filled in place.
    if (!list || list->Count() == 0) {
      list = std::make_shared<ui::ImageList>();
      for (int n : treeIconNumbers()) list->Add(treeIcon(n), iconKey(n));
    }
    tree.setImageList(list);
    // The nodes made before the list named their pictures by number.
    for (int i = 1; i <= tree.Nodes.Count(); ++i) {
      ui::Node node = tree.Nodes(i);
      const qint16 kind = NodeKind(node.Key());
      if (kind == nodekind::Network) node.setImage(iconKey(966));
      else if (kind == nodekind::Device) node.setImage(iconKey(969));
    }
  } catch (const rt::Error& e) {
    report(QStringLiteral("SetupTreeViewImages"), e);
  }
}

void AddIoToTree(ui::TreeView& tree, const RtuNetDesign& design, qint16 device, const DeviceViewOf& viewOf,
                 const std::vector<std::pair<qint16, QString>>& userTypes) {
  if (!design.hasDevice(device)) return;
  const RtuNetDeviceRecord& record = design.mDevices[static_cast<size_t>(device)];
  if (device != 1 && record.PositionBytes.isEmpty()) return;
  const qint16 net = design.mNetworkId;
  const ui::Node deviceNode = tree.Nodes.find(RtuNetNodeKey::forDevice(net, device).encode());
  if (!deviceNode) return;
  ViewAccess* view = viewOf ? viewOf(device) : nullptr;
  ConfigSource* config = view ? view->Config() : nullptr;
  // A device that passes the 523 test is treated as type 10 from here on, so its group order and
  // its captions both come from the small family.
  const qint16 kivType = devfamily::isMarlix523(record.KivType) ? qint16(10) : record.KivType;
  std::vector<std::pair<qint16, QString>> types;
  // Built-in types carry an empty description. A type in the order list without a caption of its
  // own is then skipped below and gets no group.
  for (qint16 pt : ioPointTypeOrder(kivType)) types.emplace_back(pt, QString());
  for (const auto& user : userTypes) types.push_back(user);
  QStringList unkeyed;
  for (const auto& [pt, userDescription] : types) {
    // The try block lies inside the loop so that a type that fails is reported and the next ones
    // are still added. Nodes made before the failure stay.
    try {
      // Without a configuration every count is 0, so the device gets no groups but still gets its
      // two folders.
      const qint16 count = config ? config->NumPoints(pt) : qint16(0);
      if (count <= 0) continue;
      const GroupCaption caption = PointTypeGroupCaption(kivType, pt, userDescription);
      if (caption.caption.isEmpty()) continue;
      // The leading "I" is cut off because iconIndex puts it back: "I153" becomes 153 and is
      // looked up as "I153". The group and its points share this picture.
      const int icon = iconIndex(tree, caption.icon.mid(1).toInt());
      const ui::Node group =
          addNode(tree, deviceNode, ui::Relationship::Child, RtuNetNodeKey::forPointType(net, device, pt).encode(),
                  caption.caption, icon);
      for (qint16 p = 1; p <= count; ++p) {
        if (p > 255) {
          // One entry covers the whole rest of the type before the loop ends: a Soft Point count
          // of 300 is noted as "Soft Point #256 to #300".
          unkeyed << caption.caption + QStringLiteral(" #") + QString::number(p) + QStringLiteral(" to #") +
                         QString::number(count);
          break;
        }
        // Point 3 reads "#3,". The comma closes the number, and the point's tag is appended behind
        // it later by GetIoTagsFromNcf. The clock gets its fixed word instead.
        const QString text =
            QStringLiteral("#") + QString::number(p) + QLatin1Char(',') + (pt == 12 ? QStringLiteral(" Clock") : QString());
        addNode(tree, group, ui::Relationship::Child, RtuNetNodeKey::forPoint(net, device, pt, p).encode(), text,
                icon);
      }
    } catch (const rt::Error& e) {
      report(QStringLiteral("AddIoToTree"), e);
    }
  }
  // The ranges are gathered over all types so that the person sees one message per device, not one
  // per type.
  if (!unkeyed.isEmpty())
    ui::msgBox(QStringLiteral("The tree shows no point numbered above 255; device ") + QString::number(device) +
                   QStringLiteral(" has points not shown:\r\n") + unkeyed.join(rt::kCrLf),
               ui::Buttons::OK, ui::Icon::Warning);
  try {
    // Kinds 7 and 6 without an import number are the folders themselves. AddImportToTree finds
    // them by these same keys, and its entries use the same kinds with the import number added.
    RtuNetNodeKey exportKey{7, net, device};
    RtuNetNodeKey importKey{6, net, device};
    ui::Node exports = addNode(tree, deviceNode, ui::Relationship::Child, exportKey.encode(),
                               QStringLiteral("Export to"), iconIndex(tree, kExportIcon));
    exports.setExpanded(true);
    ui::Node imports = addNode(tree, deviceNode, ui::Relationship::Child, importKey.encode(),
                               QStringLiteral("Import from"), iconIndex(tree, kImportIcon));
    imports.setExpanded(true);
  } catch (const rt::Error& e) {
    report(QStringLiteral("AddIoToTree"), e);
  }
}

QStringList importDetailLines(const RtuNetImportRecord& imp) {
  return {QStringLiteral("Tag: ") + imp.ImpTag,
          QStringLiteral("Forward TLP: ") + (imp.ForwardTlp.isEmpty() ? QStringLiteral("Undefined") : imp.ForwardTlp),
          imp.FaultEnable == 1 ? QStringLiteral("Fault Enable: Enabled") : QStringLiteral("Fault Enable: Disabled"),
          QStringLiteral("Fault Value: ") + shortestNumber(imp.FaultValue)};
}

void AddImportToTree(ui::TreeView& tree, RtuNetDesign& design, qint16 importIndex, const DeviceViewOf& viewOf) {
  // Import numbers start at 1 and index mImports directly, so 0 is turned away here.
  if (importIndex < 1 || importIndex > design.importCount()) return;
  RtuNetImportRecord& imp = design.mImports[static_cast<size_t>(importIndex)];
  const qint16 net = design.mNetworkId;
  if (!design.hasDevice(imp.RtuSrc) || !design.hasDevice(imp.RtuDst)) {
    ui::msgBox(QStringLiteral("Import ") + QString::number(importIndex) +
                   QStringLiteral(" names a device that is not in the network; it is not shown."),
               ui::Buttons::OK, ui::Icon::Warning);
    return;
  }
  // Naming the parameter has a try block of its own: when it fails, the error is reported and the
  // entry is still added with the IoTag the import already had. The same old IoTag serves when
  // there is no source view or no IoTlp.
  try {
    ViewAccess* source = viewOf ? viewOf(imp.RtuSrc) : nullptr;
    if (source && !imp.IoTlp.isEmpty()) {
      // With the abbreviation "AIN", logical 3 and the parameter name "EU", the description
      // becomes "AIN 3, EU".
      const TLPRecord tlp = FormFuncs::ParseTLP(source, imp.IoTlp);
      const PointParameterNameRecord names = DbSupport::PointTypeParameterName(*source, tlp.PointType, tlp.Parameter);
      // A point type the source's dictionary does not know is named by its numbers.
      if (names.PointTypeAbbrev.isEmpty() || names.ParameterName.isEmpty())
        imp.IoTag = imp.IoTlp;
      else
        imp.IoTag = names.PointTypeAbbrev + QLatin1Char(' ') + QString::number(tlp.Logical) + QStringLiteral(", ") +
                    names.ParameterName;
    }
  } catch (const rt::Error& e) {
    report(QStringLiteral("AddImportToTree"), e);
  }
  // This has to follow the naming above, since an empty tag takes the finished description. The
  // value is stored in the design, not just shown.
  if (imp.ImpTag.isEmpty()) imp.ImpTag = imp.IoTag;
  try {
    const ui::Node importFolder = tree.Nodes.find(RtuNetNodeKey{6, net, imp.RtuDst}.encode());
    const ui::Node exportFolder = tree.Nodes.find(RtuNetNodeKey{7, net, imp.RtuSrc}.encode());
    // Each side's entry goes where that side's folder is: a device whose I/O
    // tree is not built yet hides neither its partner's entry nor its own.
    if (!importFolder && !exportFolder) return;
    const auto name = [&design](qint16 n) {
      return QString::number(n) + QStringLiteral(" - ") + trimmedTag(design.mDevices[static_cast<size_t>(n)].Tag);
    };
    RtuNetNodeKey entryKey{6, net, imp.RtuDst};
    entryKey.importNumber = importIndex;
    const QString entry = entryKey.encode();
    // This must be asked before the add, because addNode returns a new node and a kept one alike.
    // An entry that was there already keeps its detail lines, including one showForwardTlp has
    // rewritten.
    const bool existed = static_cast<bool>(tree.Nodes.find(entry));
    const ui::Node importEntry =
        importFolder ? addNode(tree, importFolder, ui::Relationship::Child, entry,
                               name(imp.RtuSrc) + QStringLiteral(" - ") + imp.IoTag, iconIndex(tree, kImportIcon))
                     : ui::Node();
    if (importFolder && !existed) {
      const QStringList lines = importDetailLines(imp);
      for (int line = 1; line <= 4; ++line) {
        // Every detail line needs a key of its own, made of the import number and the line number
        // 1 to 4. The list counts from 0, hence line - 1 for the text.
        RtuNetNodeKey detail{9, net, imp.RtuDst};
        detail.importNumber = importIndex;
        detail.detail = static_cast<qint16>(line);
        addNode(tree, importEntry, ui::Relationship::Child, detail.encode(), lines.at(line - 1), 0);
      }
    }
    if (exportFolder) {
      RtuNetNodeKey exportKey{7, net, imp.RtuSrc};
      exportKey.importNumber = importIndex;
      addNode(tree, exportFolder, ui::Relationship::Child, exportKey.encode(),
              name(imp.RtuDst) + QStringLiteral(" - ") + imp.IoTag, iconIndex(tree, kExportIcon));
    }
  } catch (const rt::Error& e) {
    report(QStringLiteral("AddImportToTree"), e);
  }
}

void showForwardTlp(const ui::Node& importEntry, const RtuNetDesign& design, const DeviceViewOf& viewOf) {
  const std::optional<RtuNetNodeKey> key = RtuNetNodeKey::decode(importEntry.Key());
  if (!key || key->kind != nodekind::ImportFolder || key->importNumber < 1 || key->importNumber > design.importCount()) return;
  // The second child is the "Forward TLP" line, by the order of importDetailLines. Change both
  // together.
  const ui::Node first = importEntry.Child();
  ui::Node line = first ? first.Next() : ui::Node();
  if (!line) return;
  const RtuNetImportRecord& imp = design.mImports[static_cast<size_t>(key->importNumber)];
  // A first character that is a digit marks a TLP held as numbers; other text stays as it stands.
  // The test for empty must come first, as at(0) needs a character.
  if (imp.ForwardTlp.isEmpty() || !imp.ForwardTlp.at(0).isDigit()) return;
  // Import entries are keyed by the destination device, so this is the destination's view, in
  // whose dictionary the forward TLP is read.
  ViewAccess* view = viewOf ? viewOf(key->device) : nullptr;
  if (!view) return;
  const TLPRecord tlp = FormFuncs::ParseTLP(view, imp.ForwardTlp);
  const QString shown = FormFuncs::TLPtoString(view, tlp);
  // The text is built from the import's stored numbers each time, not from the line's old text, so
  // expanding again does not pile up changes.
  line.setText(QStringLiteral("Forward TLP: ") + (namesMissingPoint(view, tlp) ? missingPointText(shown) : shown));
}

}  // namespace rtunet
