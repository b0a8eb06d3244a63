// The download configuration window: its four check-box families, the
// set-up by device type and by what the file holds, the item-changed rules,
// the buttons, the timer of an automatic restore and the result.
#include "transfer/frm_download_config.h"
#include "link/line_state.h"
#include "link/cls_comm.h"
#include "formkit/control_arrays.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPalette>
#include <QPointer>

#include "app/long_operation.h"
#include "app/timer.h"
#include "db/connection.h"
#include "device/program_user.h"
#include "dictionary/config_data_store.h"
#include "dictionary/config_reply_cache.h"
#include "dictionary/config_source.h"
#include "dictionary/databases.h"
#include "dictionary/device_families.h"
#include "dictionary/tlp_text.h"
#include "ui/form_growth.h"
#include "dictionary/user_data_points.h"
#include "fst/fst_text_source.h"
#include "runtime/error.h"
#include "runtime/version_text.h"
#include "shell/feature_context.h"
#include "shell/screen_access.h"
#include "transfer/download_items.h"
#include "transfer/download_state.h"
#include "transfer/run_window.h"
#include "ui/interaction.h"
#include "ui/mouse_pointer.h"
#include "transfer/shared_windows.h"
#include "views/config_file_960.h"
#include "views/file_data_960.h"
#include "views/views.h"

namespace {

const QString kFormName = transferwin::frmDownloadConfiguration().toString();
// Form_Load_ clears the boxes of these four arrays, not just those of the family on show, since
// the next device may belong to another family.
const QString kCheckBoxes[] = {QStringLiteral("CheckBox_960"), QStringLiteral("CheckBox_230"),
                               QStringLiteral("CheckBox_520"), QStringLiteral("CheckBox_LT")};
constexpr download::Family kFamilies[] = {download::Family::Kiv960, download::Family::Marlix230,
                                          download::Family::Marlix520, download::Family::Lattor};
// ShowTheForm starts the timer with this delay when the window runs the download by itself, so the
// window appears before the run begins.
constexpr qint64 kStartDelayMs = 2000;

// The device types the download runs for.
bool downloadsTo(qint16 kivType) {
  switch (kivType) {
    case 2: case 3: case 4: case 5: case 6: case 8: case 10: case 11: case 12: case 13: case 15: case 16: case 18:
      return true;
    default: return false;
  }
}

// The point type an item's Tag names ("-96" gives -96); 0 for an empty or non-numeric Tag.
qint16 tagPointType(const QString& tag) {
  // The sign is kept because callers tell items apart by it: -122 is the resource files' item,
  // while its points are counted under 122. A number outside -255 to 255, such as 300, gives 0
  // just as a text does.
  bool ok = false;
  const int n = tag.trimmed().toInt(&ok);
  return ok && n >= -255 && n <= 255 ? static_cast<qint16>(n) : 0;
}

}  // namespace

