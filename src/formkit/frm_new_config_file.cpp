// frmNewConfigFile: the new configuration file form. Its controls, the
// device type and points per module choices, the count checks, the 960
// module lists, and the Start and Close flow around the writers.
#include "views/window_ids.h"
#include "formkit/frm_new_config_file.h"
#include "app/service_slot.h"

#include <QDir>
#include <QFile>

#include <utility>
#include <vector>

#include "app/clock.h"
#include "app/settings.h"
#include "device/kiv_identify.h"
#include "runtime/convert.h"
#include "runtime/error.h"
#include "ui/file_dialog_folder.h"
#include "ui/control.h"
#include "ui/interaction.h"
#include "ui/mouse_pointer.h"
#include "views/views.h"

namespace {

const QString kOpt = QStringLiteral("optDeviceType");
const QString kBox = ui::typeName(ui::ControlKind::TextBox);
const QString kLabel1 = QStringLiteral("Label1");
const QString kOp960 = QStringLiteral("op960");
const QString kCombo2 = QStringLiteral("ComboBox2");
const QString kCombo1 = QStringLiteral("ComboBox1");
const QString kSlot = ui::typeName(ui::ControlKind::ComboBox);
const QString kSlot230 = QStringLiteral("ComboBox_230");
const QString kExpanded = QStringLiteral("frExpanded");
const QString kButton = QStringLiteral("cmdButton");
constexpr int kSlotCount = 27;
const QString kFailed = QStringLiteral("Create new configuration file - FAILED.");
const QString kCancelled = QStringLiteral("Create new configuration file - CANCELLED.");

std::shared_ptr<NewConfigFileOpener>& opener() { return app::service<NewConfigFileOpener, "NewConfigFileOpener">(); }

const char* const kDeviceCaptions[8] = {"MX523",
                                        "MX524",
                                        "Kiv971 Version 1.XX",
                                        "MX233",
                                        "MX234",
                                        "VU237",
                                        "Kiv960 Series 1 Version 2.XX",
                                        "Kiv960 Series 2 Version 3.XX"};

using Entry = std::pair<const char*, int>;
const std::vector<Entry> kList2 = {{"None", 0}, {"DI", 101}, {"DO", 102}, {"AI", 103}, {"AO", 104},
                                   {"PI", 105}, {"RTD", 106}, {"TC", 107}, {"HART", 85}};
const std::vector<Entry> kList2Base = {
    {"MVS", 108}, {"MVS-IO", 108}, {"RS-232", 951}, {"RS-485", 952}, {"Modem-14.4", 953}};
const std::vector<Entry> kList6 = {{"None", 0}, {"DI", 101}, {"DO", 102}, {"AI", 103}, {"AO", 104},
                                   {"PI", 105}, {"RTD", 106}, {"TC", 107}, {"ACIO", 140}, {"APM", 141}};
const std::vector<Entry> kList6Base = {{"HART", 85},   {"MVS", 108},    {"MVS-IO", 108},
                                       {"RS-232", 951}, {"RS-485", 952}, {"Modem-14.4", 953}};
const std::vector<Entry> kList7 = {{"None", 0},         {"DI", 101},  {"DO Solid State", 102}, {"DO Relay", 102},
                                   {"AI", 103},         {"AO", 104},  {"PI", 105},             {"RTD", 106},
                                   {"TC", 107},         {"HART", 85}, {"HART2 (Extended)", 85}, {"ACIO", 140},
                                   {"APM", 141},        {"TC 4 Point", 107}, {"IEC62591", 177}};
const std::vector<Entry> kList7Base = {{"NRM", 173},    {"MVS", 108},    {"MVS-IO", 108},
                                       {"RS-232", 951}, {"RS-485", 952}, {"Modem-14.4", 953}};

void fillNumbers(ui::ComboBox& list, int from, int to, int selected) {
  list.Clear();
  for (int n = from; n <= to; ++n) {
    list.AddItem(QString::number(n));
    list.setItemData(list.NewIndex(), n);
  }
  list.setListIndex(selected - from);
}

}  // namespace

void setNewConfigFileOpener(std::shared_ptr<NewConfigFileOpener> installed) {
  opener() = std::move(installed);
}

