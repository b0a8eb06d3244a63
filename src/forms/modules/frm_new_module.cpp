// The Add New Module dialog and the registration of the module dialogs.
#include "forms/modules/frm_new_module.h"

#include "app/clock.h"
#include "dictionary/device_families.h"
#include "shell/registry.h"
#include "shell/shell_services.h"
#include "forms/shared_windows.h"
#include "formkit/control_arrays.h"
#include "ui/interaction.h"
#include "ui/mouse_pointer.h"
#include "views/file_data_960.h"
#include "formkit/frm_new_config_file.h"
#include "views/views.h"
#include "runtime/line_break.h"

#include <QGroupBox>
#include <QSizePolicy>
#include <QWidget>

namespace {

using controlarray::kFrame;
const QString kButton = QStringLiteral("m_ctrlButton");
const QString kBox = QStringLiteral("m_ctrlRichTextBox");
const QString kAoDo = QStringLiteral("m_ctrlRadioButton_AoDo");
const QString kAuxIo = QStringLiteral("m_ctrlRadioButton_AuxIo");
const QString kAuxIoResistor = QStringLiteral("m_ctrlRadioButton_AuxIoResistor");
const QString kAiDi = QStringLiteral("m_ctrlRadioButton_AiDi");
const QString kAiDiResistor = QStringLiteral("m_ctrlRadioButton_AiDiResistor");
constexpr int kStart = 1;
constexpr int kClose = 0;

QString n(int i) { return QString::number(i); }

}  // namespace

frmNewModule::frmNewModule() : ui::Form(formswin::frmNewModule().toString()) {
  build();
  Form_Load = [this] { load(); };
}

void frmNewModule::build() {
  setCaption(QStringLiteral("Add New  Module"));
  buildAoDo();
  buildAuxIo();
  buildAiDi();
  auto& box = addRichTextBox(kBox);
  box.setLocked(true);
  // Wide enough for the longest caption and a progress line of a point's defaults.
  box.widget()->setMinimumSize(420, 180);
  addLabel(QStringLiteral("m_ctrlLabel"), 0);
  beginRow(true);
  addCommandButton(kButton, kStart, QStringLiteral("Start")).Click = [this] { m_ctrlButton_Click(kStart); };
  addCommandButton(kButton, kClose, QStringLiteral("Close")).Click = [this] { m_ctrlButton_Click(kClose); };
  end();
}

// A channel frame without a border: its number on top, one choice of two.
// A hidden resistor choice keeps its place, so the other channels stay put.
static void flatten(ui::Frame& frame) {
  frame.groupBox()->setFlat(true);
  QSizePolicy policy = frame.widget()->sizePolicy();
  policy.setRetainSizeWhenHidden(true);
  frame.widget()->setSizePolicy(policy);
}

void frmNewModule::buildAoDo() {
  beginFrame(kFrame, 0, QStringLiteral("AO / DO Configuration"));
  beginRow();
  for (int c = 1; c <= 6; ++c) {
    flatten(beginFrame(QStringLiteral("m_ctrlFrame_AoDo"), c - 1, n(c)));
    addOptionButton(kAoDo, 2 * c - 1, {}, QStringLiteral("AO-") + n(c));
    addOptionButton(kAoDo, 2 * c, {}, QStringLiteral("DO-") + n(c));
    end();
  }
  end();
  end();
}

void frmNewModule::buildAuxIo() {
  beginFrame(kFrame, 1, QStringLiteral("Aux I/O Configuration"));
  static const char* const captions[12] = {"AI-1", "DI-1", "AI-2", "DI-2", "AO-1", "DO-1",
                                           "DO-2", "n/a",  "PI-1", "DI-3", "PI-2", "DI-4"};
  beginRow();
  for (int c = 1; c <= 6; ++c) {
    flatten(beginFrame(QStringLiteral("m_ctrlFrame_AuxIo"), c - 1, n(c)));
    for (int o : {2 * c - 1, 2 * c}) {
      auto& option = addOptionButton(kAuxIo, o, {}, QString::fromLatin1(captions[o - 1]));
      option.Click = [this, o] {
        // The analog inputs' resistor choices show while the channel is an input.
        if (o > 4) return;
        findControl(QStringLiteral("m_ctrlFrame_AuxIoResistor"), (o - 1) / 2)->setVisible(o % 2 == 1);
      };
    }
    end();
  }
  end();
  beginRow();
  for (int r = 0; r < 2; ++r) {
    flatten(beginFrame(QStringLiteral("m_ctrlFrame_AuxIoResistor"), r, QStringLiteral("AI-") + n(r + 1)));
    addOptionButton(kAuxIoResistor, 2 * r + 1, {}, QStringLiteral("Resistor Installed"));
    addOptionButton(kAuxIoResistor, 2 * r + 2, {}, QStringLiteral("Resistor Not Installed"));
    end();
  }
  end();
  end();
}

