// frmCollectLattorData, "Collect Lattor Data": the user ticks what to collect
// from a Lattor device (the time-of-day profiles on a district regulator,
// events, alarms, daily and periodic history), chooses a base file name
// with Browse and presses OK; the collection runs its steps with coloured
// status texts, Cancel stops it at its next look, and after a completed
// collection the Cancel button reads "&Close".
#pragma once

#include <QColor>
#include <QString>
#include <memory>

#include "devfiles/lattor_collection.h"
#include "formkit/control_arrays.h"
#include "link/link_turn.h"
#include "shell/registry.h"
#include "ui/form.h"

class clsView;

class frmCollectLattorData : public ui::Form {
 public:
  enum Button { kOK = 0, kCancel = 1, kBrowse = 2 };
  enum Box { kTodProfiles = 0, kEvents = 1, kAlarms = 2, kDailyHistory = 3, kPeriodicHistory = 4 };

  frmCollectLattorData();
  ~frmCollectLattorData() override;

  std::shared_ptr<clsView> mParentView;

  void ShowTheForm(qint16 iPointNumber, qint16 Mode);
  // The window while it is shown, else null.
  static frmCollectLattorData* shown();
  void cmdButton_Click(int index);
  void CheckBox_Click(int index);

  ui::CommandButton& cmdButton(int index) const { return control<ui::CommandButton>(controlarray::kCommandButton, index); }
  ui::CheckBox& CheckBox(int index) const { return control<ui::CheckBox>(controlarray::kCheckBox, index); }
  ui::TextBox& pathBox() const { return control<ui::TextBox>(controlarray::kTextBox, 0); }
  QString statusText() const;
  QColor statusColour() const { return statusColour_; }
  const QString& baseFileName() const { return baseFileName_; }
  bool busy() const { return busy_; }
  // The last collection's outcome.
  lattor::Outcome lastOutcome() const { return lastOutcome_; }
  lattor::LattorCollection* collection() const { return collection_.get(); }

 protected:
  void formQueryUnload(bool& cancel, int mode) override;
  void formUnload(bool& cancel) override;

 private:
  void build();
  void SelectCollectionFile();
  bool AnyCollectionSelected() const;
  void EnableOkButton();
  void startCollection();
  void setStatus(const QString& text, const QColor& colour);
  lattor::Choice choice() const;

  std::shared_ptr<lattor::LattorCollection> collection_;
  QString baseFileName_;
  QColor statusColour_;
  bool busy_ = false;
  lattor::Outcome lastOutcome_ = lattor::Outcome::Failed;
  LinkTurn turn_;
};
