// The archive setup windows' entries in the program's window registry.
#include "history/history_windows.h"

#include "history/frm_history_segment.h"
#include "history/frm_history_setup_520.h"
#include "history/frm_history_setup_452.h"
#include "history/frm_history_segment_point.h"
#include "history/frm_history_wizard.h"
#include "history/frm_liquid_history_wizard.h"
#include "history/frm_history_setup_meter_452.h"
#include "history/frm_history_setup_233.h"
#include "history/frm_trans_history_config.h"
#include "history/frm_trans_pt_config.h"
#include "history/history_screen.h"
#include "shell/screen_access.h"
#include "history/window_ids.h"

namespace {

// A history configuration form on its screen slot: a fresh form for each
// opening, on the view it is opened for, read-only where the user may only read.
void addHistoryForm(WindowRegistry& registry, int slot, ui::WindowId id, HistoryScreen::Factory make) {
  registry.setForm(slot, std::make_shared<HistoryScreen>(id.toString(), std::move(make)));
  registry.addWindow({id, WindowKind::ScreenForm, kOpensForView | kOpensReadOnly | kOpensPointNumber, slot});
}

}  // namespace

void registerHistoryWindows(WindowRegistry& registry) {
  addHistoryForm(registry, kSlotHistorySegment, win::frmHistorySegment, [] { return new frmHistorySegment(); });
  addHistoryForm(registry, kSlotHistorySetup520, win::frmHistorySetup_520, [] { return new frmHistorySetup_520(); });
  addHistoryForm(registry, kSlotHistorySetup452, win::frmHistorySetup_452, [] { return new frmHistorySetup_452(); });
  // The meter history wizard (screen function 81 on the Kiv960L; the segment point form's "Gas &Wizard").
  addHistoryForm(registry, kSlotHistoryWizard, win::frmHistoryWizard, [] { return new frmHistoryWizard(); });
  addHistoryForm(registry, kSlotHistorySetupMeter452, win::frmHistorySetupMeter_452,
                 [] { return new frmHistorySetupMeter_452(); });
  addHistoryForm(registry, kSlotHistorySetup233, win::frmHistorySetup_233, [] { return new frmHistorySetup_233(); });
  // The history points of the flagship segments (Configure > History Points, the tree).
  addHistoryForm(registry, kSlotHistorySegmentPoint, win::frmHistorySegmentPoint,
                 [] { return new frmHistorySegmentPoint(); });
  // The Kiv960L's transaction history (screen function 79) and the point list of a set (80).
  addHistoryForm(registry, kSlotTransHistoryConfig, win::frmTransHistoryConfig,
                 [] { return new frmTransHistoryConfig(); });
  addHistoryForm(registry, kSlotTransPtConfig, win::frmTransPtConfig, [] { return new frmTransPtConfig(); });
  // The liquid history wizard of the segment point form's "&Liquid Wizard": true when it
  // did something (it was not cancelled, or it undefined the segment).
  registry.addWindow({win::frmLiquidHistoryWizard, WindowKind::Modal, kOpensForView | kOpensReadOnly, -1,
                      [](const WindowOpenRequest& request) {
                        auto* wizard = new frmLiquidHistoryWizard();
                        ui::FormRef<frmLiquidHistoryWizard> alive(wizard);
                        bool changed = false;
                        wizard->Closed = [&changed](bool userCancelled, bool segmentWasUndefined) {
                          changed = !userCancelled || segmentWasUndefined;
                        };
                        wizard->ParentView = request.view;
                        wizard->mReadOnly = request.readOnly;
                        wizard->ShowTheForm();
                        if (alive && !alive->isUnloaded()) {
                          alive->Closed = nullptr;
                          changed = !alive->UserCancelled || alive->SegmentWasUndefined;
                          alive->Unload();
                        }
                        return changed;
                      }});
}
