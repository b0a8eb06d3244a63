// The small-series firmware form's module tabs: the modules a Marlix 237
// carries, one tab per kind (every I/O module on one tab), each with the
// slots, names and firmware texts of its modules and a tick box per module;
// the termination board and pulse input module of a Marlix 233; the module
// image checks against the tab and the ticked slots; and the dispatch of
// Start on a module tab.
#include "firmware/frm_update_firmware_233.h"
#include "device/module_types.h"
#include "dictionary/point_type_numbers.h"
#include "formkit/write_failure.h"

#include <QFont>
#include <algorithm>

#include "device/kiv_support_230.h"
#include "dictionary/config_source.h"
#include "firmware/small_image.h"
#include "formkit/control_arrays.h"
#include "runtime/convert.h"
#include "runtime/error.h"
#include "runtime/line_break.h"
#include "runtime/version_text.h"
#include "ui/interaction.h"
#include "views/views.h"

#include "dictionary/device_types.h"

namespace {

using rt::kCrLf;
// GetFirmwareInfo_230 asks for these three in the order revision, build, sub-type, and its text()
// helper reads the reply by column: 0, 1 and 2. A change of the order in the request has to be
// made in those column numbers too.
constexpr qint16 kRevisionParameter = 3;
constexpr qint16 kBuildParameter = 5;
constexpr qint16 kSubTypeParameter = 15;
constexpr qint16 kActualTypeParameter = 1;
constexpr qint16 kModuleInfoPointType = 58;
// The Marlix 233's I/O termination board and pulse input module, known by a
// fragment of their part numbers.
const QString kTerminationBoardPart = QStringLiteral("40123");
const QString kPulseInputPart = QStringLiteral("40188");
// The board is offered from this firmware on, for a board revision above this.
const QString kTerminationBoardVersion = QStringLiteral("2.12");
const QString kTerminationBoardRevision = QStringLiteral("100");
// A 237 before this version cannot work with a network radio module after 1.00.
const QString kRadioModuleControllerVersion = QStringLiteral("1.80");
const QString kRadioModuleVersion = QStringLiteral("1.00");
// Passed instead of the module's own type when an I/O tab's caption is looked up, so the type used
// does not depend on which I/O module sits in the lowest slot.
constexpr int kIoGroup = 50;

// The "Firmware Currently Installed" frame of tab n; its "Firmware Image to
// Download" frame is ImageFrameIndex(n).
int installedFrame(int tab) { return tab == 1 ? 4 : tab == 2 ? 5 : tab >= 10 ? 2 * tab + 1 : 2 * tab; }
// The two frames of a tab share one index range and must not collide: tab 3 has frames 6 and 7,
// tab 9 has 18 and 19. From tab 10 on the pair is swapped, so tab 10 has 21 for the installed
// firmware and 20 for the image.
int imageFrame(int tab) { return frmUpdateFirmware_233::ImageFrameIndex(tab); }

// The two named captions are those of the Marlix 233's fixed tabs. On a Marlix 237,
// GetFirmwareInfo_230 replaces the caption of a tab when it gives that tab a group of modules.
QString tabCaption(int tab) {
  if (tab == 1) return QStringLiteral("I/O Termination Board");
  if (tab == 2) return QStringLiteral("Pulse Input Module");
  return QStringLiteral("Tab ") + QString::number(tab);
}

// The style hint lets Qt choose another typewriter font where Courier New is not installed, which
// keeps the space-padded lines of the text boxes aligned.
QFont fixedFont() {
  QFont fixed(QStringLiteral("Courier New"));
  fixed.setStyleHint(QFont::TypeWriter);
  return fixed;
}

// Two modules share a tab: both I/O modules, or the same type and sub-type.
bool sameGroup(qint16 typeA, qint16 subA, qint16 typeB, qint16 subB) {
  if (KivSupport_230::IsIoModule(typeA) && KivSupport_230::IsIoModule(typeB)) return true;
  // Outside the I/O group the sub-type must match as well, because a tab keeps one SubType for all
  // its rows and suits() tests an application image against it.
  return typeA == typeB && subA == subB;
}

// Keeps the digits in their order and drops everything else: "Rev 1.05" gives "105", and a text
// without digits gives an empty string.
QString digitsOf(const QString& text) {
  QString digits;
  for (QChar c : text)
    if (c.isDigit()) digits += c;
  return digits;
}

}  // namespace