std::shared_ptr<NewConfigFileOpener> newConfigFileOpener() { return opener(); }

frmNewConfigFile::frmNewConfigFile() : ui::Form(win::frmNewConfigFile) {
  build();
  Form_Load = [this] { load(); };
  Form_QueryUnload = [this](bool& cancel, int) {
    if (state.mBusy) cancel = true;
  };
}

void frmNewConfigFile::build() {
  setCaption(QStringLiteral("New Configuration File"));
  beginRow();
  buildFileTypes();
  buildControlCounts();
  buildPointsPerModule();
  beginFrame(QStringLiteral("fra233HistorySizing"), -1, QStringLiteral("History Sizing"));
  addComboBox(kCombo1, 0, {}, QStringLiteral("&Standard History :"));
  addComboBox(kCombo1, 1, {}, QStringLiteral("&Extended History :"));
  end();
  end();

  beginRow();
  buildIoTypes();
  end();

  buildModules960();
  buildModules230();
  buildSlotFrames230();

  beginRow();
  addLabel(QStringLiteral("lblStatus"), -1, QStringLiteral("Status :"));
  end();
  beginRow(true);
  addCommandButton(kButton, 0, QStringLiteral("&Start")).Click = [this] { Start(); };
  addCommandButton(kButton, 1, QStringLiteral("&Close")).Click = [this] { Close(); };
  end();

  state.setStatus = [this](const QString& text) {
    control<ui::Label>(QStringLiteral("lblStatus")).setCaption(text);
  };
}

// The file types, one option each; choosing one sets up the form for its family.
void frmNewConfigFile::buildFileTypes() {
  beginFrame(QStringLiteral("Frame"), 0, QStringLiteral("&File Type"));
  for (int i : {3, 4, 5, 2, 6, 7, 0, 1}) {
    auto& option = addOptionButton(kOpt, i, {}, QString::fromLatin1(kDeviceCaptions[i]));
    option.Click = [this, i] {
      if (control<ui::OptionButton>(kOpt, i).Value()) chooseDeviceType(i);
    };
  }
  end();
}

// The counts of the control points and meters the new file holds.
void frmNewConfigFile::buildControlCounts() {
  beginFrame(QStringLiteral("fraControlConfig"), -1, QStringLiteral("Control Configuration"));
  const std::pair<int, const char*> rows[7] = {{4, "Number of &PIDs :"},          {0, "Number of &FSTs :"},
                                               {1, "Number of &Stations :"},      {2, "Number of &Orifice Meters :"},
                                               {3, "Number of &Linear Meters :"}, {14, "Number of Sam&pler/Odorizers :"},
                                               {42, "Number of Virtual DO Points :"}};
  for (int i = 0; i < 7; ++i) {
    beginRow();
    addLabel(kLabel1, rows[i].first, QString::fromLatin1(rows[i].second));
    auto& box = addTextBox(kBox, i);
    box.setText(QStringLiteral("0"));
    box.setMaxLength(2);
    box.KeyPress = [](int& key) {
      if (!((key >= 48 && key <= 57) || key == 8)) key = 0;
    };
    box.GotFocus = [this, i] {
      auto& b = control<ui::TextBox>(kBox, i);
      b.setSelStart(0);
      b.setSelLength(static_cast<int>(b.Text().size()));
    };
    box.Validate = [this, i](bool& cancel) { validateCount(i, cancel); };
    box.LostFocus = [this, i] {
      auto& b = control<ui::TextBox>(kBox, i);
      b.setText(QString::number(rt::val(b.Text())));
    };
    end();
  }
  end();
}

// The flagship family's points per module and expanded backplanes.
void frmNewConfigFile::buildPointsPerModule() {
  beginFrame(QStringLiteral("frPointsBackplanes960"), -1, QStringLiteral("Points/Module && Backplanes"));
  const char* const modes[4] = {"985 && Expanded 8-Points Per Module",
                                "985 && Expanded 16-Points Per Module Compatibility Mode",
                                "971 16-Points Per Module Compatibility Mode", "971 8-Points Per Module"};
  for (int i = 0; i < 4; ++i) {
    auto& option = addOptionButton(kOp960, i, {}, QString::fromLatin1(modes[i]));
    option.Click = [this, i] {
      if (control<ui::OptionButton>(kOp960, i).Value()) choosePointsPerModule(i);
    };
  }
  for (int i = 0; i < 2; ++i) {
    auto& list = addComboBox(kCombo2, i, {}, i == 0 ? QStringLiteral("Expanded Backplanes") : QString());
    fillNumbers(list, 0, i == 0 ? 4 : 2, 0);
    list.Click = [this, i] { showExpandedUpTo(control<ui::ComboBox>(kCombo2, i).ListIndex()); };
  }
  end();
}