// The state sits behind a shared pointer because ShowTheForm, Timer1_Timer and cmdButton_Click
// keep a copy of it and read it after the form itself may have been destroyed.
frmDownloadConfiguration::frmDownloadConfiguration()
    : ui::Form(kFormName), state_(std::make_shared<State>()), timer1_(std::make_unique<app::Timer>()) {
  setCaption(QStringLiteral("Download Configuration"));
  const QString title = QStringLiteral("Select Points to Download");
  // The four families, each in its frame at the same place; one is shown.
  const auto buildColumns = [this](download::Family family, const std::vector<std::vector<int>>& columns) {
    const QString name = download::arrayName(family);
    const std::vector<download::ItemDef>& items = download::itemsOf(family);
    // Finds an item's definition by its index; a null result leaves that cell of the column layout
    // without a box.
    const auto def = [&](int index) -> const download::ItemDef* {
      for (const download::ItemDef& d : items)
        if (d.index == index) return &d;
      return nullptr;
    };
    // The first column sets the number of rows, so there must be at least one column and the first
    // must be the longest: with 3 entries in it, a fourth entry of another column would get no
    // box.
    const std::size_t rows = columns.front().size();
    for (std::size_t r = 0; r < rows; ++r) {
      for (std::size_t c = 0; c < columns.size(); ++c) {
        if (r >= columns[c].size()) continue;
        const download::ItemDef* d = def(columns[c][r]);
        if (!d) continue;
        if (c > 0) sameRow();
        ui::CheckBox& box =
            addCheckBox(name, d->index, QString::fromLatin1(d->tag), QString::fromLatin1(d->caption));
        if (d->hidden) box.setVisible(false);
        const int index = d->index;
        // The rule runs only once the window is set up and while the box's own family is on show,
        // so resetting the boxes of a hidden family has no effect on the Download button.
        box.Click = [this, family, index] {
          if (state_->ready && state_->family == family) CheckBox_Click(index);
        };
      }
    }
  };
  // The frame numbers have to agree with download::frameOf, by which ShowTheForm picks the frame
  // to show. The second tab page built here is also where SetupPointTypeCheckBoxes puts further
  // user point items.
  beginFrame(controlarray::kFrame, 0, title);
  beginTabs(QStringLiteral("SSTab1"));
  beginTab(QStringLiteral("Base Firmware"));
  buildColumns(download::Family::Kiv960, download::columnsOf(download::Family::Kiv960, 0));
  end();
  beginTab(QStringLiteral("&User Defined Points"));
  buildColumns(download::Family::Kiv960, download::columnsOf(download::Family::Kiv960, 1));
  end();
  end();
  end();
  beginFrame(controlarray::kFrame, 1, title);
  buildColumns(download::Family::Marlix520, download::columnsOf(download::Family::Marlix520));
  end();
  beginFrame(controlarray::kFrame, 2, title);
  buildColumns(download::Family::Marlix230, download::columnsOf(download::Family::Marlix230));
  end();
  beginFrame(controlarray::kFrame, 3, title);
  buildColumns(download::Family::Lattor, download::columnsOf(download::Family::Lattor));
  end();

  // Each status line: its fixed caption, then the text the run writes.
  const char* const captions[] = {"Status :", "Point Type :", "Point Number :"};
  // Labels 0 to 2 hold the fixed captions and i + 3 the text beside each: 3 is the status that
  // setStatus writes, 4 the point type and 5 the point number.
  for (int i = 0; i < 3; ++i) {
    beginRow();
    QLabel* caption = addLabel(controlarray::kLabel, i, QString::fromLatin1(captions[i])).label();
    caption->setMinimumWidth(110);
    addLabel(controlarray::kLabel, i + 3, QString());
    end();
  }
  addProgressBar(QStringLiteral("ProgressBar"));
  // Select All and Deselect All at the left, Download and Close at the right.
  beginRow();
  // The index, not the place in the row, decides what a button does: cmdButton_Click takes 0 as
  // Download, 1 as Close or Cancel, 2 as Select All and 3 as Deselect All.
  addCommandButton(controlarray::kCommandButton, 2, QStringLiteral("Select &All"));
  addCommandButton(controlarray::kCommandButton, 3, QStringLiteral("D&eselect All"));
  addCommandButton(controlarray::kCommandButton, 0, QStringLiteral("&Download"));
  addCommandButton(controlarray::kCommandButton, 1, QStringLiteral("&Close"));
  end();
  transfer::steadyRunTexts(*this, {3, 4, 5}, 260);
  // The bar spans the window, however wide a person makes it.
  ui::widenWithWindow(*this, control(QStringLiteral("ProgressBar")));
  for (int i = 0; i < 4; ++i) control(controlarray::kCommandButton, i).Click = [this, i] { cmdButton_Click(i); };
  // The gap between the two pairs of buttons takes the row's spare width.
  if (QGridLayout* grid = formLayout()) {
    QWidget* deselect = control(controlarray::kCommandButton, 3).widget();
    // The row has no name to ask for, so it is found as the horizontal layout that contains the
    // Deselect All button; the stretch goes in right behind that button.
    for (int i = 0; i < grid->count(); ++i)
      if (auto* row = qobject_cast<QHBoxLayout*>(grid->itemAt(i)->layout()); row && row->indexOf(deselect) >= 0)
        row->insertStretch(row->indexOf(deselect) + 1, 1);
  }

  Form_Load = [this] { Form_Load_(); };
  // The last callback lets go of the view and the FST editor explicitly, because copies of the
  // shared state can outlive the form and would keep both alive. The file is released by
  // ShowTheForm.
  transfer::runWindowEvents(*this, *timer1_, state_->op, [this] { Timer1_Timer(); }, [this] {
    state_->view.reset();
    state_->fstEditor.reset();
  });
}