// --- building ------------------------------------------------------------------------------

void frmUpdateFirmware_233::buildModuleTab(int tab) {
  beginTab(tabCaption(tab));
  beginFrame(QStringLiteral("frTab"), tab);
  beginFrame(QStringLiteral("Frame"), installedFrame(tab), QStringLiteral("Firmware Currently Installed"));
  ui::TextBox& current = addTextBox(QStringLiteral("txtCurrent"), tab, {}, {}, true);
  current.setLocked(true);
  current.widget()->setMinimumHeight(90);
  current.widget()->setFont(fixedFont());
  // The column of tick boxes shows on the tabs whose modules have rows.
  addLabel(QStringLiteral("lblUpdate"), tab, QStringLiteral("Update")).setVisible(false);
  for (int k = 0; k < kRowsPerTab; ++k) {
    // Tick boxes and status words are numbered through all tabs, six to a tab: tab 1 has 0 to 5,
    // tab 3 has 12 to 17. Code that reaches a row by its tab must use this same formula.
    const int index = (tab - 1) * kRowsPerTab + k;
    beginRow();
    ui::CheckBox& box = addCheckBox(QStringLiteral("cbUpdate"), index);
    box.widget()->setMinimumWidth(110);
    // Rows start hidden; GetFirmwareInfo_230 shows as many as the tab has modules to list.
    box.setVisible(false);
    ui::Label& status = addLabel(QStringLiteral("lbUpdateStatus"), index);
    status.widget()->setMinimumWidth(110);
    status.setVisible(false);
    end();
  }
  end();
  beginFrame(QStringLiteral("Frame"), imageFrame(tab), QStringLiteral("Firmware Image to Download"));
  beginRow();
  // The path box and its Browse button carry the index tab + 1, not tab. ShowModuleFileInfo,
  // beginModuleRun and IsValidModuleImage_230 read the path back with the same offset.
  ui::TextBox& image = addTextBox(controlarray::kTextBox, tab + 1, {}, QStringLiteral("File &Name :"));
  image.widget()->setMinimumWidth(360);
  addCommandButton(controlarray::kCommandButton, tab + 1, QStringLiteral("Br&owse..."));
  end();
  ui::TextBox& info = addTextBox(QStringLiteral("txtInfo"), tab, {}, {}, true);
  info.setLocked(true);
  info.widget()->setMinimumHeight(90);
  info.widget()->setFont(fixedFont());
  // These three calls close the image frame, then the frTab frame, then the tab, in the reverse of
  // the order in which they were begun.
  end();
  end();
  end();
}

void frmUpdateFirmware_233::hideModuleTabs() {
  // Counting starts at 1, so tab 0 keeps its visibility.
  for (int tab = 1; tab <= kModuleTabs; ++tab) SSTab().setTabVisible(tab, false);
}

// The index is the row number counted through all tabs. An invalid colour, such as QColor(), turns
// the fill off and empties the style sheet, so the colour of an earlier word does not stay behind
// the new one.
void frmUpdateFirmware_233::setStatusWord(int index, const QString& text, const QColor& colour) {
  ui::Label& word = lbUpdateStatus(index);
  word.setCaption(text);
  word.label()->setAutoFillBackground(colour.isValid());
  word.label()->setStyleSheet(colour.isValid() ? QStringLiteral("background-color: %1;").arg(colour.name()) : QString());
}

// --- the modules of a Marlix 237 --------------------------------------------------------------

