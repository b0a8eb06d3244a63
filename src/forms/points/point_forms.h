// The point forms of the program: the registry entry through which the
// dispatcher opens a point form, and registerPointForms(), which puts each
// built form into its slot of the screen-form registry so that the tree, the
// menus and the dispatcher open it.
#pragma once

#include "formkit/point_form.h"
#include "link/link_turn.h"
#include "shell/registry.h"
#include "shell/tree_window.h"

#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace db {
class Connection;
}

// The registry's entry of one point form: each opening makes a fresh form,
// hands it the view and the read-only flag, and shows it on the point.
class PointScreen : public ScreenForm {
 public:
  using Factory = std::function<PointForm*()>;
  PointScreen(QString name, Factory make);

  QString formName() const override { return name_; }
  bool isMdiChild() const override { return false; }
  // The form opens on page `tab` (a settings form opened from a popup), else its first page.
  void ShowTheForm(qint16 iPointNumber, qint16 Mode, std::optional<qint16> tab = std::nullopt) override;

  // The bindings of a form of this entry that the dictionary lacks.
  QStringList unknownBindings(db::Connection& kiv) const override;

  // The form of the last opening while it is loaded, else null.
  PointForm* openForm() const { return form_.get(); }

 private:
  // An opening asked for while another exchange waits for its reply on the
  // link of the view's device: the form would read nothing, so it opens
  // once the link is free (the latest request when several came).
  struct PendingOpening {
    std::weak_ptr<clsView> view;
    bool readOnly = false;
    qint16 point = 0;
    qint16 mode = 0;
    qint16 tab = 0;
  };
  void openWhenTheLinkIsFree();

  QString name_;
  Factory make_;
  std::optional<PendingOpening> pending_;
  LinkTurn linkTurn_;
  ui::FormRef<PointForm> form_;
  // The open form as a window of its view (closing the view closes it).
  std::shared_ptr<ViewWindow> viewWindow_;
};

// Slots of the registry that hold the forms built here.
enum PointFormSlot : int {
  kSlotAnalogInput = 1,
  kSlotAnalogOutput = 2,
  kSlotDiscreteInput = 7,
  kSlotDiscreteOutput = 8,
  kSlotFstParameter = 9,
  kSlotPulseInput = 19,
  kSlotSoftPoint = 25,
  kSlotSoftPoint960 = 35,
  kSlotAnalogInput960 = 28,
  kSlotAnalogOutput960 = 29,
  kSlotDiscreteInput960 = 30,
  kSlotFstParameter960 = 40,
  kSlotPulseInput960 = 32,
  kSlotThermocouple960 = 43,
  kSlotSystemAnalogInput960 = 44,
  kSlotPidLoop = 17,
  kSlotPidLoop960 = 49,
  kSlotRtd960 = 50,
  kSlotPidLoop520 = 74,
  kSlotPidLoop230 = 100,
  kSlotStationSetup960 = 34,
  kSlotMeterSetupOrifice960 = 36,
  kSlotMeterSetup452 = 13,
  kSlotMeterSetup520 = 72,
  kSlotMeterSetup230 = 99,
  kSlotSamplerOdorizer960 = 51,
  kSlotMvsCalibration960 = 60,
  kSlotMeterValuesOrifice960 = 64,
  kSlotMeterValuesTurbine960 = 65,
  kSlotMeterSetupTurbine960 = 37,
  kSlotMultiVariableSensor = 14,
  kSlotMvsCalibration = 15,
  kSlotDiscreteOutput960 = 31,
  kSlotDiscreteOutputVirtual = 112,
  kSlotMultiVariableSensor960 = 48,
  kSlotHart960 = 94,
  kSlotAcioModule960 = 103,
  kSlotAdvancedPulseModule960 = 102,
  kSlotMeterValues230 = 101,
  kSlotMeterValuesOrifice520 = 78,
  kSlotMeterValues452 = 85,
};

// One built point form: its registry slot, its name, how it is made and a
// device type of each family it serves (for the checks that run over all
// forms). Registering a form is adding its entry here.
struct PointFormEntry {
  int slot;
  QString name;
  PointScreen::Factory make;
  std::vector<qint16> kivTypes;
  ui::WindowId id = ui::WindowId("");  // the window's identity
};
// The entry of form class F in `slot`, under its window's name.
template <class F>
PointFormEntry entryOf(int slot, ui::WindowId name, std::vector<qint16> kivTypes) {
  return {slot, name.toString(), [] { return new F(); }, std::move(kivTypes), name};
}
const std::vector<PointFormEntry>& pointFormEntries();

// Puts the built point forms into their slots of `registry`. The registry
// keeps them when it fills the rest of its slots.
void registerPointForms(WindowRegistry& registry);

// The bindings of every registered point form that the dictionary `kiv`
// lacks for the form's point type (see FormBindings::unknownParameters).
QStringList unknownPointFormBindings(db::Connection& kiv);