frmDownloadConfiguration::~frmDownloadConfiguration() = default;

void frmDownloadConfiguration::Form_Load_() {
  for (int i : {3, 4, 5}) control<ui::Label>(controlarray::kLabel, i).setCaption(QString());
  control<ui::ProgressBar>(QStringLiteral("ProgressBar")).setValue(0);
  control(controlarray::kCommandButton, 0).setEnabled(false);
  // Lowered before the loop so that clearing the ticks does not run CheckBox_Click against a
  // device and file of an earlier showing.
  state_->ready = false;
  for (const QString& name : kCheckBoxes) {
    for (ui::CheckBox* box : controlArray<ui::CheckBox>(name)) {
      box->setEnabled(false);
      box->setValue(0);
    }
  }
  // A load clears this flag, so a value set before the form is loaded does not survive.
  state_->upgrading233 = false;
}

bool frmDownloadConfiguration::Upgrading233Hardware() const { return state_->upgrading233; }
void frmDownloadConfiguration::Upgrading233Hardware(bool on) { state_->upgrading233 = on; }
void frmDownloadConfiguration::mFstEditor(std::shared_ptr<FstTextSource> editor) {
  state_->fstEditor = std::move(editor);
}
QColor frmDownloadConfiguration::statusColour() const { return state_->statusColour; }
bool frmDownloadConfiguration::busy() const { return state_->op.busy(); }
int frmDownloadConfiguration::highlightedItem() const { return state_->highlighted; }

// Looks in the family held in the state, so the same index means another box once the family
// changes. The result is null when the family has no such item; callers that use it unchecked must
// pass an index the family has.
ui::CheckBox* frmDownloadConfiguration::item(int index) const {
  return dynamic_cast<ui::CheckBox*>(findControl(download::arrayName(state_->family), index));
}

void frmDownloadConfiguration::setStatus(const QString& text, const QColor& colour) {
  state_->statusColour = colour;
  transfer::showRunStatus(*this, text, colour);
  // repaint draws at once, whereas a plain update would wait for the event loop, which a step busy
  // with the device may not reach for seconds.
  control<ui::Label>(controlarray::kLabel, 3).label()->repaint();
}

// beginStepOfItem turns the mark on and its returned guard turns it off again, also when a step
// returns early. An index without a box changes nothing, not even the remembered item.
void frmDownloadConfiguration::highlight(int index, bool on) {
  ui::CheckBox* box = item(index);
  if (!box) return;
  // The tool tips' background marks the item being written.
  const QColor mark = box->widget()->palette().color(QPalette::ToolTipBase);
  box->widget()->setStyleSheet(on ? QStringLiteral("background-color: %1;").arg(mark.name()) : QString());
  state_->highlighted = on ? index : -1;
  box->widget()->repaint();
}

bool frmDownloadConfiguration::userMayWrite() const {
  // The write level of the File menu's Download item.
  return FormFuncs::HasMenuItemWriteAccess(1, 3);
}