bool frmUpdateFirmware_233::GetFirmwareInfo_230() {
  // Works in two passes. The first collects the module types the tree already knows and fetches
  // the texts of all those slots in one request; the second gives each group of modules the next
  // free tab and fills its rows. It may run again after an update, so it resets what an earlier
  // call left on the tabs.
  try {
    if (!mParentView) throw rt::Error(rt::kObjectNotSet);
    clsView& view = *mParentView;
    ConfigSource* config = view.Config();
    // The slots as the parent view's tree read them.
    const int n = std::min<int>(config ? config->NumPoints(pointtype::kModule, true) : 0, kModuleSlotCount);
    // The three vectors share the slot index. A position is the slot's place in the request, or -1
    // when nothing is asked for it: with firmware modules in slots 2 and 5 alone, slot 2 gets
    // position 0 and slot 5 gets position 1.
    std::vector<qint16> type(static_cast<size_t>(std::max(n, 0))), subType(type.size());
    std::vector<int> position(type.size(), -1);
    KivSupport_230::ModuleInfoRequest request{pointtype::kModule, {}, {kRevisionParameter, kBuildParameter, kSubTypeParameter}};
    // Slot 0 is passed over here and in the loops below; its type stays 0, which means nothing to
    // list.
    for (int s = 1; s < n; ++s) {
      const qint16 t = view.ModuleSlots()[static_cast<size_t>(s)].ActualModuleType;
      if (!KivSupport_230::IsFirmwareModule(t) || t <= 0) continue;
      type[static_cast<size_t>(s)] = t;
      position[static_cast<size_t>(s)] = static_cast<int>(request.PointNumbers.size());
      request.PointNumbers.push_back(s);
    }
    std::vector<std::vector<QString>> info;
    rt::Failure unread;
    // An empty request is not sent. When the read fails the user is told, but the layout goes on:
    // the modules still get their tabs and rows, with empty revision and build texts.
    const bool read = !request.PointNumbers.empty() && KivSupport_230::GetModuleInfo_230(view, request, info, &unread);
    if (!read && !unread.sentence.isEmpty()) FormFuncs::tellReadFailure(&unread);
    // Yields an empty string for a slot that was not asked for, a failed read, or a reply with too
    // few rows or columns, so a short reply cannot cause a read past its end.
    auto text = [&](int s, int column) {
      const int p = position[static_cast<size_t>(s)];
      if (!read || p < 0 || p >= static_cast<int>(info.size()) || column >= static_cast<int>(info[p].size())) return QString();
      return info[static_cast<size_t>(p)][static_cast<size_t>(column)];
    };
    // Sub-types are filled for all slots before any grouping, since the grouping loop compares a
    // module with those in later slots. An unread sub-type counts as 0.
    for (int s = 1; s < n; ++s)
      if (position[static_cast<size_t>(s)] >= 0) subType[static_cast<size_t>(s)] = rt::cInt(rt::val(text(s, 2)));

    // Entry 0 is a placeholder that makes the index in mModuleTabs equal to the tab number. That
    // is why other methods accept a tab only from 1 up to size() - 1.
    mModuleTabs.assign(1, ModuleTabInfo{});
    // Brings back the image frame the procedure panel covers before the tabs are dealt out again,
    // because that tab may now go to another kind of module.
    hideWiHartProcedure();
    int tabs = 0;
    QString radioVersion;
    for (int s = 1; s < n; ++s) {
      const qint16 first = type[static_cast<size_t>(s)];
      if (first <= 0) continue;
      if (tabs == kModuleTabs) {
        warn(QStringLiteral("The device carries more kinds of modules than the %1 module tabs can show; the modules "
                            "from ") .arg(kModuleTabs) +
             KivSupport_230::GetSlotName(static_cast<qint16>(s)) + QStringLiteral(" on are not listed."));
        break;
      }
      ++tabs;
      const qint16 firstSub = subType[static_cast<size_t>(s)];
      SSTab().setTabCaption(tabs, KivSupport_230::GetModuleDisplayName(
                                      KivSupport_230::IsIoModule(first) ? qint16(kIoGroup) : first, firstSub));
      SSTab().setTabVisible(tabs, true);
      mModuleTabs.push_back(ModuleTabInfo{first, firstSub, 0, {}});
      // This reference into the vector holds until the next push_back, which comes no earlier than
      // the next pass of the outer loop.
      ModuleTabInfo& tab = mModuleTabs.back();
      txtCurrent(tabs).setText(QString());
      // An earlier read may have shown more modules on this tab, so all its rows are hidden first
      // and those in use are shown again below.
      for (int k = 0; k < kRowsPerTab; ++k) {
        cbUpdate((tabs - 1) * kRowsPerTab + k).setVisible(false);
        lbUpdateStatus((tabs - 1) * kRowsPerTab + k).setVisible(false);
      }
      QString lines;
      QStringList unlisted;
      // Starts at s itself, so the first module of the group gets its row by the same steps as the
      // others.
      for (int j = s; j < n; ++j) {
        const qint16 t = type[static_cast<size_t>(j)];
        const qint16 sub = subType[static_cast<size_t>(j)];
        if (t <= 0 || !sameGroup(first, firstSub, t, sub)) continue;
        // Zero marks the slot as dealt with, and the outer loop then skips it. This happens before
        // the row limit is tested; otherwise a seventh module of the group would open a second tab
        // for the same kind.
        type[static_cast<size_t>(j)] = 0;
        const QString revision = text(j, 0);
        // Takes four characters after the first five: "abcde1.02" gives "1.02". A shorter text
        // gives an empty string, which suppresses the compatibility warning. With several network
        // modules the last slot decides, even if it gets no row.
        if (t == moduletype::kNetwork) radioVersion = revision.mid(5, 4);
        // A tab has six rows: a further module of the group gets none.
        if (tab.ModuleCount == kRowsPerTab) {
          unlisted << KivSupport_230::GetSlotName(static_cast<qint16>(j));
          continue;
        }
        if (!lines.isEmpty()) lines += kCrLf;
        lines += KivSupport_230::GetSlotName(static_cast<qint16>(j)) + QStringLiteral("  ") +
                 KivSupport_230::GetModuleDisplayName(t, sub) + QStringLiteral(" - ") + revision.trimmed() +
                 QStringLiteral(" - ") + text(j, 1).trimmed();
        // Third module on tab 2: (2 - 1) * 6 + 2 = row 8. ModuleCount is still the number of rows
        // already filled here; it goes up after the slot is stored, so Slots[r] belongs to row r
        // of the tab.
        const int row = (tabs - 1) * kRowsPerTab + tab.ModuleCount;
        cbUpdate(row).setCaption(KivSupport_230::GetSlotName(static_cast<qint16>(j)));
        cbUpdate(row).setVisible(true);
        lbUpdateStatus(row).setVisible(true);
        tab.Slots.push_back(static_cast<qint16>(j));
        ++tab.ModuleCount;
      }
      txtCurrent(tabs).setText(lines);
      control<ui::Label>(QStringLiteral("lblUpdate"), tabs).setVisible(tab.ModuleCount > 0);
      if (first == moduletype::kWirelessHart) ShowWiHartProcedure(tabs);
      if (!unlisted.isEmpty())
        warn(QStringLiteral("A module tab has %1 rows: the modules of ").arg(kRowsPerTab) + unlisted.join(QStringLiteral(", ")) +
             QStringLiteral(" are not listed on the tab \"") + SSTab().TabCaption(tabs) + QStringLiteral("\"."));
    }
    // Tabs no module group needs any more go; the tab shown stays where it can.
    for (int t = tabs + 1; t <= kModuleTabs; ++t) SSTab().setTabVisible(t, false);
    // Both comparisons must hold for a warning: controller 1.79 with radio module 1.02 warns,
    // while controller 1.80, or a module at 1.00, does not.
    const QString controller = view.KivProtocolVersion();
    // Once a run: the module information is read again after every reconnect of an update.
    if (!radioWarningShown_ && !radioVersion.isEmpty() &&
        rt::compareVersionText(controller, kRadioModuleControllerVersion) < 0 &&
        rt::compareVersionText(radioVersion, kRadioModuleVersion) > 0) {
      // Set before the box opens, so that a further read of the modules does not show the warning
      // a second time.
      radioWarningShown_ = true;
      ui::msgBox(QStringLiteral("Warning there is incompatible firmware between the controller and the module. Please "
                                "take action to correct this incompatiblity by upgrading the controller or the "
                                "module.") +
                     kCrLf + kCrLf + QStringLiteral(" VU237 Firmware: ") + controller + kCrLf +
                     QStringLiteral(" NRM Firmware: ") + radioVersion,
                 ui::Buttons::OK, ui::Icon::Warning, QStringLiteral("Warning"));
    }
    // True means that the tabs were laid out, not that the module texts could be read.
    return true;
  } catch (const rt::Error& e) {
    warn(Name() + QStringLiteral(":GetFirmwareInfo_230 Error ") + QString::number(e.number()) + kCrLf + e.description());
    return false;
  }
}

