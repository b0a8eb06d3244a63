// Adding a module to a slot of an offline configuration file (".960" of the
// flagship family or of the Marlix 237): the run behind the Add New Module
// dialog. It reads the file's stored configuration reply and I/O position
// table, lets the module's step raise the point counts, mark the slot's
// positions and renumber the later points of the same kind, writes the images
// back, records the module on the slot's module point and adds a row per
// parameter for every new point. Everything happens in one transaction: a
// run that fails or ends early leaves the file as it was.
#pragma once

#include <QString>
#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <vector>

#include "views/new_config_support.h"

class ConfigFileTables;

namespace newmodule {

// What an entry of the flagship family's offline popup adds: the module
// code (the point type of its points), the variant that tells the sizes of
// one code apart, the port type a communication entry gives its port, and
// the discrete output flag a discrete output entry gives its points.
struct MenuEntry {
  int code = 0;
  int variant = 0;
  QString portType;  // empty: the entry sets no port type
  int doFlag = -1;
};
// The flagship popup's entry `index`; none for a separator or an unknown entry.
std::optional<MenuEntry> flagshipMenuEntry(int index);
// The small series' popup entry `index`: its module code; none for entries without one.
std::optional<int> smallSeriesMenuCode(int index);

// The caption word of a module code ("RTD", "Communication"); empty for an unknown code.
QString captionWord(int code);

// The channel choices of the small series' modules with configurable
// channels, as the dialog's option groups hold them: the option chosen in
// each channel's group (numbered as the dialog numbers its options: the
// first group 1 and 2, the second 3 and 4, ...) and, per resistor group,
// whether "Resistor Installed" is chosen. Empty lists take the dialog's
// defaults (the odd option of every group, every resistor installed).
struct ChannelChoices {
  std::vector<int> options;
  std::vector<bool> resistors;
};

struct Request {
  int kivType = 0;
  int moduleCode = 0;
  MenuEntry entry;           // the flagship entry (code, variant, port type, flag)
  int pointsPerModule = 16;  // I/O positions per slot in the position table
  int backplane = -1;        // the stored configuration reply's byte 10 (flagship)
  int slotClicked = 0;       // the module box last pressed in the tree's picture
  QString fileName;
  ChannelChoices choices;
};

// Where the run reports: one progress line a step, a message box for a
// failure, and a moment for the event loop during long walks.
struct Sink {
  std::function<void(const QString&)> line;
  std::function<void(const QString&)> message;
  std::function<void()> yield;
};

class InsertionRun {
 public:
  InsertionRun(Request request, Sink sink);
  // True only when the run reached "Add Module: SUCCESS".
  bool AddModuleToConfigFile();

  // The state the steps leave, for the dialog and its checks.
  int targetSlot() const { return mTargetSlot; }
  std::int64_t moduleTypeId() const { return mModuleTypeId; }

 private:
  struct Failure {
    QString message;  // shown in a message box; empty: the run ends quietly
  };
  void runStep(ConfigFileTables& tables);
  void ProcessKiv960Module(ConfigFileTables& tables, int m);
  void ProcessNetworkRadioModule();
  void Process230Module(ConfigFileTables& tables);
  void ProcessChannels(int channels, const std::function<int(int option)>& typeOf,
                       const std::function<int(int channel, int type, bool resistor)>& bitsOf,
                       const std::vector<int>& resistorOf);
  void ProcessRtdModule(ConfigFileTables& tables);
  void recordModule(ConfigFileTables& tables);
  void addPoints(ConfigFileTables& tables, const QString& version);
  void addFlagshipPoints(ConfigFileTables& tables, int pt, int from, int to, const QString& version);
  void add230Points(ConfigFileTables& tables, int pt, int first, int count, const QString& version);
  void setPortType(ConfigFileTables& tables);
  void raise(int byte, int by);
  void mark(int position, int type);
  // The refusals of raise and mark, for a step to look before it moves a point.
  void checkRoom(int byte, int by) const;
  void checkPosition(int position) const;
  int pointTypeOfCountByte(int byte) const;
  // The positions of the stored position table before `position` that hold `pointType`.
  int positionsBefore(int pointType, int position) const;
  int slot230Position(int channel) const;
  void UpdateRichTextBox(const QString& text) const;

  Request r_;
  Sink sink_;

  int mModuleCode = 0;
  int mModuleVariant = 0;
  int mPointsPerModule = 0;
  int mMenuFlag = -1;
  int mLogicalShift = 0;
  int mLaterModuleCount = 0;
  int mTargetSlot = 0;
  std::int64_t mModuleTypeId = 0;
  std::array<std::uint8_t, 255> mConfigImage{};
  std::array<std::uint8_t, 255> mConfigImageOld{};
  std::array<std::uint8_t, 240> mPositionImage{};
  std::array<std::uint8_t, 240> mPositionImageOld{};
  int mNewRtdCount = 0, mRtdBefore = 0, mNewTcCount = 0, mTcBefore = 0;
  int mNewDoCount = 0, mDoBefore = 0, mNewPiCount = 0, mPiBefore = 0;
  std::array<int, 28> mSlotModuleVariant{};
  // The small series' RTD module: the analog input points that keep their numbers.
  int mStayingAi = -1;
  // The dictionary's rows of the file's device type and version, once read.
  std::map<int, std::vector<newconfig::DictionaryRow>> dictionary_;
};

}  // namespace newmodule