// Adapts captions, tags and visibility to the device type. It has to run before
// SetupPointTypeCheckBoxes, which reads the tags set here to decide what is offered.
void frmDownloadConfiguration::familySetup() {
  State& s = *state_;
  const qint16 type = s.kivType;
  // Dereferences without a null check, so each index used below must exist in the family of its
  // case.
  const auto box = [this](int index) -> ui::CheckBox& { return *item(index); };
  const auto fileCount = [&](qint16 pt) { return s.file ? s.file->NumPoints(pt, true) : qint16(0); };
  switch (s.family) {
    case download::Family::Kiv960: {
      // Data logger segments in the device and the file take the keypad display's item.
      if (s.deviceCount(156, false) > 0 && fileCount(156) > 0) {
        // Once it has a tag, item 37 is judged by its point counts in SetupPointTypeCheckBoxes;
        // the test for a keypad image there applies only while the tag is empty.
        box(37).setCaption(QStringLiteral("Data Logger Configuration"));
        box(37).setTag(QStringLiteral("156"));
      }
      if (type == 15) {
        for (int i : {99, 100}) {
          box(i).setVisible(true);
          box(i).setEnabled(rt::versionAtLeast(s.version, QStringLiteral("1.30")));
        }
      } else {
        for (int i : {99, 100}) box(i).setVisible(false);
      }
      break;
    }
    case download::Family::Marlix230: break;
    case download::Family::Lattor:
      // Both branches write the same properties of items 9, 10, 11 and 16. A property set in one
      // alone would linger when the window is shown again for another type of this family.
      if (type == 12) {
        box(9).setCaption(QStringLiteral("Comm with LPP"));
        box(9).setTag(QStringLiteral("34"));
        box(10).setCaption(QStringLiteral("Regulator Control"));
        box(10).setTag(QStringLiteral("35"));
        box(11).setVisible(true);
        box(11).setTag(QStringLiteral("37"));
        box(16).setVisible(false);
        box(16).setTag(QString());
      } else {
        box(9).setCaption(QStringLiteral("Comm with DR"));
        box(9).setTag(QStringLiteral("32"));
        box(10).setCaption(QStringLiteral("Low Press Control"));
        box(10).setTag(QStringLiteral("33"));
        box(11).setVisible(false);
        box(11).setTag(QString());
        box(16).setVisible(true);
        box(16).setTag(QStringLiteral("14"));
      }
      break;
    case download::Family::Marlix520:
      if (devfamily::isSingleBoxOrKiv610(type)) {
        box(7).setTag(QStringLiteral("6"));
        box(16).setTag(QStringLiteral("7"));
        box(17).setTag(QStringLiteral("19"));
        // Hiding is not enough: SetupPointTypeCheckBoxes makes a tagged item visible again when
        // the file and device have its points, so the tag must be emptied too.
        for (int i : {18, 19, 20}) {
          box(i).setVisible(false);
          box(i).setTag(QString());
        }
        box(21).setVisible(false);
        box(21).setEnabled(false);
        box(21).setTag(QString());
        if (devfamily::isKiv610(type)) {
          box(15).setCaption(QStringLiteral("LCD Configuration"));
          box(15).setTag(QStringLiteral("9"));
        }
      } else if (devfamily::isMidSeries(type)) {
        box(21).setVisible(true);
        box(21).setEnabled(true);
        box(21).setTag(QStringLiteral("12"));
        box(1).setEnabled(false);
        box(1).setTag(QString());
      } else if (type == 8) {
        box(21).setVisible(true);
        box(21).setEnabled(true);
        box(21).setTag(QStringLiteral("12"));
        // Item 1 keeps its point type from version 1.20 on. At "1.19" the tag becomes empty and
        // the box is disabled, which keeps the later count check from enabling it.
        const bool ports = rt::versionAtLeast(s.version, QStringLiteral("1.20"));
        box(1).setEnabled(ports);
        box(1).setTag(ports ? QStringLiteral("14") : QString());
      }
      break;
  }
}