// --- the modules of a Marlix 233 -------------------------------------------------------------

void frmUpdateFirmware_233::GetModuleFirmwareInfo_233() {
  // Points count from 1, so 0 stands for "not present". Clearing both first means that a device
  // other than a Marlix 233, or an error on the way, does not keep points found earlier.
  mTerminationBoardPoint = 0;
  mPulseInputPoint = 0;
  try {
    if (!mParentView || !devfamily::isMarlix233(mParentView->KivType())) return;
    ConfigSource* config = mParentView->Config();
    if (!config) throw rt::Error(rt::kObjectNotSet);
    const int n = config->NumPoints(kModuleInfoPointType, true);
    // One entry more than there are points, so the point number is the index; entry 0 stays empty.
    mModuleInfoText.assign(static_cast<size_t>(std::max(n, 0) + 1), {});
    for (int p = 1; p <= n; ++p) {
      const std::optional<PointValues> point = FormFuncs::tellReadFailure(config->GetPointData(kModuleInfoPointType, static_cast<qint16>(p)));
      // A point that cannot be read, or has fewer than three values, keeps empty texts. It then
      // matches neither part number, and the search goes on with the next point.
      if (!point || point->size() < 3) continue;
      std::array<QString, 3>& texts = mModuleInfoText[static_cast<size_t>(p)];
      for (int i = 0; i < 3; ++i) texts[static_cast<size_t>(i)] = (*point)[i].second.trimmed();
      // The part number is searched for the fragment, not compared whole. If several points match,
      // the last one is kept.
      if (texts[1].contains(kTerminationBoardPart)) mTerminationBoardPoint = static_cast<qint16>(p);
      else if (texts[1].contains(kPulseInputPart)) mPulseInputPoint = static_cast<qint16>(p);
    }
    if (mTerminationBoardPoint > 0) {
      const QString revision = digitsOf(mModuleInfoText[static_cast<size_t>(mTerminationBoardPoint)][2]);
      bool offered = rt::compareVersionText(mParentView->KivProtocolVersion(), kTerminationBoardVersion) >= 0 &&
                     QString::compare(revision, kTerminationBoardRevision) > 0;
      if (offered) {
        // This value is read from the device after the version and revision tests have passed, so
        // a board already ruled out costs no request. The board stays on offer for a value of 3 or
        // 4; a failed read withdraws it.
        ParameterList termination = parameterList({{13, 1, 24}});
        const bool read = FormFuncs::tellReadFailure(config->ReadValues(termination)) == 0;
        const int value = read ? rt::cInt(leadingNumberOf(termination[0].value)) : 0;
        offered = read && (value == 3 || value == 4);
      }
      // With the point back at 0, show() below hides tab 1 and empties its text.
      if (!offered) mTerminationBoardPoint = 0;
    }
    // A point above 0 shows the tab and writes its three stored texts. Anything else hides the tab
    // and clears the text, so nothing remains from a device read before.
    auto show = [this](int tab, qint16 point) {
      SSTab().setTabVisible(tab, point > 0);
      if (point <= 0) {
        txtCurrent(tab).setText(QString());
        return;
      }
      const std::array<QString, 3>& t = mModuleInfoText[static_cast<size_t>(point)];
      txtCurrent(tab).setText(QStringLiteral("Description: ") + t[0] + kCrLf + QStringLiteral("Part Number: ") + t[1] + kCrLf +
                              QStringLiteral("Revision:    ") + t[2]);
    };
    show(1, mTerminationBoardPoint);
    show(2, mPulseInputPoint);
  } catch (const rt::Error& e) {
    warn(Name() + QStringLiteral(":GetModuleFirmwareInfo_233 Error ") + QString::number(e.number()) + kCrLf +
         e.description());
  }
}

