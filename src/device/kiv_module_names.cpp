// The small series' texts of module slots, module types, application
// sub-types and module integrity bits, and the two module classifications.
#include "device/kiv_support_230.h"

#include "device/module_types.h"
#include "dictionary/form_funcs_values.h"
#include "runtime/error.h"

#include <QStringList>
#include <span>

namespace {

struct ModuleName {
  qint16 code;
  const char* longName;
  const char* shortName;  // nullptr: the short form does not know the code
};

constexpr ModuleName kModuleNames[] = {
    {0, "Not Installed", nullptr},
    {16, "CPU", nullptr},
    {17, "CPU", nullptr},
    {18, "Integral DVS", "DVS"},
    {19, "Integral PIM", "PIM"},
    {20, "LCD Controller", "LCD Controller"},
    {21, "LCD/Touchscreen", "LCD/Touchscreen"},
    {22, "Only", "LCD"},
    {23, "On-Board 6-Point IO", "On-Board IO"},
    {24, "On-Board No IO", "On-Board IO"},
    {25, "Auxiliary 6-Point IO", "Aux 6-Pt IO"},
    {26, "MVS Module", "MVS"},
    {27, "Application Module", "Application Module"},
    {28, "3-Pt RTD", "3-Pt RTD"},
    {29, "8-Pt AI/DI", "8-Pt AI/DI"},
    {30, "6-Pt DO Relay", "6-Pt DO Relay"},
    {31, "6-Pt AO/DO", "6-Pt AO/DO"},
    {33, "HART Interface", "HART Interface"},
    {35, "Data Logger Module", "Data Logger"},
    {36, "IEC62591 Module", "IEC62591"},
    {37, "Wellhead/Tank Module", "Wellhead/Tank"},
    {40, "RS-232", nullptr},
    {41, "RS-485", nullptr},
    {42, "Modem", nullptr},
    {43, "Network Radio Module", "Network"},
    {45, "Enhanced Comm Module", "Enhanced Comm"},
    {50, "Aux IO", "Aux IO"},
    {60, "Meter Run Module", "Meter Run"},
};

struct SubTypeName {
  qint16 code;
  const char* name;
};

constexpr SubTypeName kSubTypeNames[] = {
    {1, "GC App"},
    {2, "Level Sensor App"},
    {3, "Downhole Gauge App"},
    {4, "Ultrasonic App"},
    {5, "HART App"},
    {6, "Coriolis Dmp Cyc Mon"},
    {7, "KESP Emulator App"},
    {8, "Distillery Control App"},
    {9, "Fieldbus App"},
    {10, "Modbus Express Module"},
    {11, "KRV Coriolis Intfc."},
    {12, "Ultrasonic Interface App"},
    {13, "Modbus Express Mod."},
    {14, "Trevance Interface App"},
    {100, "Generic 485 App"},
    {101, "Generic 232 App"},
};

constexpr qint16 kLcdSlot = 3;

// "prefix n suffix" for each set bit from `first` to `last`, n = bit + offset.
void numberedBits(QStringList& out, double word, int first, int last, int offset, const char* prefix,
                  const char* suffix) {
  for (int bit = first; bit <= last; ++bit) {
    if (FormFuncs::IsBitSet(static_cast<qint16>(bit), word))
      out << QString::fromLatin1(prefix) + QString::number(bit + offset) + QString::fromLatin1(suffix);
  }
}

void namedBit(QStringList& out, double word, int bit, const char* text) {
  if (FormFuncs::IsBitSet(static_cast<qint16>(bit), word)) out << QString::fromLatin1(text);
}

struct BitName {
  int bit;
  const char* name;
};

// The named fault bits of a module's own status, highest first: those of the
// on-board I/O are the auxiliary I/O's and the RTD's put together.
constexpr BitName kCpuBits[] = {{2, "I/O Disabled"}, {0, "CPU Overload"}};
constexpr BitName kDvsBits[] = {{1, "DP Out of Range"}, {0, "SP Out of Range"}};
constexpr BitName kPimBits[] = {
    {3, "P1 Comm Failure"}, {2, "P2 Comm Failure"}, {1, "P1 Out of Range"}, {0, "P2 Out of Range"}};
constexpr BitName kOnBoardIoBits[] = {
    {3, "AI-1 Out of Range"}, {2, "AI-2 Out of Range"}, {1, "AO-1 Readback Error"}, {0, "RTD Out of Range"}};

std::span<const BitName> moduleBitNames(qint16 moduleType) {
  const std::span<const BitName> onBoard(kOnBoardIoBits);
  switch (moduleType) {
    case 16: return kCpuBits;
    case 18: return kDvsBits;
    case 19: return kPimBits;
    case 23: return onBoard;
    case 24: return onBoard.last(1);
    case 25: return onBoard.first(3);
    default: return {};
  }
}

}  // namespace