// Works in three passes whose order matters: the user points get their boxes and tags, then the
// tags are checked against the file and device, and last the items whose steps are not built are
// withdrawn, overruling what came before.
void frmDownloadConfiguration::SetupPointTypeCheckBoxes() {
  State& s = *state_;
  const qint16 type = s.kivType;
  const QString name = download::arrayName(s.family);

  // The file's user data points, each on the next user-defined-point item;
  // past the family's items, on items made for them.
  const int first = download::firstUserPointItem(type);
  if (first >= 0 && s.file) {
    const clsUserDataPoints* points = s.file->ConfigData() ? s.file->ConfigData()->UserDataPoints() : nullptr;
    const int count = points ? points->Count() : 0;
    const int last = download::lastUserPointItem(type);
    // Suppose the reserved items were 20 and 21 and the family's last index 30: three user points
    // would take 20, 21 and a new item 31, and a fourth would take 32.
    int next = first;
    int made = 0;
    for (int k = 1; k <= count; ++k) {
      const std::shared_ptr<clsUserDataPoint> p = points->Item(k);
      ui::CheckBox* box = nullptr;
      if (next <= last) {
        box = item(next++);
      } else {
        // Further items go after the family's last one, on the user points' page.
        const int index = s.lastFamilyIndex() + 1 + made++;
        if (s.family == download::Family::Kiv960) {
          ui::Control& tabs = control(QStringLiteral("SSTab1"));
          beginIn(&tabs, 1);
        } else {
          beginIn(&control(controlarray::kFrame, download::frameOf(s.family)));
        }
        ui::CheckBox& made_ = static_cast<ui::CheckBox&>(loadControlHere(name, index));
        end();
        const download::Family family = s.family;
        // The constructor wired the boxes of the item tables alone, so a box made here needs the
        // same guarded rule of its own.
        made_.Click = [this, family, index] {
          if (state_->ready && state_->family == family) CheckBox_Click(index);
        };
        // Form_Load_ ran before this box existed, so it is put into the same disabled start state
        // by hand; the next pass enables it if the points are there.
        made_.setEnabled(false);
        box = &made_;
      }
      box->setVisible(true);
      box->setCaption(p->Description.trimmed());
      // With its point type as the tag, a user point goes through the same checks below as a
      // built-in item.
      box->setTag(QString::number(p->PointType));
    }
  }

  for (ui::CheckBox* box : controlArray<ui::CheckBox>(name)) {
    const int index = box->Index();
    if (!box->Tag().isEmpty()) {
      const qint16 pt = tagPointType(box->Tag());
      const qint16 abs = static_cast<qint16>(std::abs(pt));
      // Points are counted under the positive type, so tag "-96" asks for 96. An item the file has
      // no points for is skipped and keeps the state it had.
      if (!s.file || s.file->NumPoints(abs, true) <= 0) continue;
      bool qualifies = s.deviceCount(abs, true) > 0;
      if (!qualifies) {
        // These are offered although the device reports no such points: type 82 on the flagship,
        // and I/O point types on the small series.
        qualifies = (devfamily::isFlagship(type) && pt == 82) ||
                    (devfamily::isSmallSeries(type) && FormFuncs::IsIoPointType(pt, type));
      }
      if (!qualifies) continue;
      box->setVisible(true);
      box->setEnabled(true);
      // A firmware update starts its run from the timer, so whatever qualifies is ticked here
      // instead of by a person.
      if (s.firmwareUpdate) box->setValue(1);
      bool refused = false;
      // The resource files: a device from "1.20" with point type 122, and rows of them in the file.
      if (pt == -122 && type == 10)
        refused = !(rt::versionAtLeast(s.version, QStringLiteral("1.20")) && NumZefraResourceFiles() > 0 &&
                    s.deviceCount(122, true) > 0);
      // This type is withheld even when both the file and the device have points of it.
      if (pt == 92) refused = true;
      if (pt == 137) {
        const ConfigReplyCache* reply = s.view && s.view->ConfigData() ? s.view->ConfigData()->as<ConfigReplyCache>()
                                                                       : nullptr;
        // Two reply bytes form the number, low byte first: 1 and 0 give 1 and withhold the item, 0
        // and 1 give 256 and do not. Without a cached reply the value is -1, so the item stays
        // offered.
        const int port = reply ? reply->KivConfig(7) + 256 * reply->KivConfig(8) : -1;
        if (port == 1) refused = true;
      }
      if (refused) {
        // The tick must go as well as the enabling: a firmware update has just set it, and
        // UpdateDownloadButton counts ticked boxes whether enabled or not.
        box->setValue(0);
        box->setEnabled(false);
      }
    } else if (index == 37 && type == 6 && rt::versionAtLeast(s.version, QStringLiteral("1.50")) &&
               rt::compareVersionText(s.version, QStringLiteral("2.02")) <= 0) {
      // The keypad display: offered when the file holds an image of it.
      QByteArray image;
      // An image shorter than two bytes counts as none, and the item then stays as it was.
      if (s.file && s.file->ReadKivKeypadDisplay_960(image) && image.size() >= 2) {
        box->setEnabled(true);
        if (s.firmwareUpdate) box->setValue(1);
      }
    } else if ((index == 38 && devfamily::isFlagship(type)) || (index == 28 && type == 10)) {
      // The user displays: shown, and offered when the file holds some to write.
      box->setVisible(true);
      // With no display to write the item is visible but disabled, so a person can see that the
      // device type has it.
      box->setEnabled(NumUserDisplays() > 0);
    }
  }
  // An item whose writes need a step the program does not have yet stays unticked and disabled.
  for (ui::CheckBox* box : controlArray<ui::CheckBox>(name))
    if (!s.offers(box->Index(), box->Tag())) {
      box->setValue(0);
      box->setEnabled(false);
    }
}