// The I/O type of the 233 family and its six configurable channels.
void frmNewConfigFile::buildIoTypes() {
  beginFrame(QStringLiteral("fraIOType"), -1, QStringLiteral("&I/O Type"));
  const std::pair<const char*, const char*> ioTypes[4] = {{"opt4PointNoIo", "4-point no I/O"},
                                                          {"opt6PointNoIo", "6-point no I/O"},
                                                          {"opt4PointWithIo", "4-point with I/O"},
                                                          {"opt6PointWithIo", "6-point with I/O"}};
  for (const auto& [name, caption] : ioTypes) {
    const QString n = QString::fromLatin1(name);
    auto& option = addOptionButton(n, -1, {}, QString::fromLatin1(caption));
    option.Click = [this, n] { findControl(QStringLiteral("fraExternal6Pt"))->setVisible(n == QLatin1String("opt6PointWithIo")); };
  }
  end();
  beginFrame(QStringLiteral("fraExternal6Pt"), -1, QStringLiteral("6-Point Configurable I/O"));
  const std::pair<const char*, const char*> pairs[6][2] = {
      {{"optAI1", "AI1"}, {"optDI1", "DI1"}}, {{"optAI2", "AI2"}, {"optDI2", "DI2"}},
      {{"optAO1", "AO1"}, {"optDO1", "DO1"}}, {{"optDO2", "DO-2"}, {"optDummy", ""}},
      {{"optPI1", "PI1"}, {"optDI3", "DI3"}}, {{"optPI2", "PI2"}, {"optDI4", "DI4"}}};
  for (int p = 0; p < 6; ++p) {
    // Each pair is a group of its own: one frame per channel, without border.
    beginFrame(QStringLiteral("fraChannel"), p);
    beginRow();
    addOptionButton(QString::fromLatin1(pairs[p][0].first), -1, {}, QString::fromLatin1(pairs[p][0].second)).setValue(true);
    auto& second = addOptionButton(QString::fromLatin1(pairs[p][1].first), -1, {}, QString::fromLatin1(pairs[p][1].second));
    if (p == 3) second.setVisible(false);
    end();
    end();
  }
  end();
}

// The flagship family's module slots, on the base unit and each expanded backplane.
void frmNewConfigFile::buildModules960() {
  beginFrame(QStringLiteral("frModules_960"), -1, QStringLiteral("&Modules"));
  beginRow();
  for (int k = 0; k <= 4; ++k) {
    beginFrame(kExpanded, k, k == 0 ? QStringLiteral("985") : QStringLiteral("Expanded #%1").arg(k));
    const int first = k == 0 ? 0 : 3 + 6 * (k - 1);
    const int last = k == 0 ? 2 : first + 5;
    for (int s = first; s <= last; ++s) addComboBox(kSlot, s, {}, QStringLiteral("&%1").arg(s + 1));
    end();
  }
  end();
  end();
}

// The small series' module slots and its integral sensor.
void frmNewConfigFile::buildModules230() {
  beginFrame(QStringLiteral("frModules_230"), -1, QStringLiteral("&Modules"));
  beginRow();
  for (int i = 4; i <= 11; ++i) {
    auto& label = addLabel(QStringLiteral("lblSlot230"), i, i == 4 ? QStringLiteral(" CPU ") : QStringLiteral(" %1 ").arg(i - 4));
    // Pointing at a slot's label shows that slot's options, as a focus on its list does.
    label.MouseMove = [this, i](int, int, int, int) {
      auto& list = control<ui::ComboBox>(kSlot230, i);
      try {
        list.SetFocus();
      } catch (const rt::Error&) {
        // A list that cannot take the focus (the form not shown) still shows its slot.
      }
      if (ActiveControl() != &list) SlotFocus230(i);
    };
    addComboBox(kSlot230, i);
  }
  end();
  beginRow();
  for (int i : {0, 2, 3}) addComboBox(kSlot230, i).setVisible(false);
  end();
  end();
  beginFrame(QStringLiteral("frSensor_230"), -1, QStringLiteral("&Integral Sensor"));
  addComboBox(kSlot230, 1, {}, QStringLiteral("Sensor Type"));
  end();
}