namespace KivSupport_230 {

QString GetSlotName(qint16 slotCode) {
  if (slotCode == 1) return QStringLiteral("SENSOR");
  if (slotCode == 3) return QStringLiteral("LCD");
  if (slotCode >= 4 && slotCode <= 13) return QStringLiteral("SLOT ") + QString::number(slotCode - 4);
  if (slotCode == 0 || slotCode == 2) return QString();
  return QStringLiteral("Undefined");
}

QString GetModuleTypeName(qint16 moduleType, bool shortName) {
  for (const ModuleName& m : kModuleNames) {
    if (m.code != moduleType) continue;
    if (!shortName) return QString::fromLatin1(m.longName);
    if (m.shortName) return QString::fromLatin1(m.shortName);
    break;
  }
  return (shortName ? QStringLiteral("Module Type ") : QStringLiteral("Undefined Module Type ")) +
         QString::number(moduleType);
}

QString GetSlotModuleText(qint16 slotCode, qint16 moduleType) {
  const QString slot = GetSlotName(slotCode);
  const QString module = GetModuleTypeName(moduleType, false);
  return slot.isEmpty() ? module : slot + QStringLiteral(" - ") + module;
}

QString GetAppSubTypeName(qint16 subType) {
  for (const SubTypeName& s : kSubTypeNames) {
    if (s.code == subType) return QString::fromLatin1(s.name);
  }
  return QStringLiteral("SubType ") + QString::number(subType);
}

QString GetModuleDisplayName(qint16 moduleType, qint16 subType) {
  return moduleType == moduletype::kApplication ? GetAppSubTypeName(subType) : GetModuleTypeName(moduleType, true);
}

bool IsIoModule(qint16 moduleType) {
  switch (moduleType) {
    case 25: case 28: case 29: case 30: case 31: case 50: return true;
    default: return false;
  }
}

bool IsFirmwareModule(qint16 moduleType) {
  switch (moduleType) {
    case 0: case 18: case 40: case 41: case 42: case 44: return false;
    default: return true;
  }
}

QString ModuleIntegrity_230(qint16 slotCode, qint16 moduleType, double statusWord, int firstHartChannel) {
  // A word no 32 bits hold names no condition: the box says what it holds.
  if (!(statusWord >= -2147483648.0 && statusWord <= 4294967295.0))
    return QStringLiteral("Status word %1 is outside 32 bits").arg(QString::number(statusWord, 'f', 0));
  const double w = statusWord;
  QStringList out;
  namedBit(out, w, 31, slotCode == kLcdSlot ? "Controller Failure" : "Communication Failure");
  namedBit(out, w, 30, "Invalid Module for Slot");
  namedBit(out, w, 29, "Module/Sensor Mismatch");
  namedBit(out, w, 28, "Module in Boot Mode");
  namedBit(out, w, 27, "Module Failure");
  for (const BitName& b : moduleBitNames(moduleType)) namedBit(out, w, b.bit, b.name);
  // The I/O modules whose channels each have one condition bit, from bit 0.
  static constexpr struct {
    qint16 type;
    int lastBit;
    const char* prefix;
    const char* suffix;
  } kChannelBits[] = {{28, 2, "RTD-", " Out of Range"},
                      {29, 7, "AI-", " Out of Range"},
                      {30, 5, "DO-", " Relay Failure"},
                      {31, 5, "AO-", " Readback Error"}};
  for (const auto& c : kChannelBits)
    if (c.type == moduleType) numberedBits(out, w, 0, c.lastBit, 1, c.prefix, c.suffix);
  switch (moduleType) {
    case 33: {
      static const char* const kKinds[] = {" Out of Range", " Readback Error", " Comm Error", " Field Error"};
      for (int c = 0; c < 4; ++c) {
        for (int k = 0; k < 4; ++k) {
          if (FormFuncs::IsBitSet(static_cast<qint16>(c + 4 * k), w))
            out << QStringLiteral("HRT-") + QString::number(firstHartChannel + c) + QString::fromLatin1(kKinds[k]);
        }
      }
      break;
    }
    case 36:
      namedBit(out, w, 24, "Network Error");
      numberedBits(out, w, 0, 19, 1, "Device ", " Error");
      break;
    case 43:
      namedBit(out, w, 25, "Network Error");
      numberedBits(out, w, 0, 24, 1, "Device ", " Error");
      break;
    case 37:
      numberedBits(out, w, 0, 3, 1, "AI-", " Out of Range");
      numberedBits(out, w, 4, 5, -3, "DO-", " Relay Failure");
      break;
    default:
      break;
  }
  return out.join(QStringLiteral(", "));
}

}  // namespace KivSupport_230