void frmUpdateFirmware_233::ShowModuleFileInfo() {
  const int tab = SSTab().Tab();
  if (tab < 1 || tab > kModuleTabs || !mParentView) return;
  if (devfamily::isMarlix233(mParentView->KivType()) || isPulseInputTab237(tab)) {
    ShowModuleImageInfo_233();
    return;
  }
  if (!devfamily::isMarlix237(mParentView->KivType())) return;
  // The image's details are written when its header can be read; without a readable header this
  // line leaves txtInfo as it is.
  if (const auto h = firmware::readImageHeader230(TextBox(tab + 1).Text().trimmed()))
    txtInfo(tab).setText(firmware::imageInfoText230(*h));
}

// --- the image checks -----------------------------------------------------------------------------

namespace {

// Whether image type `image` suits module type `module` (an application
// module image also by its sub-types, given the tab's).
bool suits(qint32 image, qint32 module, const firmware::ImageFileHeaderRecord& h, qint16 tabSubType) {
  // Image types that serve several modules have their own case; the rest must equal the module
  // type. Image 23 suits module 24, but image 24 does not suit module 23. A type 27 image whose
  // two sub-types are 2 and 5 suits a tab of sub-type 5, not one of sub-type 3.
  switch (image) {
    case 23: return module == 23 || module == 24;
    case 50: return module == 25 || module == 28 || module == 29 || module == 30 || module == 31 || module == 33 || module == 50;
    case 27: return module == 27 && (tabSubType == h.appSubType || tabSubType == h.appSubType2);
    default: return module == image;
  }
}

// IsValidModuleImage_230 hands a type from this list to the slot check as it stands. For a type
// outside it, such as 26, the tab's own module type is used instead.
bool knownImageType(qint32 t) {
  return t == 0 || (t >= 16 && t <= 25) || (t >= 27 && t <= 31) || t == 33 || t == 37 || (t >= 40 && t <= 45) ||
         t == 50 || t == 0xFFF0;
}

}  // namespace