void frmNewModule::buildAiDi() {
  beginFrame(kFrame, 2, QStringLiteral("AI / DI Configuration"));
  beginRow();
  for (int c = 1; c <= 8; ++c) {
    flatten(beginFrame(QStringLiteral("m_ctrlFrame_AiDi"), c - 1, n(c)));
    for (int o : {2 * c - 1, 2 * c}) {
      auto& option = addOptionButton(kAiDi, o, {}, (o % 2 ? QStringLiteral("AI-") : QStringLiteral("DI-")) + n(c));
      option.Click = [this, o, c] {
        findControl(QStringLiteral("m_ctrlFrame_AiDiResistor"), c - 1)->setVisible(o % 2 == 1);
      };
    }
    end();
  }
  end();
  for (int half = 0; half < 2; ++half) {
    beginRow();
    for (int c = 4 * half + 1; c <= 4 * half + 4; ++c) {
      flatten(beginFrame(QStringLiteral("m_ctrlFrame_AiDiResistor"), c - 1, QStringLiteral("AI-") + n(c)));
      addOptionButton(kAiDiResistor, 2 * c - 1, {}, QStringLiteral("Resistor Installed"));
      addOptionButton(kAiDiResistor, 2 * c, {}, QStringLiteral("Resistor Not Installed"));
      end();
    }
    end();
  }
  end();
}

void frmNewModule::ShowTheForm(qint16 iModule, std::shared_ptr<clsView> View, qint32 iMode, qint16 iMenuIndex,
                               qint16 iPointsPerModule) {
  mModuleCode = iModule;
  mPointsPerModule = iPointsPerModule;
  mParentView = std::move(View);
  // The flagship popup's entry tells the module's variant, port type and flag.
  mEntry = newmodule::MenuEntry{iModule, 0, {}, -1};
  if (mParentView && devfamily::isFlagship(mParentView->KivType()))
    if (std::optional<newmodule::MenuEntry> entry = newmodule::flagshipMenuEntry(iMenuIndex);
        entry && entry->code == iModule)
      mEntry = *entry;
  Show(iMode == 1);
}

void frmNewModule::load() {
  mKivType = mParentView ? mParentView->KivType() : qint16(0);
  mKivProtocolVersion = mParentView ? mParentView->KivProtocolVersion() : QString();
  for (int f = 0; f < 3; ++f) {
    ui::Control& frame = control(kFrame, f);
    frame.setEnabled(false);
    frame.setVisible(false);
  }
  for (const QString& array : {kAoDo, kAuxIo, kAiDi, kAuxIoResistor, kAiDiResistor})
    for (ui::OptionButton* option : controlArray<ui::OptionButton>(array))
      if (option->Index() % 2 == 1) option->setValue(true);
  const QString word = newmodule::captionWord(mModuleCode);
  setCaption(QStringLiteral("Add New ") + word + QStringLiteral(" Module"));
  UpdateRichTextBox(QStringLiteral("Click Start to ") + Caption() + QStringLiteral("..."));
  if (devfamily::isFlagship(mKivType)) {
    CompactLayout();
  } else if (devfamily::isMarlix237(mKivType)) {
    ShowModuleOptions();
  } else {
    ui::msgBox(QStringLiteral("Device type not supported."), ui::Buttons::OK, ui::Icon::None);
  }
}

void frmNewModule::ShowModuleOptions() {
  int frame = -1;
  if (mModuleCode == 25) frame = 1;
  if (mModuleCode == 29) frame = 2;
  if (mModuleCode == 31) frame = 0;
  if (frame < 0) {
    CompactLayout();
    return;
  }
  control(kFrame, frame).setEnabled(true);
  control(kFrame, frame).setVisible(true);
}

void frmNewModule::CompactLayout() {
  // The channel frames stay hidden: the box and the buttons close up.
  adjustSize();
}

void frmNewModule::UpdateRichTextBox(const QString& text) {
  try {
    auto& box = control<ui::RichTextBox>(kBox);
    box.setSelStart(static_cast<int>(box.Text().size()));
    box.setSelText(text + rt::kCrLf);
  } catch (const rt::Error& e) {
    ui::msgBox(QStringLiteral("Error ") + QString::number(e.number()) + QStringLiteral(" (") + e.description() +
                   QStringLiteral(") in procedure UpdateRichTextBox of Form frmNewModule"),
               ui::Buttons::OK, ui::Icon::None);
  }
}

