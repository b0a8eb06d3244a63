// The controls' wiring, the read-only refusal and the buttons' dispatch of
// the user program administrators.
#include "firmware/user_program_administrator.h"
#include "formkit/write_failure.h"

#include "app/settings.h"
#include "dictionary/form_funcs_values.h"
#include "firmware/form_commands.h"
#include "runtime/error.h"
#include "ui/interaction.h"
#include "ui/mouse_pointer.h"
#include "views/views.h"

namespace firmware {

namespace {

// readEnableFlags also spells this type out as the text "13." in its keys, so the two must change
// together.
constexpr qint16 kSystemPointType = 13;
const QString kSection = QStringLiteral("InitDir");
const QString kProgramsKey = QStringLiteral("UserPrograms");

}  // namespace

UserProgramAdministrator::UserProgramAdministrator(const QString& name) : ui::Form(name) {}

UserProgramAdministrator::~UserProgramAdministrator() = default;

// The button handlers capture the index by value, because the loop variable is gone by the time a
// click arrives.
void UserProgramAdministrator::connectControls() {
  ListBox().Click = [this] { ListBox_Click(); };
  for (int i : {kButtonEnable, kButtonDisable, kButtonBrowse, kButtonDownload, kButtonClear, kButtonClose,
                kButtonDownloadStart})
    cmdButton(i).Click = [this, i] { cmdButton_Click(i); };
}

// Only mode 0 is held back. Any other unload goes through even while mBusy is set, so code that
// waits must expect the form to be gone afterwards.
void UserProgramAdministrator::formQueryUnload(bool& cancel, int mode) {
  // Closing from the window's control box waits for a running command.
  if (mode == 0 && mBusy) cancel = true;
}

// Each start index claims two labels, the segment's start and, one higher, its count: a codeStart
// of 30 uses 30 and 31. The two pairs must not overlap each other or the fixed captions 16 to 21.
void UserProgramAdministrator::addSegmentRowsAndDownload(int codeStart, int dataStart) {
  struct Row {
    int name, start, count;
    const char* caption;
    int first;
  };
  for (const Row& r : {Row{16, 18, 19, "Code", codeStart}, Row{17, 20, 21, "Data", dataStart}}) {
    beginRow();
    addLabel(controlarray::kLabel, r.name, QString::fromLatin1(r.caption));
    addLabel(controlarray::kLabel, r.start, QStringLiteral("Start Segment :"));
    addLabel(controlarray::kLabel, r.first).widget()->setMinimumWidth(30);
    addLabel(controlarray::kLabel, r.count, QStringLiteral("Segments :"));
    addLabel(controlarray::kLabel, r.first + 1).widget()->setMinimumWidth(30);
    end();
  }
  beginRow(true);
  addCommandButton(controlarray::kCommandButton, kButtonDownload, QStringLiteral("Download"));
  addCommandButton(controlarray::kCommandButton, kButtonDownloadStart, QStringLiteral("Download && Start"));
  end();
}

// Returns the read's own result, or nullopt when the form went away during it; the caller must
// then touch no member. The hourglass and mBusy are still set on return, but a missing view throws
// before either is changed.
std::optional<bool> UserProgramAdministrator::openingRead(const std::function<bool()>& read) {
  if (!mParentView) throw rt::Error(91, QStringLiteral("The window has no view."));
  ui::setScreenMousePointer(ui::MousePointer::Hourglass);
  mBusy = true;
  // Taken before the read, since afterwards `this` may no longer be valid to ask.
  ui::FormRef<UserProgramAdministrator> self(this);
  const bool done = read();
  if (!self) return std::nullopt;
  return done;
}

// Null without a view, so callers test it before each use.
ConfigSource* UserProgramAdministrator::config() const { return mParentView ? mParentView->Config() : nullptr; }

bool UserProgramAdministrator::refusedReadOnly() const {
  if (!mReadOnly) return false;
  ui::msgBox(QStringLiteral("You do not have the access needed to change the user programs of this device."),
             ui::Buttons::OK, ui::Icon::Warning);
  return true;
}

// Reads the whole point once, then picks each slot's parameter out by key: parameter 40 is looked
// up as "13.40". A slot whose key is absent gets no store call and keeps its old value, yet the
// result is still true.
bool UserProgramAdministrator::readEnableFlags(int count, const std::function<int(int slot)>& parameterOf,
                                               const std::function<void(int slot, int value)>& store) const {
  ConfigSource* source = config();
  if (!source) return false;
  try {
    const std::optional<PointValues> values = FormFuncs::tellReadFailure(source->GetPointData(kSystemPointType, 1));
    if (!values || values->isEmpty()) return false;
    for (int slot = 0; slot < count; ++slot) {
      const QString key = QStringLiteral("13.") + QString::number(parameterOf(slot));
      // The value goes through a double and is cut toward zero, so "1.9" would be stored as 1.
      for (const auto& [k, v] : *values)
        if (k == key) store(slot, static_cast<int>(FormFuncs::StringToDouble(v)));
    }
    return true;
  } catch (const rt::Error&) {
    return false;
  }
}

QString UserProgramAdministrator::lastProgramFile() { return app::getSetting(kSection, kProgramsKey); }

// The box and the saved setting change only after checkChosenFile returns, so an exception from it
// leaves both as they were. Cancelling with an empty box does nothing.
void UserProgramAdministrator::chooseProgramFile(const QString& folder, const QString& filter) {
  const QString picked = ui::interaction().openFileName(QStringLiteral("Select User Program File"), folder, filter);
  // A cancelled dialog checks the file shown again.
  const QString path = picked.isEmpty() ? TextBox(1).Text() : picked;
  if (path.isEmpty()) return;
  checkChosenFile(path);
  TextBox(1).setText(path);
  app::saveSetting(kSection, kProgramsKey, path);
}

// Close has no case here and ends in the default; its index goes to runButtonCommand along with
// the state flags. Both download buttons share one command, told apart by its argument.
void UserProgramAdministrator::cmdButton_Click(int Index) {
  runButtonCommand(
      *this, Index, {mBusy, mDownloading, mCancelRequested, kButtonClose},
      [this, Index] {
        switch (Index) {
          case kButtonEnable: enableCommand(true); break;
          case kButtonDisable: enableCommand(false); break;
          case kButtonBrowse: SelectUserProgramFile(); break;
          case kButtonClear: clearCommand(); break;
          case kButtonDownload: downloadCommand(false); break;
          case kButtonDownloadStart: downloadCommand(true); break;
          default: break;
        }
      },
      [this] { afterCommand(); });
}

}  // namespace firmware
