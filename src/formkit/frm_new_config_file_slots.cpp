// The module slots of the new configuration file form: the 230-series slot
// lists and their channel option frames, the selection marker, the drop-down
// widths, and the rules that run when a module or a channel option is picked
// (one of a kind, slots 1 and 7, the channel masks); and the 960-series rule
// that a device takes one network radio and one IEC62591 module.
#include "formkit/frm_new_config_file.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QFontMetrics>

#include <cmath>
#include <utility>
#include <vector>

#include "runtime/error.h"
#include "ui/control.h"
#include "ui/interaction.h"

namespace {

const QString kSlot230 = QStringLiteral("ComboBox_230");
const QString kSlot = ui::typeName(ui::ControlKind::ComboBox);
const QString kOption = ui::typeName(ui::ControlKind::OptionButton);
const QString kFrame = ui::typeName(ui::ControlKind::Frame);
const QString kGroup = QStringLiteral("frGroup");
const QString kPair = QStringLiteral("frPair");
const QString k6Pt = QStringLiteral("fr6PtCfgIo_230");
const QString k8Pt = QStringLiteral("fr8PtAiDi_230");
const QString kAoDo = QStringLiteral("fr6PtAoDo_230");

using Entry = std::pair<const char*, int>;
// The order is part of the data: FillModuleLists_230 takes a leading count, so the first nine
// entries go to every expansion list and the five from NRM to RS-485 only to lists 5 and 6. A new
// entry in the middle shifts that boundary.
const std::vector<Entry> kSlotList = {{"None", 0},   {"AI/DI", 29},    {"AO/DO", 31}, {"Aux IO", 25}, {"DO Relay", 30},
                                      {"HART", 33},  {"MVS", 26},      {"RTD", 28},   {"IEC62591", 36}, {"NRM", 43},
                                      {"ECM", 45},   {"Modem", 42},    {"RS-232", 40}, {"RS-485", 41}};

// The list is emptied first, so a refill does not double its entries. A count beyond the table
// stops at the table's end. NewIndex is read straight after AddItem because the module code
// belongs to the row just added.
void fill(ui::ComboBox& list, const std::vector<Entry>& entries, std::size_t count) {
  list.Clear();
  for (std::size_t e = 0; e < count && e < entries.size(); ++e) {
    list.AddItem(QString::fromLatin1(entries[e].first));
    list.setItemData(list.NewIndex(), entries[e].second);
  }
}

// The shift is done on the unsigned value so that a mask with its top bit set brings in zeros, not
// copies of the sign.
bool isBitSet(qint32 value, int bit) { return ((static_cast<quint32>(value) >> bit) & 1u) != 0; }

// Holds the two lines of the refusal message; SlotSelected230 joins them with a line break and
// completes the second with the slot number and a full stop.
struct OnceOnly {
  int type;
  const char* first;
  const char* second;
};
const OnceOnly kOnceOnly230[] = {
    {33, "Only one HART module is supported.", "A HART module is already installed in slot "},
    {36, "Only one IEC62591 module is supported.", "An IEC62591 module is already installed in slot "},
    {43, "Only one Network Radio module is supported.", "A Network Radio module is already installed in slot "},
    {26, "Only one MVS module is supported.", "An MVS module is already installed in slot "},
};

}  // namespace