// Start and Cancel are disabled before the tab is tested, so they are off after a false return
// too, and turning them on again is left to the caller. The path is filled in when the result is
// true.
bool frmUpdateFirmware_233::beginModuleRun(int& tab, QString& path) {
  ProgressBar().setValue(0);
  cmdStart().setEnabled(false);
  cmdCancel().setEnabled(false);
  tab = SSTab().Tab();
  if (tab < 1 || tab >= static_cast<int>(mModuleTabs.size())) return false;
  path = TextBox(tab + 1).Text().trimmed();
  return true;
}

// On success notValid still holds the refusal text, ready for a caller that meets a mismatch
// later. With an empty path it is left untouched.
bool frmUpdateFirmware_233::moduleImageChosen(const QString& path, QString& notValid) {
  ui::FormRef<frmUpdateFirmware_233> self(this);
  if (path.isEmpty()) {
    warn(QStringLiteral("Please select a valid image file."));
    return false;
  }
  notValid = path + kCrLf + QStringLiteral("is not a valid image file for the installed module.");
  if (!IsValidModuleImage_230()) {
    // The check can show messages and talks to the device, during which the form may go away; the
    // reference tells whether it still exists before it is used for a warning.
    if (self) warn(notValid);
    return false;
  }
  return true;
}

// Rows are appended and the result depends on the whole vector, so the caller must pass it empty.
// They count within the tab: ticks on boxes 12 and 14 of tab 3 give 0 and 2.
bool frmUpdateFirmware_233::tickedModuleRows(int tab, int modules, std::vector<int>& rows) {
  for (int r = 0; r < modules; ++r)
    if (cbUpdate((tab - 1) * kRowsPerTab + r).Value() == 1) rows.push_back(r);
  if (!rows.empty()) return true;
  warn(QStringLiteral("Please select module(s) to update."));
  return false;
}