void frmNewModule::m_ctrlButton_Click(int index) {
  if (index == kStart) Start();
  if (index == kClose) Close();
}

std::vector<int> frmNewModule::chosen(const QString& array, int groups) const {
  std::vector<int> out;
  for (int g = 0; g < groups; ++g)
    out.push_back(control<ui::OptionButton>(array, 2 * g + 1).Value() ? 2 * g + 1 : 2 * g + 2);
  return out;
}

std::vector<bool> frmNewModule::resistorsInstalled(const QString& array, int groups) const {
  std::vector<bool> out;
  for (int g = 0; g < groups; ++g) out.push_back(control<ui::OptionButton>(array, 2 * g + 1).Value());
  return out;
}

newmodule::Request frmNewModule::request() const {
  newmodule::Request r;
  r.kivType = mKivType;
  r.moduleCode = mModuleCode;
  r.entry = mEntry;
  r.pointsPerModule = mPointsPerModule;
  if (mParentView) {
    if (const auto* data = dynamic_cast<const clsFileData_960*>(mParentView->ConfigData())) {
      r.fileName = data->FileName;
      r.backplane = data->vConfig.size() > 10 ? data->vConfig[10] : -1;
    }
    if (const std::shared_ptr<ConfigTreeWindow>& tree = mParentView->ConfigTree())
      r.slotClicked = tree->SlotLogicalClicked();
  }
  if (mModuleCode == 25) r.choices = {chosen(kAuxIo, 6), resistorsInstalled(kAuxIoResistor, 2)};
  if (mModuleCode == 29) r.choices = {chosen(kAiDi, 8), resistorsInstalled(kAiDiResistor, 8)};
  if (mModuleCode == 31) r.choices = {chosen(kAoDo, 6), {}};
  return r;
}

void frmNewModule::Start() {
  auto& start = control(kButton, kStart);
  auto& box = control(kBox);
  auto& close = control<ui::CommandButton>(kButton, kClose);
  start.setEnabled(false);
  box.setEnabled(false);
  for (ui::Control* c : controls())
    if (c->Container() && dynamic_cast<ui::Frame*>(c->Container())) c->setEnabled(false);
  ui::setMousePointer(*this, ui::MousePointer::Hourglass);
  close.setEnabled(false);
  newmodule::InsertionRun run(request(), {[this](const QString& line) { UpdateRichTextBox(line); },
                                          [](const QString& text) { ui::msgBox(text, ui::Buttons::OK, ui::Icon::None); },
                                          [] { app::doEvents(); }});
  // The run yields during its long walks: the window stays until it ends.
  mRunning = true;
  mModuleAdded = run.AddModuleToConfigFile();
  mRunning = false;
  close.setCaption(mModuleAdded ? QStringLiteral("&Finish") : QStringLiteral("&Close"));
  close.setEnabled(true);
  ui::setMousePointer(*this, ui::MousePointer::Default);
  box.setEnabled(true);
}

void frmNewModule::formQueryUnload(bool& cancel, int mode) {
  (void)mode;
  if (mRunning) cancel = true;
}

void frmNewModule::Close() {
  if (mModuleAdded) {
    const auto* data = mParentView ? dynamic_cast<const clsFileData_960*>(mParentView->ConfigData()) : nullptr;
    const QString file = data ? data->FileName : QString();
    Hide();
    mParentView.reset();
    const std::vector<std::shared_ptr<clsView>> views = gViews().NewEnum();
    if (!views.empty())
      ui::msgBox(QStringLiteral("All offline and online connections must be closed") +
                     QStringLiteral(" to complete the operation."),
                 ui::Buttons::OK, ui::Icon::Information);
    for (const std::shared_ptr<clsView>& view : views) shellServices().closeTreeWindow(view);
    ui::setScreenMousePointer(ui::MousePointer::Hourglass);
    if (const std::shared_ptr<NewConfigFileOpener> opener = newConfigFileOpener()) opener->openNewConfigFile(file);
    ui::setScreenMousePointer(ui::MousePointer::Default);
  }
  Unload();
}

void registerModuleForms(WindowRegistry& registry) {
  registry.addWindow({formswin::frmNewModule(), WindowKind::Modal, kOpensForView, -1, [](const WindowOpenRequest& r) {
                        if (!r.view || r.args.size() < 4) return false;
                        auto* dialog = new frmNewModule();
                        dialog->ShowTheForm(static_cast<qint16>(r.args[0].toInt()), r.view, r.args[1].toInt(),
                                            static_cast<qint16>(r.args[2].toInt()),
                                            static_cast<qint16>(r.args[3].toInt()));
                        return true;
                      }});
}