// Option numbers carry the meaning used by the Show methods and OptionClicked. Options 0 to 19
// belong to the 6-point frame, 20 to 31 to AO/DO and 49 to 80 to the 8-point frame. The second
// button of each pair stands for a set bit in the slot's mask, so renumbering here means changing
// the arithmetic there too.
void frmNewConfigFile::buildSlotFrames230() {
  // Each pair of options is a group of its own (a frame without caption), so
  // choosing one button of a pair clears only its partner.
  const auto pair = [this](int pairIndex, int first, const QString& a, const QString& b) {
    // The Click handlers are attached after the first button is set, so this initial choice does
    // not reach OptionClicked and leaves the masks alone.
    beginFrame(kPair, pairIndex);
    beginRow();
    addOptionButton(kOption, first, {}, a).setValue(true);
    addOptionButton(kOption, first + 1, {}, b);
    end();
    end();
    for (int k : {first, first + 1}) control<ui::OptionButton>(kOption, k).Click = [this, k] { OptionClicked(k); };
  };
  const auto row = [this, &pair](const QString& frameName, int frameIndex, const QString& caption, int pairIndex,
                                 int first, const QString& a, const QString& b) {
    beginFrame(frameName, frameIndex);
    beginRow();
    addLabel(QStringLiteral("lblRow"), pairIndex, caption);
    end();
    pair(pairIndex, first, a, b);
    end();
  };

  beginRow();
  beginFrame(k6Pt, -1);
  beginRow();
  beginFrame(kFrame, 1, QStringLiteral("I/O Type"));
  const char* const channels[6][2] = {{"AI-1", "DI-1"}, {"AI-2", "DI-2"}, {"AO-1", "DO-1"},
                                      {"DO-2", "dummy"}, {"PI-1", "DI-3"}, {"PI-2", "DI-4"}};
  for (int p = 0; p < 6; ++p) pair(p, 2 * p, QString::fromLatin1(channels[p][0]), QString::fromLatin1(channels[p][1]));
  // Pair 3 has no second choice. Its button exists so that pair p keeps options 2p and 2p + 1, and
  // it is hidden so that it cannot be picked.
  control<ui::OptionButton>(kOption, 7).setVisible(false);
  end();
  beginFrame(kFrame, 7, QStringLiteral("250 Ohm Resistor Installed"));
  row(kFrame, 8, QStringLiteral("AI-1"), 6, 12, QStringLiteral("Yes"), QStringLiteral("No"));
  row(kFrame, 9, QStringLiteral("AI-2"), 7, 14, QStringLiteral("Yes"), QStringLiteral("No"));
  end();
  beginFrame(kFrame, 10, QStringLiteral("PI Level"));
  row(kFrame, 11, QStringLiteral("PI-1"), 8, 16, QStringLiteral("High"), QStringLiteral("Low"));
  row(kFrame, 12, QStringLiteral("PI-2"), 9, 18, QStringLiteral("High"), QStringLiteral("Low"));
  end();
  end();
  end();

  beginFrame(k8Pt, -1, QStringLiteral("8-Point AI/DI "));
  beginRow();
  beginFrame(kFrame, 16, QStringLiteral("I/O Type"));
  // Channel k uses options 2k + 47 and 2k + 48 for its type, and 2k + 63 and 2k + 64 for its
  // resistor. Channel 3, for example, has 53 and 54, then 69 and 70, and its resistor row is group
  // 16.
  for (int k = 1; k <= 8; ++k)
    pair(20 + k, 2 * k + 47, QStringLiteral("AI-%1").arg(k), QStringLiteral("DI-%1").arg(k));
  end();
  beginFrame(kFrame, 17, QStringLiteral("250 Ohm Resistor Installed"));
  for (int k = 1; k <= 8; ++k)
    row(kGroup, k + 13, QStringLiteral("AI-%1").arg(k), 30 + k, 2 * k + 63, QStringLiteral("Yes"), QStringLiteral("No"));
  end();
  end();
  end();

  beginFrame(kAoDo, -1, QStringLiteral("I/O Type"));
  for (int k = 1; k <= 6; ++k) pair(10 + k, 2 * k + 18, QStringLiteral("AO-%1").arg(k), QStringLiteral("DO-%1").arg(k));
  end();
  end();

  // The PI options stay out of sight, but the mask still takes its bits 8 and 9 from options 17
  // and 19.
  findControl(kFrame, 10)->setVisible(false);
  for (const QString& name : {k6Pt, k8Pt, kAoDo}) findControl(name)->setVisible(false);

  for (int i = 0; i < 12; ++i) {
    auto& list = control<ui::ComboBox>(kSlot230, i);
    list.Click = [this, i] { SlotSelected230(i); };
    list.GotFocus = [this, i] { SlotFocus230(i); };
  }
  for (int i = 0; i < 27; ++i) control<ui::ComboBox>(kSlot, i).Click = [this, i] { ModuleSelected960(i); };
}