// Item 0, the system variables, governs the items paired with it; a change of another item only
// updates the Download button.
void frmDownloadConfiguration::CheckBox_Click(int Index) {
  State& s = *state_;
  if (Index == 0) {
    for (const download::SystemVariablePair& pair : download::systemVariablePairs(s.kivType)) {
      ui::CheckBox* paired = item(pair.item);
      if (!paired) continue;
      const qint16 f = s.file ? s.file->NumPoints(pair.pointType, true) : 0;
      const qint16 d = s.deviceCount(pair.pointType, false);
      // Needed in both branches below, or a click on item 0 would enable an item that the set-up
      // withdrew because its step is not built.
      const bool offered = s.offers(pair.item, paired->Tag());
      if (item(0)->Value() == 1) {
        // With item 0 ticked the file alone decides and the device's count is ignored. For a file
        // count of 1 and a device count of 0, ticking item 0 enables the paired item and unticking
        // it clears and disables it again.
        paired->setEnabled(f >= 1 && offered);
      } else if (f < 1 || d < 1) {
        paired->setValue(0);
        paired->setEnabled(false);
      } else {
        paired->setEnabled(offered);
      }
    }
  }
  UpdateDownloadButton();
}

void frmDownloadConfiguration::UpdateDownloadButton() {
  bool any = false;
  for (ui::CheckBox* box : controlArray<ui::CheckBox>(download::arrayName(state_->family)))
    if (box->Value() == 1) any = true;
  control(controlarray::kCommandButton, 0).setEnabled(any);
}

// Loads and fills the window, shows it until it is closed and turns the outcome flags into the
// result. The load comes first because Form_Load_ resets the boxes and flags that the set-up then
// builds on.
qint16 frmDownloadConfiguration::ShowTheForm(const std::shared_ptr<clsView>& ActiveView, const QString& sFile,
                                             bool bFirmwareUpdate) {
  Load();
  std::shared_ptr<State> s = state_;
  // A timer left from an earlier showing could otherwise start a run while the new view and file
  // are being put in place.
  timer1_->stop();
  s->view = ActiveView;
  // Without a view the type is 0 and the version empty, and deviceCount gives 0 for each point
  // type.
  s->kivType = ActiveView ? ActiveView->KivType() : qint16(0);
  s->version = ActiveView ? ActiveView->KivProtocolVersion() : QString();
  s->fileName = sFile;
  s->firmwareUpdate = bFirmwareUpdate;
  s->cancelled = s->downloadCompleted = s->downloadFailed = false;

  s->file = std::make_shared<clsConfigFile_960>();
  // The callers open and compare the file beforehand: a file that does not
  // open here holds nothing to offer.
  s->file->OpenFile(sFile, sFile, false);

  for (int i = 0; i < 4; ++i) control(controlarray::kFrame, i).setVisible(false);
  s->family = download::familyOf(s->kivType);
  control(controlarray::kFrame, download::frameOf(s->family)).setVisible(true);
  // Raised before the two set-ups, so that a tick they set on item 0 can pass the guard in its
  // Click and bring the paired items into line.
  s->ready = true;
  familySetup();
  SetupPointTypeCheckBoxes();
  if (s->upgrading233 && s->family == download::Family::Marlix520) {
    // Comes after the set-up, which may have enabled or ticked these four items.
    for (int i : {3, 4, 5, 6}) {
      item(i)->setValue(0);
      item(i)->setEnabled(false);
    }
  }
  UpdateDownloadButton();
  const bool closesItself = bFirmwareUpdate || s->upgrading233;
  setClosesItself(closesItself);
  // Started before Show, which comes back only when the window has closed; the timer fires while
  // the window is up.
  if (closesItself) timer1_->start(kStartDelayMs);
  Show(true);
  // The form may be gone now: only the shared state is read.
  s->file.reset();
  // Cancelled outranks failed, and failed outranks completed. A window closed without a run counts
  // as cancelled.
  if (s->cancelled) return kDownloadCancelled;
  if (s->downloadFailed) return kDownloadFailed;
  return s->downloadCompleted ? kDownloadCompleted : kDownloadCancelled;
}