void frmNewConfigFile::load() {
  mMaxMeterRuns = 12;
  mMaxValue = {16, 6, 12, 12, 12, 12, 24};
  state.SetupPointsPerModule();
  state.mBusy = false;
  state.mCancel = false;
  control<ui::Label>(QStringLiteral("lblStatus")).setCaption(QString());
  findControl(QStringLiteral("fraExternal6Pt"))->setVisible(false);
  findControl(QStringLiteral("fraIOType"))->setVisible(false);
  for (const QString& hidden : {QStringLiteral("frPointsBackplanes960"), QStringLiteral("frModules_960"),
                                QStringLiteral("fra233HistorySizing"), QStringLiteral("frModules_230"),
                                QStringLiteral("frSensor_230")})
    findControl(hidden)->setVisible(false);
  for (int i = 0; i < 8; ++i) control<ui::OptionButton>(kOpt, i).setValue(false);
  for (int i = 0; i < 2; ++i) {
    control<ui::OptionButton>(kOpt, i).setVisible(false);
    control<ui::OptionButton>(kOpt, i).setEnabled(false);
  }
  for (int i = 0; i < 7; ++i) control<ui::TextBox>(kBox, i).setText(QStringLiteral("0"));
  control<ui::Label>(kLabel1, 42).setVisible(false);
  control<ui::TextBox>(kBox, 6).setVisible(false);
  control<ui::OptionButton>(kOp960, 0).setValue(true);
  control<ui::ComboBox>(kCombo2, 0).setEnabled(true);
  control<ui::ComboBox>(kCombo2, 1).setEnabled(false);
  control<ui::OptionButton>(QStringLiteral("opt4PointNoIo")).setValue(true);

  if (gAppTypeId() == 1) {
    control<ui::OptionButton>(kOpt, 3).setCaption(QStringLiteral("2570FC"));
    control<ui::OptionButton>(kOpt, 3).setValue(true);
    chooseDeviceType(3);
    for (int i : {0, 1, 2, 4}) control<ui::OptionButton>(kOpt, i).setVisible(false);
    control<ui::OptionButton>(QStringLiteral("opt4PointWithIo")).setVisible(false);
    control<ui::OptionButton>(QStringLiteral("opt6PointWithIo")).setVisible(false);
    for (int i = 0; i < 7; ++i) control<ui::TextBox>(kBox, i).setText(QStringLiteral("0"));
    findControl(QStringLiteral("fraControlConfig"))->setVisible(false);
    mMaxValue[0] = 0;
    mMaxValue[1] = 0;
    findControl(QStringLiteral("fra233HistorySizing"))->setVisible(true);
    findControl(QStringLiteral("frModules_960"))->setVisible(false);
  }
  if (gAppTypeId() == 3) control<ui::OptionButton>(kOpt, 4).setCaption(QStringLiteral("MX234/6094"));
  findControl(QStringLiteral("frPointsBackplanes960"))->setVisible(false);
  findControl(QStringLiteral("fraIOType"))->setVisible(gAppTypeId() == 1);
  control<ui::ComboBox>(kCombo2, 0).setListIndex(0);
  control<ui::ComboBox>(kCombo2, 1).setListIndex(0);
  FillModuleLists_230();
  for (int i = 0; i < 12; ++i) {
    auto& list = control<ui::ComboBox>(kSlot230, i);
    list.setListIndex(0);
    SlotSelected230(i);
    SetDropDownWidth(list);
  }
  state.mBusy = false;
}

int frmNewConfigFile::selectedDeviceType() const {
  for (int i = 0; i < 8; ++i)
    if (control<ui::OptionButton>(kOpt, i).Value()) return i;
  return -1;
}