void frmNewConfigFile::FillModuleLists_230() {
  fill(control<ui::ComboBox>(kSlot230, 0), {{"CPU", 16}}, 1);
  fill(control<ui::ComboBox>(kSlot230, 1), {{"None", 0}, {"DVS", 18}, {"PIM", 19}}, 3);
  fill(control<ui::ComboBox>(kSlot230, 2), {{"LCD Controller", 20}}, 1);
  fill(control<ui::ComboBox>(kSlot230, 3), {{"None", 0}}, 1);
  fill(control<ui::ComboBox>(kSlot230, 4), {{"On-Board No IO", 24}, {"On-Board 6-Pt IO", 23}}, 2);
  // Lists 5 and 6 are slots 1 and 2 and get all 14 entries; lists 7 to 11 get the first nine. Each
  // of these lists starts with "None", which SlotSelected230 falls back to when it refuses a
  // module.
  for (int i = 5; i <= 11; ++i) fill(control<ui::ComboBox>(kSlot230, i), kSlotList, i <= 6 ? 14 : 9);
}

// Widens the popup, not the closed box, to the longest entry in the box's own font plus 25 pixels.
// An empty list gives a minimum of 25. The width is not tracked, so it has to be set again after
// the entries change.
void frmNewConfigFile::SetDropDownWidth(ui::ComboBox& list) {
  QComboBox* combo = list.comboBox();
  const QFontMetrics metrics(combo->font());
  int widest = 0;
  for (int j = 0; j < list.ListCount(); ++j) widest = std::max(widest, metrics.horizontalAdvance(list.List(j)));
  combo->view()->setMinimumWidth(widest + 25);
}

// Decides which modules exclude each other between slots 1 and 7. HART, MVS and the communication
// modules do not count.
bool frmNewConfigFile::IsIoModule(int code) {
  return code == 29 || code == 31 || code == 25 || code == 30 || code == 28;
}

QString frmNewConfigFile::GetModuleAiDefault(int parameter, int code) { return ModuleAiDefault_230(parameter, code); }

// Resets the style of the other eleven lists as well, so at most one slot carries the border. An
// index outside 0 to 11 throws before anything changes.
void frmNewConfigFile::MarkSelectedModule(int index) {
  if (index < 0 || index > 11) throw rt::Error(9);
  mMarkedSlot = index;
  for (int i = 0; i < 12; ++i) {
    QComboBox* combo = control<ui::ComboBox>(kSlot230, i).comboBox();
    combo->setStyleSheet(i == index ? QStringLiteral("QComboBox { border: 2px solid palette(highlight); }") : QString());
  }
}

// Removes the border together with the frames, since a marked slot without an option frame would
// have nothing to show. A value of -1 means no slot is marked.
void frmNewConfigFile::hideOptionFrames() {
  for (const QString& name : {k6Pt, k8Pt, kAoDo}) findControl(name)->setVisible(false);
  if (mMarkedSlot >= 0) control<ui::ComboBox>(kSlot230, mMarkedSlot).comboBox()->setStyleSheet(QString());
  mMarkedSlot = -1;
}

// Turns the stored mask back into buttons: bit n set picks option 2n + 1, clear picks 2n. Mask 5
// has bits 0 and 2, so DI-1 (1), AI-2 (2) and DO-1 (5) are picked, and of the resistor rows just
// AI-2's is shown. Mask 0 picks AI on both and shows both rows.
void frmNewConfigFile::ShowConfigurableIo(int index) {
  if (index < 0 || index > 11) throw rt::Error(9);
  // While this is set, OptionClicked returns before it stores a mask. Without it, the buttons
  // changed one by one below would write half-applied states back.
  mLoading6Pt = true;
  // Lists 5 to 11 are slots 1 to 7 and list 4 is slot 0, hence the subtraction.
  if (index >= 4) control<ui::Frame>(kFrame, 1).setCaption(QStringLiteral("Slot %1 - IO Configuration").arg(index - 4));
  for (int f : {7, 8, 9}) findControl(kFrame, f)->setVisible(false);
  const qint32 mask = mSlotIoConfig[static_cast<std::size_t>(index)];
  for (int n = 0; n <= 9; ++n) {
    if (isBitSet(mask, n)) {
      control<ui::OptionButton>(kOption, 2 * n + 1).setValue(true);
    } else {
      control<ui::OptionButton>(kOption, 2 * n).setValue(true);
      // A resistor belongs to an analogue input, so the row appears when bit 0 or 1 is clear.
      if (n == 0 || n == 1) {
        findControl(kFrame, 7)->setVisible(true);
        findControl(kFrame, n == 0 ? 8 : 9)->setVisible(true);
      }
    }
  }
  findControl(k6Pt)->setVisible(true);
  mLoading6Pt = false;
}