// Runs the download as if its button had been pressed, then closes the window. The timer is
// stopped first, since a run handles events and a second tick could arrive in the middle of it.
void frmDownloadConfiguration::Timer1_Timer() {
  timer1_->stop();
  QPointer<frmDownloadConfiguration> self(this);
  std::shared_ptr<State> s = state_;
  cmdButton_Click(0);
  if (self && (s->firmwareUpdate || s->upgrading233)) self->Unload();
}

// Message boxes and the run let events through, and the form can be destroyed meanwhile. After
// each of them self tells whether controls may still be touched, while s stays valid in either
// case.
void frmDownloadConfiguration::cmdButton_Click(int Index) {
  std::shared_ptr<State> s = state_;
  QPointer<frmDownloadConfiguration> self(this);
  switch (Index) {
    case 0: {
      // A run yields to the event loop, so a second start could arrive while the first is still
      // going.
      if (s->op.busy()) return;
      if (!userMayWrite()) {
        ui::msgBox(QStringLiteral("The User ID access level is not sufficient to download the configuration."),
                   ui::Buttons::OK, ui::Icon::Information, QStringLiteral("WARNING"));
        return;
      }
      if (!s->firmwareUpdate) {
        const ui::Answer answer = ui::msgBox(
            QStringLiteral("WARNING: \r\nParameter values of output I/O may change on configuration download.\r\n"
                           "Take appropriate action to prevent impact to field devices.\r\n\r\n"
                           "Do you want to continue?"),
            ui::Buttons::YesNo, ui::Icon::Critical, QString(), 2);
        if (!self || answer != ui::Answer::Yes) return;
      }
      // The flagship test has to come first, because items 16 to 18 have this meaning in its
      // family alone. With 16 and 17 ticked but not 18 the question is still asked; Yes ticks
      // both, No leaves the ticks as they are.
      if (devfamily::isFlagship(s->kivType) && item(16)->Value() == 1 &&
          !(item(17)->Value() == 1 && item(18)->Value() == 1)) {
        const ui::Answer answer = ui::msgBox(
            QStringLiteral("Downloading FST Code will reset Parameters and Register Tags to default values.\r\n"
                           "Do you also want to download FST Parameters and Register Tags?"),
            ui::Buttons::YesNo, ui::Icon::Question, QStringLiteral("Warning"));
        if (!self) return;
        if (answer == ui::Answer::Yes) {
          item(17)->setValue(1);
          item(18)->setValue(1);
        }
      }
      // Button 1 is left out: it stays enabled and serves as Cancel during the run.
      for (int i : {0, 2, 3}) control(controlarray::kCommandButton, i).setEnabled(false);
      control<ui::CommandButton>(controlarray::kCommandButton, 1).setCaption(QStringLiteral("&Cancel"));
      s->downloadFailed = s->cancelled = s->downloadCompleted = false;
      if (!downloadsTo(s->kivType)) {
        ui::msgBox(QStringLiteral("This feature has not been implemented yet for this device type."));
        return;
      }
      ui::setScreenMousePointer(ui::MousePointer::Hourglass);
      // On this type item 13 brings item 14 with it, without a question.
      if (devfamily::isMarlix237(s->kivType) && item(13)->Value() == 1) item(14)->setValue(1);
      bool completed = false;
      {
        // The run object lives only in this block, so it is gone before the buttons return. If it
        // could not start, DownloadConfig is not called and the result stays false.
        app::LongOperationRun running(s->op);
        if (running.started()) completed = DownloadConfig();
      }
      // The outcome and the screen-wide pointer are set before the check of self: ShowTheForm
      // reads the outcome, and the hourglass must end, even when the form is gone.
      s->downloadCompleted = completed;
      ui::setScreenMousePointer(ui::MousePointer::Default);
      if (!self) return;
      for (int i : {0, 2, 3}) control(controlarray::kCommandButton, i).setEnabled(true);
      // A lost line takes no download until a new connect.
      if (linkstate::lineLost()) control(controlarray::kCommandButton, 0).setEnabled(false);
      control<ui::CommandButton>(controlarray::kCommandButton, 1).setCaption(QStringLiteral("&Close"));
      return;
    }
    case 1:
      // A true result uses the press up as Cancel and leaves the window open; otherwise the press
      // closes it.
      if (transfer::stopRun(s->op, s->cancelled)) return;
      // Leaving without a completed download reports cancelled, while closing after a completed
      // one keeps its result.
      if (!s->downloadCompleted) s->cancelled = true;
      Unload();
      return;
    case 2:
    case 3:
      for (ui::CheckBox* box : controlArray<ui::CheckBox>(download::arrayName(s->family))) {
        // Setting a tick runs that box's Click, so the form is checked again before each box.
        // Disabled boxes keep their value in both directions.
        if (!self) return;
        if (box->Enabled()) box->setValue(Index == 2 ? 1 : 0);
      }
      return;
    default: return;
  }
}