void frmNewConfigFile::applyCountLabels(int i) {
  auto label = [this](int n) -> ui::Label& { return control<ui::Label>(kLabel1, n); };
  auto box = [this](int n) -> ui::TextBox& { return control<ui::TextBox>(kBox, n); };
  if (i == 5) {
    label(1).setCaption(QStringLiteral("Number of Meter &Runs :"));
    for (int n : {2, 3, 14, 42}) label(n).setVisible(false);
    for (int n = 3; n <= 6; ++n) box(n).setVisible(false);
    return;
  }
  label(1).setCaption(QStringLiteral("Number of &Stations :"));
  for (int n : {2, 3, 14}) label(n).setVisible(true);
  for (int n = 3; n <= 5; ++n) box(n).setVisible(true);
  label(42).setVisible(i == 7);
  box(6).setVisible(i == 7);
}

void frmNewConfigFile::setExpandedBorders(bool withCaptions) {
  control<ui::Frame>(kExpanded, 0).setCaption(withCaptions ? QStringLiteral("985") : QString());
  control<ui::Frame>(kExpanded, 1).setCaption(withCaptions ? QStringLiteral("Expanded #1") : QString());
}

void frmNewConfigFile::showExpandedUpTo(int last) {
  for (int k = 0; k <= 4; ++k) control<ui::Frame>(kExpanded, k).setVisible(k <= last);
}

void frmNewConfigFile::chooseDeviceType(int i) {
  if (i < 0 || i > 7) throw rt::Error(9);
  control<ui::OptionButton>(kOpt, i).setValue(true);
  applyCountLabels(i);
  if (i >= 2) hideOptionFrames();
  auto box = [this](int n) -> ui::TextBox& { return control<ui::TextBox>(kBox, n); };
  auto show = [this](const char* name, bool on) { findControl(QString::fromLatin1(name))->setVisible(on); };
  if (i == 3 || i == 4) {
    mMaxValue[0] = 1, mMaxValue[1] = 2;
    show("fraIOType", true);
    show("fraExternal6Pt", control<ui::OptionButton>(QStringLiteral("opt6PointWithIo")).Value());
    const char* counts[6] = {"0", "2", "1", i == 3 ? "1" : "0", i == 3 ? "0" : "1", "1"};
    for (int n = 0; n < 6; ++n) box(n).setText(QString::fromLatin1(counts[n]));
    for (int n = 0; n < 7; ++n) {
      box(n).setLocked(n != 0);
      box(n).setBackColor(n == 0 ? ui::kColorWindow : ui::kColorButtonFace);
    }
    fillNumbers(control<ui::ComboBox>(kCombo1, 0), 8, 35, 15);
    fillNumbers(control<ui::ComboBox>(kCombo1, 1), 0, 15, 4);
    for (const char* hidden : {"frModules_230", "frSensor_230", "frModules_960", "frPointsBackplanes960"}) show(hidden, false);
    show("fra233HistorySizing", true);
  } else if (i == 5) {
    mMaxValue[0] = 8, mMaxValue[1] = 4, mMaxValue[2] = 4;
    for (const char* shown : {"frModules_230", "frSensor_230", "fra233HistorySizing"}) show(shown, true);
    for (int n = 0; n < 7; ++n) {
      const bool editable = n == 0 || n == 2;
      box(n).setLocked(!editable);
      box(n).setBackColor(editable ? ui::kColorWindow : ui::kColorButtonFace);
    }
    box(0).setText(QStringLiteral("0"));
    box(1).setText(QStringLiteral("4"));
    box(2).setText(QStringLiteral("0"));
    for (int s = 0; s < 12; ++s) {
      control<ui::ComboBox>(kSlot230, s).setListIndex(0);
      SlotSelected230(s);
    }
    mModuleType.fill(0);
    mSlotIoConfig.fill(0);
    fillNumbers(control<ui::ComboBox>(kCombo1, 0), 0, 100, 35);
    fillNumbers(control<ui::ComboBox>(kCombo1, 1), 0, 50, 4);
    for (const char* hidden : {"fraIOType", "fraExternal6Pt", "frModules_960", "frPointsBackplanes960"}) show(hidden, false);
  } else if (i == 2 || i == 6 || i == 7) {
    for (const char* hidden : {"frModules_230", "frSensor_230", "fraIOType", "fraExternal6Pt", "fra233HistorySizing"})
      show(hidden, false);
    mMaxValue[0] = i == 7 ? 24 : 16;
    mMaxValue[1] = 6;
    for (int n = 0; n < 7; ++n) {
      box(n).setLocked(false);
      box(n).setBackColor(ui::kColorWindow);
      box(n).setText(QStringLiteral("0"));
    }
    FillModuleLists_960(i);
    for (int s = 0; s < kSlotCount; ++s) control<ui::ComboBox>(kSlot, s).setEnabled(true);
    if (i == 2) {
      show("frPointsBackplanes960", false);
      setExpandedBorders(false);
      showExpandedUpTo(1);
    } else {
      show("frPointsBackplanes960", true);
      setExpandedBorders(true);
      if (control<ui::OptionButton>(kOp960, 0).Value()) {
        showExpandedUpTo(control<ui::ComboBox>(kCombo2, 0).ListIndex());
      } else if (control<ui::OptionButton>(kOp960, 1).Value()) {
        showExpandedUpTo(control<ui::ComboBox>(kCombo2, 1).ListIndex());
        control<ui::ComboBox>(kSlot, 14).setEnabled(false);
      } else {
        setExpandedBorders(false);
        showExpandedUpTo(1);
      }
    }
    show("frModules_960", true);
    UpdateMvsIoItems();
  }
}