// Bits 0 to 7 hold DI for channels 1 to 8, and bits 8 to 15 hold "No" for their resistors. Mask
// 512 is bit 9 alone: all channels are AI, and channel 2 gets option 68, its "No".
void frmNewConfigFile::ShowAiDiIo(int index) {
  if (index < 0 || index > 11) throw rt::Error(9);
  mLoading8Pt = true;
  if (index >= 4) control<ui::Frame>(kFrame, 16).setCaption(QStringLiteral("Slot %1 - IO Configuration").arg(index - 4));
  findControl(kFrame, 17)->setVisible(false);
  for (int g = 14; g <= 21; ++g) findControl(kGroup, g)->setVisible(false);
  const qint32 mask = mSlotIoConfig[static_cast<std::size_t>(index)];
  for (int k = 1; k <= 8; ++k) {
    if (isBitSet(mask, k - 1)) {
      control<ui::OptionButton>(kOption, 2 * k + 48).setValue(true);
    } else {
      control<ui::OptionButton>(kOption, 2 * k + 47).setValue(true);
      findControl(kFrame, 17)->setVisible(true);
      findControl(kGroup, k + 13)->setVisible(true);
      // The resistor bit is looked at just for an AI channel. On a DI channel its row stays hidden
      // and the buttons keep their earlier state.
      control<ui::OptionButton>(kOption, isBitSet(mask, k + 7) ? 2 * k + 64 : 2 * k + 63).setValue(true);
    }
  }
  findControl(k8Pt)->setVisible(true);
  mLoading8Pt = false;
}

void frmNewConfigFile::ShowAoDoIo(int index) {
  if (index < 0 || index > 11) throw rt::Error(9);
  mLoadingAoDo = true;
  if (index >= 4) control<ui::Frame>(kAoDo).setCaption(QStringLiteral("Slot %1 - IO Configuration").arg(index - 4));
  const qint32 mask = mSlotIoConfig[static_cast<std::size_t>(index)];
  // Bit k - 1 set means DO. Mask 2, for instance, picks option 23 (DO-2) and the AO button of the
  // other five channels.
  for (int k = 1; k <= 6; ++k)
    control<ui::OptionButton>(kOption, isBitSet(mask, k - 1) ? 2 * k + 19 : 2 * k + 18).setValue(true);
  findControl(kAoDo)->setVisible(true);
  mLoadingAoDo = false;
}

// The frames of the other kinds are hidden before the wanted one is filled and shown, so two are
// not visible together. Types 23 and 25 share the 6-point frame. A type without channel options
// also loses the slot border.
void frmNewConfigFile::showOptionFrameFor(int index, int type) {
  switch (type) {
    case 23:
    case 25:
      findControl(k8Pt)->setVisible(false), findControl(kAoDo)->setVisible(false);
      MarkSelectedModule(index);
      ShowConfigurableIo(index);
      break;
    case 29:
      findControl(k6Pt)->setVisible(false), findControl(kAoDo)->setVisible(false);
      MarkSelectedModule(index);
      ShowAiDiIo(index);
      break;
    case 31:
      findControl(k6Pt)->setVisible(false), findControl(k8Pt)->setVisible(false);
      MarkSelectedModule(index);
      ShowAoDoIo(index);
      break;
    default: hideOptionFrames(); break;
  }
}