qint16 DownloadState::deviceCount(qint16 pointType, bool convert) const {
  ConfigSource* config = view ? view->Config() : nullptr;
  return config ? config->NumPoints(pointType, convert) : qint16(0);
}

// Takes the last table entry, so each table must be non-empty and end with its highest index;
// otherwise a user point item made at the next index could collide with an existing one.
int DownloadState::lastFamilyIndex() const { return download::itemsOf(family).back().index; }

bool DownloadState::offers(int index, const QString& tag) const {
  using download::LaterStep;
  // Items 0 and, on this family, 1 belong to steps of their own, so they are decided before their
  // tags are looked at.
  if (index == 0) return download::isBuilt(LaterStep::SystemVariables);
  if (family == download::Family::Marlix230 && index == 1) return download::isBuilt(LaterStep::ModuleParameters);
  if (tag.isEmpty()) {
    const bool displays = (family == download::Family::Kiv960 && (index == 37 || index == 38)) ||
                          (family == download::Family::Marlix230 && index == 28);
    // An item with neither a tag nor a display to write needs no later step and is therefore never
    // withdrawn here.
    return !displays || download::isBuilt(LaterStep::Displays);
  }
  const qint16 pt = tagPointType(tag);
  // A negative type stands for itself, while a positive one may bring further types with it. One
  // type in the chain whose step is not built withdraws the whole item, as it could not be written
  // completely.
  const std::vector<qint16> chain =
      pt < 0 ? std::vector<qint16>{pt} : download::chainOf(pt, kivType, version, deviceCount(156, false));
  for (qint16 p : chain)
    if (!download::isBuilt(download::laterStepFor(p, kivType, version, firmwareUpdate))) return false;
  return true;
}

// Sets the text before repainting, so the point type and number change on screen while the step is
// still working.
void frmDownloadConfiguration::label(int index, const QString& text) {
  QLabel* l = control<ui::Label>(controlarray::kLabel, index).label();
  control<ui::Label>(controlarray::kLabel, index).setCaption(text);
  l->repaint();
}