void frmNewConfigFile::choosePointsPerModule(int i) {
  if (i < 0 || i > 3) throw rt::Error(9);
  control<ui::OptionButton>(kOp960, i).setValue(true);
  control<ui::ComboBox>(kCombo2, 0).setEnabled(false);
  control<ui::ComboBox>(kCombo2, 1).setEnabled(false);
  if (i == 0 || i == 1) {
    control<ui::ComboBox>(kCombo2, i).setEnabled(true);
    showExpandedUpTo(control<ui::ComboBox>(kCombo2, i).ListIndex());
    const int type = selectedDeviceType();
    if (type == 6 || type == 7) chooseDeviceType(type);
  } else {
    setExpandedBorders(false);
    showExpandedUpTo(1);
  }
  UpdateMvsIoItems();
}

void frmNewConfigFile::chooseBackplanes(int i, int item) {
  auto& list = control<ui::ComboBox>(kCombo2, i);
  list.setListIndex(item);
  showExpandedUpTo(list.ListIndex());
}

void frmNewConfigFile::validateCount(int i, bool& cancel) {
  if (i == 3 || i == 4) {
    const double sum = rt::val(control<ui::TextBox>(kBox, 3).Text()) + rt::val(control<ui::TextBox>(kBox, 4).Text());
    const int total = rt::cInt(sum);
    if (total < 0 || total > mMaxMeterRuns) {
      ui::msgBox(QStringLiteral("Number of Orifice Meter Runs + Number of Linear Meter Runs\nmust be between 0 and ") +
                     QString::number(mMaxMeterRuns),
                 ui::Buttons::OK, ui::Icon::Warning);
      cancel = true;
    }
    return;
  }
  const int value = rt::cInt(rt::val(control<ui::TextBox>(kBox, i).Text()));
  if (value < 0 || value > mMaxValue[static_cast<std::size_t>(i)]) {
    ui::msgBox(QStringLiteral("Value must be between 0 and ") + QString::number(mMaxValue[static_cast<std::size_t>(i)]),
               ui::Buttons::OK, ui::Icon::Warning);
    cancel = true;
  }
}

void frmNewConfigFile::FillModuleLists_960(int option) {
  const std::vector<Entry>* list = nullptr;
  const std::vector<Entry>* base = nullptr;
  if (option == 2) list = &kList2, base = &kList2Base;
  else if (option == 6) list = &kList6, base = &kList6Base;
  else if (option == 7) list = &kList7, base = &kList7Base;
  else return;
  for (int s = 0; s < kSlotCount; ++s) {
    auto& slot = control<ui::ComboBox>(kSlot, s);
    slot.Clear();
    const auto append = [&slot](const std::vector<Entry>& entries) {
      for (const auto& [text, code] : entries) {
        slot.AddItem(QString::fromLatin1(text));
        slot.setItemData(slot.NewIndex(), code);
      }
    };
    append(*list);
    if (s <= 2) append(*base);
    slot.setListIndex(0);
    SetDropDownWidth(slot);
  }
}