// The new type is recorded first and then tested against the other slots; a refused module is
// taken back by selecting the first entry. A list without a selection counts as type 0.
void frmNewConfigFile::SlotSelected230(int i) {
  if (i < 0 || i > 11) throw rt::Error(9);
  auto& list = control<ui::ComboBox>(kSlot230, i);
  const int index = list.ListIndex();
  const int t = index >= 0 ? list.ItemData(index) : 0;
  const std::size_t at = static_cast<std::size_t>(i);
  // Channel choices belong to the module they were made for.
  if (mModuleType[at] != t) mSlotIoConfig[at] = 0;
  mModuleType[at] = static_cast<qint16>(t);

  // Runs the whole selection again for the first entry, so type, mask and frames follow the list.
  // The test for entry 0 ends the recursion, because the second run finds the list already there.
  const auto backToFirst = [this, &list, i] {
    if (list.ListIndex() != 0) {
      list.setListIndex(0);
      SlotSelected230(i);
    }
  };

  // Slots 1 and 7 are lists 5 and 11. The type just picked is already in mModuleType, so one test
  // covers both directions. With AI/DI in slot 1, picking RTD in slot 7 gives a message that names
  // 7 first and then 1.
  if ((i == 5 || i == 11) && IsIoModule(mModuleType[5]) && IsIoModule(mModuleType[11])) {
    ui::msgBox(QStringLiteral("An IO module in slot %1 is valid only if\nno IO module is installed in slot %2.")
                   .arg(i - 4)
                   .arg(i == 5 ? 7 : 1),
               ui::Buttons::OK, ui::Icon::Warning);
    mModuleType[at] = 0;
    backToFirst();
    return;
  }
  // None of the types in this table has channel options, so the frames are hidden and the method
  // ends here whether or not a second module was found.
  for (const OnceOnly& once : kOnceOnly230) {
    if (once.type != t) continue;
    for (int j = 0; j < 12; ++j) {
      // The slot itself is skipped because its new type has already been stored and would match.
      if (j == i || mModuleType[static_cast<std::size_t>(j)] != t) continue;
      ui::msgBox(QString::fromLatin1(once.first) + QLatin1Char('\n') + QString::fromLatin1(once.second) +
                     QString::number(j - 4) + QLatin1Char('.'),
                 ui::Buttons::OK, ui::Icon::Warning);
      backToFirst();
      break;
    }
    hideOptionFrames();
    return;
  }
  showOptionFrameFor(i, t);
}

// OptionClicked writes to the mask of mCurrentSlot, which is set here and not in SlotSelected230.
// A slot therefore needs the focus before its options are changed. Filling the frame before the
// switch is harmless, as the loading flags hold back the writes.
void frmNewConfigFile::SlotFocus230(int i) {
  if (i < 0 || i > 11) throw rt::Error(9);
  showOptionFrameFor(i, mModuleType[static_cast<std::size_t>(i)]);
  mCurrentSlot = static_cast<qint16>(i);
}