bool frmUpdateFirmware_233::confirmUpdateStart(const QString& title) {
  return ui::msgBox(QStringLiteral("Do you want to start the Firmware Update process?"), ui::Buttons::YesNo,
                    ui::Icon::Question, title) == ui::Answer::Yes;
}

// Two tests must both pass: the image's type against the tab's module type, and against the type
// the device reports for each ticked slot. A header that cannot be read, or one with a product id
// other than 230, leaves match false, so the image is refused.
bool frmUpdateFirmware_233::IsValidModuleImage_230() {
  try {
    const int t = SSTab().Tab();
    if (t < 1 || t >= static_cast<int>(mModuleTabs.size())) return false;
    const QString path = TextBox(t + 1).Text().trimmed();
    if (path.isEmpty()) {
      warn(QStringLiteral("Please select an image file."));
      TextBox(t + 1).SetFocus();
      return false;
    }
    const ModuleTabInfo& tab = mModuleTabs[static_cast<size_t>(t)];
    bool match = false;
    qint32 check = 0;
    const auto h = firmware::readImageHeader230(path);
    if (h && h->productId == 230) {
      match = suits(h->imageType, tab.ModuleType, *h, tab.SubType);
      // The slot check gets the image's type, not the tab's: image 23 on a tab of type 24 passes
      // suits(), and IsValidModuleType_230 then accepts type 24 in the slots for 23.
      check = knownImageType(h->imageType) ? h->imageType : tab.ModuleType;
    }
    if (!IsValidModuleType_230(check)) return false;
    return match;
  } catch (const rt::Error& e) {
    warn(Name() + QStringLiteral(":IsValidModuleImage_230 Error ") + QString::number(e.number()) + kCrLf + e.description());
    return false;
  }
}