void frmNewConfigFile::UpdateMvsIoItems() {
  const int type = selectedDeviceType();
  const bool keep = type == 6 || type == 7;
  const QString mvsIo = QStringLiteral("MVS-IO");
  for (int s = 0; s <= 2; ++s) {
    auto& slot = control<ui::ComboBox>(kSlot, s);
    for (int j = 0; j < slot.ListCount(); ++j) {
      if (slot.List(j) != QLatin1String("MVS")) continue;
      const bool next = j + 1 < slot.ListCount() && slot.List(j + 1) == mvsIo;
      if (!keep && next) slot.RemoveItem(j + 1);
      if (keep && !next) {
        slot.AddItem(mvsIo, j + 1);
        slot.setItemData(j + 1, 108);
      }
      break;
    }
  }
  if (type == 7) AddMvsIoToExpanded();
  else RemoveMvsIoFromExpanded();
}

NewConfig960Choice frmNewConfigFile::choice960() const {
  NewConfig960Choice c;
  c.deviceType = selectedDeviceType();
  c.pointsPerModuleMode = -1;
  for (int i = 0; i < 4; ++i)
    if (control<ui::OptionButton>(kOp960, i).Value()) {
      c.pointsPerModuleMode = i;
      break;
    }
  for (int i = 0; i < 2; ++i) {
    const auto& list = control<ui::ComboBox>(kCombo2, i);
    c.backplanes[static_cast<std::size_t>(i)] = list.ListIndex() >= 0 ? list.ItemData(list.ListIndex()) : 0;
  }
  for (int s = 0; s < kSlotCount; ++s) {
    const auto& slot = control<ui::ComboBox>(kSlot, s);
    const int index = slot.ListIndex();
    c.moduleSlots[static_cast<std::size_t>(s)] = {index, index >= 0 ? slot.List(index) : QString(),
                                                  index >= 0 ? slot.ItemData(index) : 0};
  }
  for (int i = 0; i < 7; ++i) c.counts[static_cast<std::size_t>(i)] = control<ui::TextBox>(kBox, i).Text();
  return c;
}

bool frmNewConfigFile::CreateConfigFile(const QString& fileName) {
  const int type = selectedDeviceType();
  state.SetupDefaultPoints();
  if (type == 2 || type == 6 || type == 7) return CreateConfigFile_971(fileName, choice960(), state);
  if (type == 3 || type == 4) return CreateConfigFile_233(fileName, choice233(), state);
  if (type == 5) return CreateConfigFile_230(fileName, choice230(), state);
  return false;
}

NewConfig233Choice frmNewConfigFile::choice233() const {
  NewConfig233Choice c;
  c.deviceOption = selectedDeviceType();
  const auto on = [this](const char* name) { return control<ui::OptionButton>(QString::fromLatin1(name)).Value(); };
  if (on("opt6PointWithIo")) c.layout = IoLayout233::SixPointWithIo;
  else if (on("opt4PointWithIo")) c.layout = IoLayout233::FourPointWithIo;
  else if (on("opt6PointNoIo")) c.layout = IoLayout233::SixPointNoIo;
  else c.layout = IoLayout233::FourPointNoIo;
  c.optAI1 = on("optAI1"), c.optDI1 = on("optDI1");
  c.optAI2 = on("optAI2"), c.optDI2 = on("optDI2");
  c.optAO1 = on("optAO1"), c.optDO1 = on("optDO1");
  c.optPI1 = on("optPI1"), c.optDI3 = on("optDI3");
  c.optPI2 = on("optPI2"), c.optDI4 = on("optDI4");
  c.pids = control<ui::TextBox>(kBox, 0).Text();
  c.fsts = control<ui::TextBox>(kBox, 1).Text();
  c.stations = control<ui::TextBox>(kBox, 2).Text();
  c.standardHistory = control<ui::ComboBox>(kCombo1, 0).Text();
  c.extendedHistory = control<ui::ComboBox>(kCombo1, 1).Text();
  return c;
}