// Rebuilds the whole mask from the buttons instead of changing one bit, so mask and screen cannot
// drift apart. The number of the option tells which of the three layouts applies; numbers between
// the ranges do nothing.
void frmNewConfigFile::OptionClicked(int k) {
  const auto on = [this](int b) { return control<ui::OptionButton>(kOption, b).Value(); };
  qint32& mask = mSlotIoConfig[static_cast<std::size_t>(std::clamp<int>(mCurrentSlot, 0, 11))];
  if (k >= 0 && k <= 15) {
    // The resistor rows follow the AI buttons even while a mask is being loaded, which is why this
    // stands before the loading test.
    findControl(kFrame, 8)->setVisible(on(0));
    findControl(kFrame, 9)->setVisible(on(2));
    findControl(kFrame, 7)->setVisible(on(0) || on(2));
    if (mLoading6Pt) return;
    qint32 bits = 0;
    // DI-1 (option 1) and DO-1 (option 5) give bits 0 and 2, mask 5. Options 13 and 15, the
    // resistor "No" buttons, give bits 6 and 7.
    for (int h = 0; h <= 9; ++h)
      if (on(2 * h + 1)) bits |= 1 << h;
    mask = bits;
  } else if (k >= 20 && k <= 31) {
    if (mLoadingAoDo) return;
    qint32 bits = 0;
    for (int b = 0; b <= 5; ++b)
      if (on(21 + 2 * b)) bits |= 1 << b;
    mask = bits;
  } else if (k >= 49 && k <= 80) {
    // A click from the button that is being cleared is dropped; the button that is now on does the
    // work for the pair.
    if (mLoading8Pt || !on(k)) return;
    // Both buttons of a channel lead to the same row: 49 and 50 give group 14, 51 and 52 give 15.
    // The caption tells which of the two was picked, so the "AI" in it must stay.
    if (k <= 64)
      findControl(kGroup, 14 + (k - 49) / 2)
          ->setVisible(control<ui::OptionButton>(kOption, k).Caption().contains(QLatin1String("AI")));
    bool anyAi = false;
    for (int b = 49; b <= 63; b += 2) anyAi = anyAi || on(b);
    findControl(kFrame, 17)->setVisible(anyAi);
    // DI-1 (option 50) with "No" for AI-2 (option 68) gives bit 0 and bit 9, mask 513.
    qint32 bits = 0;
    for (int b = 0; b <= 7; ++b) {
      if (on(50 + 2 * b)) bits |= 1 << b;
      if (on(66 + 2 * b)) bits |= 1 << (8 + b);
    }
    mask = bits;
  }
}

// Codes 173 (network radio) and 177 (IEC62591) may each be present once among the 27 slots; other
// codes pass unchecked. The first other slot with the same code triggers the message, and the new
// choice goes back to the first entry. Slots are counted from 1 here, so list 0 is slot 1.
void frmNewConfigFile::ModuleSelected960(int i) {
  if (i < 0 || i > 26) throw rt::Error(9);
  auto& list = control<ui::ComboBox>(kSlot, i);
  const int index = list.ListIndex();
  const int t = index >= 0 ? list.ItemData(index) : 0;
  if (t != 173 && t != 177) return;
  for (int j = 0; j < 27; ++j) {
    if (j == i) continue;
    const auto& other = control<ui::ComboBox>(kSlot, j);
    if (other.ListIndex() < 0 || other.ItemData(other.ListIndex()) != t) continue;
    ui::msgBox(t == 173 ? QStringLiteral("Only one Network Radio module is supported.\n"
                                         "A Network Radio module is already installed in slot %1.")
                              .arg(j + 1)
                        : QStringLiteral("Only one IEC62591 module is supported.\n"
                                         "An IEC62591 module is already installed in slot %1.")
                              .arg(j + 1),
               ui::Buttons::OK, ui::Icon::Warning);
    list.setListIndex(0);
    return;
  }
}

// Lists 3 to 26 are slots 4 to 27. The last entry is looked at to see whether the module is
// already offered, so a second call adds nothing. This relies on "MVS-IO" being the last entry of
// a list.
void frmNewConfigFile::AddMvsIoToExpanded() {
  for (int s = 3; s < 27; ++s) {
    auto& slot = control<ui::ComboBox>(kSlot, s);
    if (slot.ListCount() > 0 && slot.List(slot.ListCount() - 1) == QLatin1String("MVS-IO")) continue;
    slot.AddItem(QStringLiteral("MVS-IO"));
    slot.setItemData(slot.NewIndex(), 108);
  }
}

// Undoes AddMvsIoToExpanded by the same last-entry rule; a list that ends with something else is
// left as it is.
void frmNewConfigFile::RemoveMvsIoFromExpanded() {
  for (int s = 3; s < 27; ++s) {
    auto& slot = control<ui::ComboBox>(kSlot, s);
    if (slot.ListCount() > 0 && slot.List(slot.ListCount() - 1) == QLatin1String("MVS-IO"))
      slot.RemoveItem(slot.ListCount() - 1);
  }
}
