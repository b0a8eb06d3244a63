// The insertion run of the Add New Module dialog and its module steps.
#include "forms/modules/new_module_run.h"

#include "db/connection.h"
#include "db/statement.h"
#include "db/transaction.h"
#include "dictionary/databases.h"
#include "dictionary/device_families.h"
#include "dictionary/form_funcs_values.h"
#include "link/device_text.h"
#include "runtime/error.h"
#include "views/config_file_format.h"
#include "views/config_file_tables.h"
#include "views/new_config_support.h"

#include <QFileInfo>
#include <map>
#include <tuple>

namespace newmodule {

namespace {

constexpr int kOutOfRange = 9;
constexpr int kInvalidUseOfNull = 94;

using devfamily::isFlagship;

QString seriesText(int kivType) {
  switch (kivType) {
    case 6: return QStringLiteral("Kiv960-Series");
    case 11: return QStringLiteral("PV4400");
    case 15: return QStringLiteral("Kiv960L");
    case 10: return QStringLiteral("Marlix 237");
    default: return {};
  }
}

// Slots of a flagship backplane by the configuration reply's byte 10.
int slotsOf(int backplane) {
  switch (backplane) {
    case 0: return 9;
    case 1: return 14;
    case 2: return 27;
    default: return 0;
  }
}

// The flagship point types whose new points get rows, and the byte of the
// configuration reply holding their count. Type 84 is the extended channel
// point a HART 2 module brings with its channels.
const std::vector<int> kFlagshipTypes{84, 85, 95, 101, 102, 103, 104, 105, 106, 107, 108, 140, 141, 172, 173, 174, 175};
// The small series' point types and their count bytes.
const std::map<int, int> kSmallSeriesCounts{{1, 6}, {2, 8}, {3, 7}, {4, 9}, {5, 11}, {14, 23}, {40, 64}, {85, 120}};

// A flagship module kind: its name in the progress lines, its points and the count byte.
struct Kind {
  QString name;
  int points = 0;
  int countByte = 0;
};

std::optional<Kind> kindOf(int code, int variant) {
  switch (code) {
    case 85: return Kind{variant == 33 ? QStringLiteral("HART 2") : QStringLiteral("HART"), 4, 50};
    case 95: return Kind{QString(), 0, 0};
    case 101: return Kind{QStringLiteral("Discrete Input"), 8, 66};
    case 102:
      return variant == 30 ? Kind{QStringLiteral("DO Relay 6-Pt"), 6, 67} : Kind{QStringLiteral("Discrete Output"), 5, 67};
    case 103: return Kind{QStringLiteral("Analog Input"), 4, 68};
    case 104: return Kind{QStringLiteral("Analog Output"), 4, 69};
    case 105:
      return variant == 2 ? Kind{QStringLiteral("Pulse Input 4 Point"), 4, 70} : Kind{QStringLiteral("Pulse Input"), 2, 70};
    case 106: return variant == 28 ? Kind{QStringLiteral("RTD 3 Point"), 3, 71} : Kind{QStringLiteral("RTD"), 2, 71};
    case 107:
      return variant == 34 ? Kind{QStringLiteral("Thermocouple 4 Point"), 4, 72}
                           : Kind{QStringLiteral("Thermocouple"), 5, 72};
    case 108: return Kind{variant == 26 ? QStringLiteral("MVS I/O") : QStringLiteral("MVS"), 6, 73};
    case 140: return Kind{QStringLiteral("AC I/O"), 6, 105};
    case 141: return Kind{QStringLiteral("Advanced Pulse Module"), 1, 106};
    default: return std::nullopt;
  }
}

// The points of an installed module of a kind that comes in two sizes, by its slot's variant.
int pointsOfInstalled(int code, int variant) {
  switch (code) {
    case 102: return variant == 30 ? 6 : 5;
    case 105: return variant == 2 ? 4 : 2;
    case 106: return variant == 28 ? 3 : 2;
    case 107: return variant == 34 ? 4 : 5;
    default: return 0;
  }
}

// What a new flagship point takes in place of the dictionary's default.
std::optional<QString> flagshipOverride(int pt, int parameter, int menuFlag, int variant) {
  static const std::map<std::pair<int, int>, const char*> fixed{
      {{101, 0}, "DI Default"}, {{102, 0}, "DO Default"},  {{102, 1}, "Percent"},     {{103, 0}, "AI Default"},
      {{103, 1}, ""},           {{104, 0}, "AO Default"},  {{104, 1}, "Percent"},     {{105, 0}, "PI Default"},
      {{105, 1}, ""},           {{106, 0}, "RTD Deflt"},   {{106, 1}, ""},            {{107, 0}, "TC Default"},
      {{107, 1}, ""},           {{108, 0}, "MVS Deflt"},   {{140, 0}, "ACIO"},        {{140, 32}, "Percent"},
      {{141, 0}, "Apm Deflt"},  {{141, 62}, "Apm Default PI 1 Tag"}, {{141, 63}, "Apm Default PI 2 Tag"},
      {{141, 64}, "Apm Default PI 3 Tag"}, {{141, 65}, "Apm Default PI 4 Tag"}};
  if (pt == 102 && parameter == 25) return QString::number(menuFlag);
  if (pt == 108 && parameter == 65) return QString::fromLatin1(variant == 26 ? "1" : "0");
  auto it = fixed.find({pt, parameter});
  if (it == fixed.end()) return std::nullopt;
  return QString::fromLatin1(it->second);
}

// The last progress line of a run that added nothing.
const QString kFailedLine = QStringLiteral("Add Module: FAILED");

// A failure the run did not foresee (the file refused a change, a stored
// image that does not read): what happened in words, and that the file is
// as it was, since the run's transaction is rolled back.
QString errorText(const rt::Error& e, const QString& fileName) {
  QString what = e.description().trimmed();
  if (what.isEmpty()) what = QStringLiteral("error %1").arg(e.number());
  if (!what.endsWith(QLatin1Char('.'))) what += QLatin1Char('.');
  return QStringLiteral("The module could not be added to ") + QFileInfo(fileName).fileName() +
         QStringLiteral(": ") + what +
         QStringLiteral("\r\nThe file was left as it was. Open it again from its folder to check it, or add the "
                        "module to a copy saved from the device.");
}

}  // namespace

std::optional<MenuEntry> flagshipMenuEntry(int index) {
  // The entries' own names decide the variant: the 6-point relay, HART 2,
  // MVS I/O, 4-point pulse input, 3-point RTD and 4-point thermocouple.
  static const std::map<int, MenuEntry> entries{
      {1, {95, 0, QStringLiteral("10"), -1}}, {2, {95, 0, QStringLiteral("11"), -1}},
      {3, {95, 0, QStringLiteral("12"), -1}}, {4, {173, 0, {}, -1}},
      {6, {140, 0, {}, -1}},                   {7, {141, 0, {}, -1}},
      {8, {103, 0, {}, -1}},                   {9, {104, 0, {}, -1}},
      {10, {101, 0, {}, -1}},                  {11, {102, 0, {}, 0}},
      {12, {102, 30, {}, 3}},                  {13, {102, 0, {}, 1}},
      {14, {85, 0, {}, -1}},                   {15, {85, 33, {}, -1}},
      {16, {108, 26, {}, -1}},                 {17, {108, 0, {}, -1}},
      {18, {105, 0, {}, -1}},                  {19, {105, 2, {}, -1}},
      {20, {106, 0, {}, -1}},                  {21, {106, 28, {}, -1}},
      {22, {107, 0, {}, -1}},                  {23, {107, 34, {}, -1}}};
  auto it = entries.find(index);
  if (it == entries.end()) return std::nullopt;
  return it->second;
}

std::optional<int> smallSeriesMenuCode(int index) {
  static const std::map<int, int> codes{{1, 40}, {2, 41}, {3, 42},  {4, 45},  {6, 28}, {7, 31},
                                        {8, 30}, {9, 25}, {10, 29}, {12, 33}, {13, 26}};
  auto it = codes.find(index);
  if (it == codes.end()) return std::nullopt;
  return it->second;
}

QString captionWord(int code) {
  static const std::map<int, const char*> words{
      {85, "HART"},          {95, "Communication"},         {101, "Discrete Input"},   {102, "Discrete Output"},
      {103, "Analog Input"}, {104, "Analog Ouput"},          {105, "Pulse Input"},      {106, "RTD"},
      {107, "Thermocouple"}, {108, "MV Sensor"},             {140, "AC/IO"},            {141, "Advanced Pulse"},
      {173, "Network Radio"}, {25, "Auxilary 6-Pt I/O"},     {26, "MVS"},               {28, "RTD"},
      {29, "8-Point AI/DI"}, {30, "6-Point DO Relay"},       {31, "6-Point AO/DO"},     {33, "HART"},
      {40, "RS232"},         {41, "RS485"},                  {42, "Dialup MODEM"},      {45, "Enhanced Communication"}};
  auto it = words.find(code);
  return it == words.end() ? QString() : QString::fromLatin1(it->second);
}

InsertionRun::InsertionRun(Request request, Sink sink) : r_(std::move(request)), sink_(std::move(sink)) {
  mModuleCode = r_.moduleCode;
  mModuleVariant = r_.entry.variant;
  mMenuFlag = r_.entry.doFlag;
  mPointsPerModule = r_.pointsPerModule;
}

void InsertionRun::UpdateRichTextBox(const QString& text) const {
  if (sink_.line) sink_.line(text);
}

bool InsertionRun::AddModuleToConfigFile() {
  const bool flagship = isFlagship(r_.kivType);
  if (!flagship && !devfamily::isMarlix237(r_.kivType)) {
    UpdateRichTextBox(kFailedLine);
    if (sink_.message) sink_.message(QStringLiteral("Device type not supported."));
    return false;
  }
  mTargetSlot = flagship ? r_.slotClicked : r_.slotClicked - 4;
  UpdateRichTextBox(QStringLiteral("Adding new module to ") + seriesText(r_.kivType) + QStringLiteral(" in slot ") +
                    QString::number(mTargetSlot));
  try {
    if (r_.fileName.isEmpty())
      throw Failure{QStringLiteral("The configuration file's window was closed: open the file again and add the "
                                   "module from its tree.")};
    if (!QFileInfo(r_.fileName).isWritable())
      throw Failure{QStringLiteral("The configuration file ") + r_.fileName +
                    QStringLiteral(" cannot be written: the module was not added.")};
    db::Connection cn(r_.fileName, db::OpenMode::ReadWrite, {.fromOutside = true});
    ConfigFileTables tables(cn);
    db::Transaction tx(cn);
    UpdateRichTextBox(QStringLiteral("Opening Configuration info..."));
    QByteArray config;
    QByteArray position;
    if (!tables.firstConfig(config, position)) throw Failure{};
    UpdateRichTextBox(QStringLiteral("Processing Configuration data..."));
    if (config.size() > static_cast<qsizetype>(mConfigImage.size()))
      throw Failure{QStringLiteral("The configuration file is damaged: its stored configuration reply holds %1 bytes, "
                                   "more than the 255 a device sends. The module was not added and the file was left "
                                   "as it was.")
                        .arg(config.size())};
    for (qsizetype i = 0; i < config.size(); ++i) mConfigImage[static_cast<size_t>(i)] = static_cast<std::uint8_t>(config[i]);
    UpdateRichTextBox(QStringLiteral("Processing I/O Configuration..."));
    if (position.size() > static_cast<qsizetype>(mPositionImage.size()))
      throw Failure{QStringLiteral("The configuration file is damaged: its stored I/O position table holds %1 bytes, "
                                   "more than the 240 a device sends. The module was not added and the file was left "
                                   "as it was.")
                        .arg(position.size())};
    for (qsizetype i = 0; i < position.size(); ++i)
      mPositionImage[static_cast<size_t>(i)] = static_cast<std::uint8_t>(position[i]);
    mConfigImageOld = mConfigImage;
    mPositionImageOld = mPositionImage;

    runStep(tables);

    UpdateRichTextBox(QStringLiteral("Updating configuration file with new points..."));
    tables.setFirstImages(
        ConfigFileFormat::valueOf(QByteArray(reinterpret_cast<const char*>(mConfigImage.data()), mConfigImage.size())),
        ConfigFileFormat::valueOf(
            QByteArray(reinterpret_cast<const char*>(mPositionImage.data()), mPositionImage.size())));
    UpdateRichTextBox(QStringLiteral("Updating configuration file with new points: SUCCESS"));

    UpdateRichTextBox(QStringLiteral("Reading firmware version..."));
    const auto firmware = tables.valuesInRowOrder(flagship ? 91 : 15, flagship ? 3 : 11);
    if (firmware.empty())
      throw Failure{QStringLiteral("The configuration file records no firmware version: the module was not added.")};
    const QString version = KivReadWriteSupport::ParseFirmwareVersion(firmware.front().value.text());
    UpdateRichTextBox(QStringLiteral("Reading firmware version: v") + version);

    recordModule(tables);
    if (!tables.hasValues()) throw Failure{};
    addPoints(tables, version);
    tx.commit();
    UpdateRichTextBox(QStringLiteral("Add Module: SUCCESS"));
    return true;
  } catch (const Failure& f) {
    UpdateRichTextBox(kFailedLine);
    if (!f.message.isEmpty() && sink_.message) sink_.message(f.message);
  } catch (const rt::Error& e) {
    UpdateRichTextBox(kFailedLine);
    if (sink_.message) sink_.message(errorText(e, r_.fileName));
  }
  return false;
}

void InsertionRun::runStep(ConfigFileTables& tables) {
  if (isFlagship(r_.kivType)) {
    if (mModuleCode == 173) {
      ProcessNetworkRadioModule();
    } else {
      ProcessKiv960Module(tables, mModuleCode);
    }
    return;
  }
  Process230Module(tables);
}

int InsertionRun::pointTypeOfCountByte(int byte) const {
  if (isFlagship(r_.kivType)) return byte >= 25 ? byte + 35 : 0;
  for (const auto& [pt, b] : kSmallSeriesCounts)
    if (b == byte) return pt;
  return 0;
}

void InsertionRun::checkRoom(int byte, int by) const {
  if (byte < 0 || byte >= static_cast<int>(mConfigImage.size())) throw rt::Error(kOutOfRange);
  const int held = mConfigImage[static_cast<size_t>(byte)];
  if (held + by <= 255) return;
  const int pt = pointTypeOfCountByte(byte);
  const QString kind = pt > 0 ? QStringLiteral("points of point type %1").arg(pt)
                              : QStringLiteral("entries of configuration byte %1").arg(byte);
  throw Failure{QStringLiteral("The configuration file already counts %1 %2; the module's %3 more would pass the 255 "
                               "a device can hold. The module was not added and the file was left as it was: "
                               "remove points of that type or add the module to another file.")
                    .arg(held)
                    .arg(kind)
                    .arg(by)};
}

void InsertionRun::checkPosition(int position) const {
  if (position >= 0 && position < static_cast<int>(mPositionImage.size())) return;
  throw Failure{QStringLiteral("Slot %1 has no place in the file's I/O position table (position %2 of 240). The module "
                               "was not added and the file was left as it was: choose another slot.")
                    .arg(mTargetSlot)
                    .arg(position)};
}

void InsertionRun::raise(int byte, int by) {
  checkRoom(byte, by);
  mConfigImage[static_cast<size_t>(byte)] = static_cast<std::uint8_t>(mConfigImage[static_cast<size_t>(byte)] + by);
}

void InsertionRun::mark(int position, int type) {
  checkPosition(position);
  mPositionImage[static_cast<size_t>(position)] = static_cast<std::uint8_t>(type);
}

void InsertionRun::ProcessKiv960Module(ConfigFileTables& tables, int m) {
  int expected = 1;
  for (const ConfigFileTables::StoredValue& row : tables.valuesInRowOrder(139, 0)) {
    if (row.pointNumber != expected || expected > 27) continue;
    mSlotModuleVariant[static_cast<size_t>(expected)] = row.value.toInt();
    ++expected;
  }
  const std::optional<Kind> kind = kindOf(m, mModuleVariant);
  if (!kind) throw Failure{QStringLiteral("I/O module type not supported.")};
  const int k = kind->points;
  if (m == 85 && mModuleVariant == 33) raise(49, 4);
  if (m == 85 || m == 106 || m == 107 || m == 140 || m == 141) mModuleTypeId = mModuleVariant;
  if (m == 102) mNewDoCount = k;
  if (m == 102 && mModuleVariant == 30) mModuleTypeId = 30;
  if (m == 105) mNewPiCount = k;
  if (m == 106) mNewRtdCount = k;
  if (m == 107) mNewTcCount = k;
  if (m == 108 && mModuleVariant == 26) mModuleTypeId = 26;
  UpdateRichTextBox(QStringLiteral("Processing ") + kind->name + QStringLiteral("..."));

  const int slotCount = slotsOf(r_.backplane);
  std::array<int, 28> slotType{};
  for (int s = 1; s <= slotCount; ++s) {
    const int at = mPointsPerModule * s;
    if (at >= 0 && at < static_cast<int>(mPositionImage.size())) slotType[static_cast<size_t>(s)] = mPositionImage[static_cast<size_t>(at)];
  }
  UpdateRichTextBox(QStringLiteral("Looking for matching I/O module..."));
  if (mTargetSlot < 1 || mTargetSlot > slotCount) throw Failure{QStringLiteral("Invalid target slot number")};

  int earlier = 0;
  for (int s = 1; s < mTargetSlot; ++s) {
    if (slotType[static_cast<size_t>(s)] != m) continue;
    ++earlier;
    const int points = pointsOfInstalled(m, mSlotModuleVariant[static_cast<size_t>(s)]);
    if (m == 102) mDoBefore += points;
    if (m == 105) mPiBefore += points;
    if (m == 106) mRtdBefore += points;
    if (m == 107) mTcBefore += points;
  }
  int staying = 0;
  if (earlier >= 1) {
    staying = m == 102 ? mDoBefore : m == 105 ? mPiBefore : m == 106 ? mRtdBefore : m == 107 ? mTcBefore : earlier * k;
  }
  for (int s = mTargetSlot + 1; s <= 27; ++s)
    if (slotType[static_cast<size_t>(s)] == m) ++mLaterModuleCount;
  // Whatever can refuse the module is looked at before a point moves.
  checkRoom(kind->countByte, k);
  for (int i = 0; i < k; ++i) checkPosition(mPointsPerModule * mTargetSlot + i);

  const QString looking = QStringLiteral("Looking for matching I/O module: ");
  if (mLaterModuleCount == 0) {
    UpdateRichTextBox(looking + QStringLiteral("None found after Slot #") + QString::number(mTargetSlot));
    mLogicalShift = 0;
  } else {
    UpdateRichTextBox(looking + QStringLiteral("Found matching module after Slot #") + QString::number(mTargetSlot));
    UpdateRichTextBox(QStringLiteral("Begin adjusting current points/logicals..."));
    for (const ConfigFileTables::StoredValue& row : tables.valuesOf(m))
      if (row.pointNumber > staying)
        UpdateRichTextBox(QStringLiteral("Adjusting point ") + QString::number(row.pointNumber) +
                          QStringLiteral(", Parameter ") + QString::number(row.parameter));
    tables.shiftPointsAbove(m, staying, k);
    UpdateRichTextBox(QStringLiteral("Begin adjusting current points/logicals: COMPLETE"));
    mLogicalShift = k;
  }
  const QString pointType = QStringLiteral("Point Type ") + QString::number(m);
  UpdateRichTextBox(QStringLiteral("Updating number of points/logicals for ") + pointType +
                    QStringLiteral(" in Opcode 6 response..."));
  raise(kind->countByte, k);
  UpdateRichTextBox(QStringLiteral("Updating I/O Configuration for ") + pointType +
                    QStringLiteral(" in Opcode 50 response..."));
  for (int i = 0; i < k; ++i) mark(mPointsPerModule * mTargetSlot + i, m);
  UpdateRichTextBox(QStringLiteral("Processing ") + kind->name + QStringLiteral(": SUCCESS"));
}

void InsertionRun::ProcessNetworkRadioModule() {
  if (mTargetSlot < 1 || mTargetSlot > slotsOf(r_.backplane)) throw Failure{QStringLiteral("Invalid target slot number")};
  mModuleTypeId = 43;
  raise(137, 32);
  raise(138, 25);
  raise(139, 30);
  raise(140, 128);
  for (int i = 0; i < 4; ++i) mark(mPointsPerModule * mTargetSlot + i, 173);
}

int InsertionRun::slot230Position(int channel) const {
  // Slot 7's channels share the bytes of slot 1's.
  return mTargetSlot == 7 ? 16 + channel : 8 * mTargetSlot + 8 + channel;
}

void InsertionRun::ProcessChannels(int channels, const std::function<int(int option)>& typeOf,
                                   const std::function<int(int channel, int type, bool resistor)>& bitsOf,
                                   const std::vector<int>& resistorOf) {
  std::vector<int> options = r_.choices.options;
  bool valid = static_cast<int>(options.size()) == channels;
  for (int c = 0; valid && c < channels; ++c)
    valid = options[static_cast<size_t>(c)] == 2 * c + 1 || options[static_cast<size_t>(c)] == 2 * c + 2;
  if (!valid) {
    options.clear();
    for (int c = 0; c < channels; ++c) options.push_back(2 * c + 1);
  }
  for (int c = 0; c < channels; ++c) {
    const int option = options[static_cast<size_t>(c)];
    const int type = typeOf(option);
    bool resistor = false;
    const int group = c < static_cast<int>(resistorOf.size()) ? resistorOf[static_cast<size_t>(c)] : -1;
    if (group >= 0 && type == 3)
      resistor = group >= static_cast<int>(r_.choices.resistors.size()) || r_.choices.resistors[static_cast<size_t>(group)];
    static const std::map<int, int> countByte{{1, 6}, {2, 8}, {3, 7}, {4, 9}, {5, 11}};
    if (auto it = countByte.find(type); it != countByte.end()) raise(it->second, 1);
    mark(slot230Position(c), type);
    mModuleTypeId += bitsOf(c, type, resistor);
  }
}

void InsertionRun::Process230Module(ConfigFileTables& tables) {
  if (mTargetSlot < 1 || mTargetSlot > 7) throw Failure{QStringLiteral("Invalid target slot number")};
  switch (mModuleCode) {
    case 25: {
      // Options 1 and 3 are the two analog inputs, each with its resistor group.
      static const std::map<int, int> types{{1, 3}, {3, 3}, {2, 1}, {4, 1}, {10, 1}, {12, 1},
                                            {5, 4}, {6, 2}, {7, 2}, {9, 5}, {11, 5}, {8, 0}};
      ProcessChannels(
          6, [](int option) { return types.at(option); },
          [](int channel, int type, bool resistor) {
            std::int64_t bits = (type == 1 || type == 2) ? (1 << channel) : 0;
            if (resistor) bits += 1 << (6 + channel);
            return static_cast<int>(bits);
          },
          {0, 1});
      break;
    }
    case 29:
      ProcessChannels(
          8, [](int option) { return option % 2 == 1 ? 3 : 1; },
          [](int channel, int type, bool resistor) {
            return (type == 1 ? (1 << channel) : 0) + (resistor ? (1 << (8 + channel)) : 0);
          },
          {0, 1, 2, 3, 4, 5, 6, 7});
      break;
    case 31:
      ProcessChannels(
          6, [](int option) { return option % 2 == 1 ? 4 : 2; },
          [](int channel, int type, bool) { return type == 2 ? (1 << channel) : 0; }, {});
      break;
    case 26: raise(64, 6); break;
    case 28: ProcessRtdModule(tables); break;
    case 30:
      raise(8, 6);
      for (int c = 0; c < 6; ++c) mark(slot230Position(c), 2);
      break;
    case 33: raise(120, 4); break;
    case 40: case 41: case 42: case 45:
      if (mTargetSlot == 1) raise(23, 1);
      break;
    default: throw Failure{QStringLiteral("I/O module type not supported.")};
  }
}

void InsertionRun::ProcessRtdModule(ConfigFileTables& tables) {
  const QString reading = QStringLiteral("Reading module configuration...");
  UpdateRichTextBox(reading);
  // Slot 0's module record: its code, and for code 23 its configuration value.
  auto firstOfSlot0 = [&tables](int parameter) -> std::optional<int> {
    for (const ConfigFileTables::StoredValue& row : tables.valuesInRowOrder(20, parameter))
      if (row.pointNumber == 5) return row.value.toInt();
    return std::nullopt;
  };
  int v = firstOfSlot0(0).value_or(0);
  if (v == 23) v = firstOfSlot0(11).value_or(-1);
  UpdateRichTextBox(reading + QStringLiteral(" found onboard RTD point"));
  if (v == -1)
    throw Failure{QStringLiteral("The on-board module of slot 0 has no configuration value: the module was not added.")};
  for (qint16 bit : {qint16(0), qint16(1)}) {
    if (FormFuncs::IsBitSet(bit, v)) continue;
    UpdateRichTextBox(reading + QStringLiteral(" found onboard AI point"));
  }
  UpdateRichTextBox(reading + QStringLiteral(" SUCCESS"));
  int later = 0;
  for (int i = 8 * mTargetSlot + 16; i <= 63; ++i)
    if (mPositionImage[static_cast<size_t>(i)] == 3) ++later;
  mLogicalShift = 5 + later;
  // The inputs the file's readers number before the slot keep their numbers:
  // those of the positions ahead of its own, the CPU's on-board ones among
  // them (the module record tells only of the on-board module's own).
  mStayingAi = positionsBefore(3, slot230Position(0));
  // Whatever can refuse the module is looked at before a point moves.
  checkRoom(7, 3);
  for (int c = 0; c < 3; ++c) checkPosition(slot230Position(c));
  UpdateRichTextBox(QStringLiteral("Looking for matching I/O module: ") + QStringLiteral("Found matching module after Slot #") +
                    QString::number(mTargetSlot));
  UpdateRichTextBox(QStringLiteral("Begin adjusting current points/logicals..."));
  for (const ConfigFileTables::StoredValue& row : tables.valuesOf(3)) {
    if (row.pointNumber > mStayingAi)
      UpdateRichTextBox(QStringLiteral("Adjusting point ") + QString::number(row.pointNumber) +
                        QStringLiteral(", parameter ") + QString::number(row.parameter));
    if (sink_.yield) sink_.yield();
  }
  tables.shiftPointsAbove(3, mStayingAi, 3);
  UpdateRichTextBox(QStringLiteral("Begin adjusting current points/logicals: ") + QStringLiteral("COMPLETE"));
  raise(7, 3);
  for (int c = 0; c < 3; ++c) mark(slot230Position(c), 3);
  mModuleTypeId = 0;
}

void InsertionRun::recordModule(ConfigFileTables& tables) {
  const QString updating = QStringLiteral("Updating point type ");
  if (isFlagship(r_.kivType)) {
    if (tables.setValue(139, mTargetSlot, 0, QString::number(mModuleTypeId)))
      UpdateRichTextBox(updating + QStringLiteral("139: Module configuration"));
    return;
  }
  for (int parameter : {0, 1})
    if (tables.setValue(20, mTargetSlot + 5, parameter, QString::number(mModuleCode)))
      UpdateRichTextBox(updating + QStringLiteral("20: Module type"));
  if (tables.setValue(20, mTargetSlot + 5, 11, QString::number(mModuleTypeId)))
    UpdateRichTextBox(updating + QStringLiteral("20: Module configuration"));
}

void InsertionRun::addPoints(ConfigFileTables& tables, const QString& version) {
  const auto adding = [this](int pt) {
    UpdateRichTextBox(QStringLiteral("Adding parameters for point type ") + QString::number(pt) + QStringLiteral("..."));
  };
  if (isFlagship(r_.kivType)) {
    for (int pt : kFlagshipTypes) {
      const int old = mConfigImageOld[static_cast<size_t>(pt - 35)];
      const int now = mConfigImage[static_cast<size_t>(pt - 35)];
      if (old >= now) {
        if (pt == 95) setPortType(tables);
        continue;
      }
      adding(pt);
      // The module's points follow those of the earlier slots: the later
      // modules' points moved up to make room.
      int from = old + 1;
      int to = now;
      const int shifted = mLaterModuleCount * mLogicalShift;
      if (pt == 102) std::tie(from, to) = std::pair(mDoBefore + 1, mDoBefore + mNewDoCount);
      else if (pt == 105) std::tie(from, to) = std::pair(mPiBefore + 1, mPiBefore + mNewPiCount);
      else if (pt == 106) std::tie(from, to) = std::pair(mRtdBefore + 1, mRtdBefore + mNewRtdCount);
      else if (pt == 107) std::tie(from, to) = std::pair(mTcBefore + 1, mTcBefore + mNewTcCount);
      else if (pt == mModuleCode) std::tie(from, to) = std::pair(old - shifted + 1, now - shifted);
      addFlagshipPoints(tables, pt, from, to, version);
    }
    return;
  }
  for (const auto& [pt, byte] : kSmallSeriesCounts) {
    const int old = mConfigImageOld[static_cast<size_t>(byte)];
    const int now = mConfigImage[static_cast<size_t>(byte)];
    if (old >= now) continue;
    adding(pt);
    int first = old;
    if (pt == 3 && mStayingAi >= 0) {
      // The RTD module's points take the numbers its renumbering freed.
      first = mStayingAi;
    } else if (pt >= 1 && pt <= 5) {
      // The file's readers number an I/O point by its place among the
      // positions of its type: the slot's channels come after the points of
      // the positions before the slot, and the later ones move up.
      first = positionsBefore(pt, slot230Position(0));
      if (first < old) {
        UpdateRichTextBox(QStringLiteral("Begin adjusting current points/logicals..."));
        tables.shiftPointsAbove(pt, first, now - old);
        UpdateRichTextBox(QStringLiteral("Begin adjusting current points/logicals: COMPLETE"));
      }
    }
    add230Points(tables, pt, first, now - old, version);
  }
}

int InsertionRun::positionsBefore(int pointType, int position) const {
  int n = 0;
  for (int i = 0; i < position && i < static_cast<int>(mPositionImageOld.size()); ++i)
    if (mPositionImageOld[static_cast<size_t>(i)] == pointType) ++n;
  return n;
}

void InsertionRun::addFlagshipPoints(ConfigFileTables& tables, int pt, int from, int to, const QString& version) {
  const std::map<int, std::vector<newconfig::DictionaryRow>> rows = newconfig::dictionaryRows(r_.kivType, version);
  const auto it = rows.find(pt);
  if (it == rows.end()) return;
  for (int n = from; n <= to; ++n) {
    for (const newconfig::DictionaryRow& row : it->second) {
      QString value = newconfig::newPointValue(row);
      if (std::optional<QString> own = flagshipOverride(pt, row.parameter, mMenuFlag, mModuleVariant)) value = *own;
      tables.addValue(0, pt, n, row.parameter, value);
      UpdateRichTextBox(QStringLiteral("Added TLP(%1,%2,%3) = ").arg(pt).arg(n).arg(row.parameter) + value);
    }
  }
}

void InsertionRun::add230Points(ConfigFileTables& tables, int pt, int first, int count, const QString& version) {
  // Every parameter the dictionary lists for the type at the file's version,
  // as a new point holds it, and the series' template where it names a start
  // of its own (the tag, an input's range).
  struct Start {
    db::Value value;
    bool fromTemplate = false;
  };
  std::map<int, Start> starts;
  if (dictionary_.empty()) dictionary_ = newconfig::dictionaryRows(r_.kivType, version);
  if (const auto it = dictionary_.find(pt); it != dictionary_.end())
    for (const newconfig::DictionaryRow& row : it->second) starts[row.parameter] = {newconfig::newPointValue(row), false};
  db::Statement query(gcnKivDB(), QStringLiteral("SELECT Parameter, Value FROM tDefaultValuesXIO_230 WHERE "
                                                 "PointNumber = 1 AND PointType = ? ORDER BY Parameter"));
  query.bind({pt});
  while (query.step()) starts[query.column(0).toInt()] = {query.column(1), true};
  for (int j = 1; j <= count; ++j) {
    for (const auto& [parameter, start] : starts) {
      QString value;
      if (parameter == 0 && start.fromTemplate) {
        if (start.value.isNull())
          throw rt::Error(kInvalidUseOfNull, QStringLiteral("The default tag of point type %1 is empty.").arg(pt));
        value = start.value.text().replace(QLatin1Char('X'), QString::number(j));
        // A comm port's tag keeps its letter Y.
        if (!(pt == 14 && mModuleCode == 45)) value.replace(QLatin1Char('Y'), QString::number(mTargetSlot));
      } else {
        value = start.value.isNull() ? QString() : start.value.text();
      }
      tables.addValue(1, pt, first + j, parameter, value);
      UpdateRichTextBox(QStringLiteral("Added TLP(%1,%2,%3) = ").arg(pt).arg(j).arg(parameter) + value);
    }
  }
}

void InsertionRun::setPortType(ConfigFileTables& tables) {
  if (r_.entry.portType.isEmpty()) return;
  tables.setValue(95, mTargetSlot + 3, 5, r_.entry.portType);
}

}  // namespace newmodule