// Asks the device for the present type of each ticked slot, so a module exchanged since the tree
// was read is noticed. Rows without a tick are skipped, and with no tick at all the answer is
// true. The argument is read, not changed.
bool frmUpdateFirmware_233::IsValidModuleType_230(qint32& moduleType) {
  try {
    const int t = SSTab().Tab();
    if (t < 1 || t >= static_cast<int>(mModuleTabs.size())) return false;
    const ModuleTabInfo& tab = mModuleTabs[static_cast<size_t>(t)];
    ConfigSource* config = mParentView ? mParentView->Config() : nullptr;
    if (!config) throw rt::Error(rt::kObjectNotSet);
    const qint32 h = moduleType;
    for (int r = 0; r < tab.ModuleCount; ++r) {
      if (cbUpdate((t - 1) * kRowsPerTab + r).Value() != 1) continue;
      // Slots holds the index used in the view's slot list, and the module point read here is one
      // higher: slot index 3 is read as point 4.
      ParameterList row =
          parameterList({{pointtype::kModule, static_cast<qint16>(tab.Slots[static_cast<size_t>(r)] + 1), kActualTypeParameter}});
      // A slot whose module cannot be read is not taken for the module the image needs.
      if (FormFuncs::tellReadFailure(config->ReadValues(row)) != 0) return false;
      const qint32 g = rt::cLng(leadingNumberOf(row[0].value));
      // Follows the pairs in suits(), with h the wanted type and g the one found. Sub-types are
      // not compared here; suits() has done that with the tab's. One ticked slot that does not
      // pass refuses the whole selection.
      const bool passes = (h == 23 && g == 24) || g == h ||
                          (h == 50 && (g == 25 || g == 28 || g == 29 || g == 30 || g == 31 || g == 33));
      if (!passes) return false;
    }
    return true;
  } catch (const rt::Error& e) {
    warn(Name() + QStringLiteral(":IsValidModuleType_230 Error ") + QString::number(e.number()) + kCrLf + e.description());
    return false;
  }
}

// --- Start on a module tab ------------------------------------------------------------------------

bool frmUpdateFirmware_233::UpdateSelectedModule() {
  // The tests run from the general case to the special ones. A module type of 0 means that the
  // device is no Marlix 237 or the tab has no module entry.
  const int tab = SSTab().Tab();
  const qint16 type = mParentView ? mParentView->KivType() : 0;
  const bool marlix237 = devfamily::isMarlix237(type);
  qint32 moduleType = 0;
  if (marlix237 && tab >= 1 && tab < static_cast<int>(mModuleTabs.size()))
    moduleType = mModuleTabs[static_cast<size_t>(tab)].ModuleType;
  // Types 19, 21 and 36 are held back from the general update: 19 shares the Marlix 233's routine
  // and 21 has the LCD routine, both chosen below.
  if (marlix237 && moduleType != 0 && moduleType != 19 && moduleType != 21 && moduleType != 36)
    return UpdateModuleFirmware_230();
  if (devfamily::isMarlix233(type) || (marlix237 && moduleType == 19)) return UpdateModuleFirmware_233();
  // The LCD update writes its row's status word itself.
  if (marlix237 && moduleType == 21) return UpdateModuleFirmware_230_LCD();
  if (marlix237 && moduleType == moduletype::kWirelessHart) return wiHartWithStatusWord();
  // Reached by a small-series device for which no routine above applies, for example on a Marlix
  // 237 tab without a module entry. Other devices get false without a message.
  if (devfamily::isSmallSeries(type))
    ui::msgBox(QStringLiteral("The firmware of this module cannot be updated from this window yet."), ui::Buttons::OK,
               ui::Icon::Information);
  return false;
}

bool frmUpdateFirmware_233::runModules() {
  ui::FormRef<frmUpdateFirmware_233> self(this);
  disableForRun();
  mDownloading = true;
  // A true left by an earlier upgrade would suppress the CANCELLED message of a later run on
  // another module's tab.
  wiHartLeftRunning_ = false;
  const bool updated = UpdateSelectedModule();
  // The update may outlast the form; from here on no member may be touched unless the reference
  // still holds.
  if (!self) return updated;
  // A Cancel the IEC 62591 module's upgrade could not obey was told as such.
  if (!updated && mCancelRequested && !wiHartLeftRunning_) {
    // Reached when the update did not complete. A Cancel that came too late to stop a completed
    // update is not reported as a cancellation.
    setStatus(QStringLiteral("Module Firmware Update CANCELLED."), QColor());
    ui::msgBox(QStringLiteral("Module Firmware Update CANCELLED."), ui::Buttons::OK, ui::Icon::Warning);
    if (!self) return updated;
  }
  // A completed update leaves its bar full; one that did not complete starts it again.
  if (!updated) ProgressBar().setValue(0);
  return updated;
}