NewConfig230Choice frmNewConfigFile::choice230() const {
  NewConfig230Choice c;
  c.vu237 = selectedDeviceType() == 5;
  c.pids = control<ui::TextBox>(kBox, 0).Text();
  c.meterRuns = control<ui::TextBox>(kBox, 2).Text();
  c.standardHistory = control<ui::ComboBox>(kCombo1, 0).Text();
  c.extendedHistory = control<ui::ComboBox>(kCombo1, 1).Text();
  for (int k = 0; k < 12; ++k) {
    const auto& list = control<ui::ComboBox>(kSlot230, k);
    const int index = list.ListIndex();
    c.moduleTypes[static_cast<std::size_t>(k)] = index >= 0 ? list.ItemData(index) : 0;
    c.slotIoConfig[static_cast<std::size_t>(k)] = mSlotIoConfig[static_cast<std::size_t>(k)];
  }
  return c;
}

void frmNewConfigFile::Start() {
  if (state.mBusy) return;
  const QString folder = ui::fileDialogFolder(QStringLiteral("FTConfigSettings"));
  const QString fileName = ui::interaction().saveFileName(QStringLiteral("Save As"), folder,
                                                          QStringLiteral("Configuration File (*.960)"), QString(),
                                                          QStringLiteral(".960"));
  if (fileName.isEmpty()) return;
  ui::rememberFileDialogChoice(QStringLiteral("FTConfigSettings"), fileName);
  // The dialog let events run: the form may have been unloaded meanwhile.
  if (!isLoaded()) return;
  // A new file never replaces one that a view has open.
  if (fileOpenInAView(fileName)) {
    ui::msgBox(fileOpenRefusal(fileName), ui::Buttons::OK, ui::Icon::Warning);
    return;
  }

  ui::setMousePointer(*this, ui::MousePointer::Hourglass);
  control<ui::CommandButton>(kButton, 0).setEnabled(false);
  control<ui::CommandButton>(kButton, 1).setCaption(QStringLiteral("&Cancel"));
  state.mBusy = true;
  state.mCancel = false;

  bool created = false;
  state.messages.clear();
  try {
    created = CreateConfigFile(fileName);
  } catch (const rt::Error& e) {
    ui::reportError(win::frmNewConfigFile.toString() + QStringLiteral(":CreateConfigFile Error "), e);
    created = false;
  }
  // The writers show nothing: what their run has to say is said here, in order.
  for (const NewConfigMessage& message : std::exchange(state.messages, {}))
    ui::msgBox(message.text, ui::Buttons::OK, message.icon, message.title);

  if (!created) {
    ui::msgBox(kFailed, ui::Buttons::OK, ui::Icon::Warning);
  } else if (state.mCancel) {
    // A cancelled writer put nothing at the path: whatever was there stays.
    ui::msgBox(kCancelled, ui::Buttons::OK, ui::Icon::Information);
  } else {
    const ui::Answer answer = ui::msgBox(QStringLiteral("New configuration file: \n") + fileName +
                                             QStringLiteral("\ncreated and initialized.\n\n"
                                                            "Do you want to open the new configuration file?"),
                                         ui::Buttons::YesNo, ui::Icon::Question);
    if (answer == ui::Answer::Yes) {
      Hide();
      ui::setScreenMousePointer(ui::MousePointer::Hourglass);
      app::doEvents();
      if (const std::shared_ptr<NewConfigFileOpener> open = opener()) open->openNewConfigFile(fileName);
      ui::setScreenMousePointer(ui::MousePointer::Default);
      state.mBusy = false;
      Unload();
      return;
    }
  }
  control<ui::CommandButton>(kButton, 0).setEnabled(true);
  control<ui::CommandButton>(kButton, 1).setCaption(QStringLiteral("&Close"));
  state.mBusy = false;
  ui::setMousePointer(*this, ui::MousePointer::Default);
}

void frmNewConfigFile::Close() {
  if (state.mBusy) {
    state.mCancel = true;
    return;
  }
  Unload();
}

void showNewConfigFileForm() {
  // Every showing starts from the load state.
  auto* form = new frmNewConfigFile();
  form->Show(true);
}
