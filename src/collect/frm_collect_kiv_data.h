// frmCollectKivData, "Collect Device Data": collects from the connected
// device what an EFM report needs into an EFM data file, a new one or the
// device's own file appended to. The window chooses the meters and stations
// (a check tree), the history range, the target file and whether to collect
// user program data; Collect runs the collection once the link is free,
// with its status texts and colours, and Cancel stops it at its next check.
#pragma once

#include <QColor>
#include <QDateTime>
#include <QString>
#include <memory>
#include <optional>

#include "collect/cfx_collection.h"
#include "collect/collect_run.h"
#include "link/link_turn.h"
#include "shell/registry.h"
#include "ui/form.h"
#include "formkit/control_arrays.h"

class clsView;

class frmCollectKivData : public ui::Form {
 public:
  enum Button { kCollect = 0, kClose = 1, kBrowse = 2, kSelectAll = 3, kDeselectAll = 4 };
  enum Option {
    kGasConversion0 = 0,
    kSaveNew = 3,
    kAppend = 4,
    kSpecifyTimes = 5,
    kAllArchived = 6,
    kGasKind = 7,
    kLiquidKind = 8,
    kUserDataYes = 9,
    kUserDataNo = 10,
  };

  frmCollectKivData();
  ~frmCollectKivData() override;

  std::shared_ptr<clsView> mParentView;
  bool mReadOnly = false;

  // Opens the window for its view (modal when Mode is 1).
  void ShowTheForm(qint16 iPointNumber, qint16 Mode);

  // --- the handlers (the controls call them; tests may too) ---------------------
  void cmdButton_Click(int index);
  void OptionButton_Click(int index);
  void CheckBoxConvert_Click();
  void TreeView_NodeCheck(const QString& key, bool checked);
  void TextBox_KeyPress();
  void TextBox_Validate();

  // Requests and follows the CFX generation of liquid meter n (from 1);
  // true when the device reported success.
  bool GenerateCfxFile(qint16& meter);

  // --- what the window holds -----------------------------------------------------
  // 1 gas EFM collection, 2 liquid CFX collection.
  qint16 mCollectKind = 1;
  // Set by Cancel during a CFX run.
  bool mCancelRequested = false;
  QString DefaultEfmFileName();
  void UpdateCollectButton();
  bool AnyMeterChecked() const;
  // The target of the next collection.
  const QString& mEfmFile() const { return efmFile_; }
  bool mBusy() const;
  bool mAppend = false;
  bool mCollectUserData = true;
  bool mFileTyped = false;
  QString mAppendFile;
  QString mNewFile;
  QString mInitialFolder;
  // Set when the view's tree window closes the view: a running collection stops.
  bool m_AskedToClose = false;
  // The last collection's outcome (true: completed).
  bool lastResult() const { return lastResult_; }
  // The status line's text and back colour (invalid: the button face).
  QString statusText() const;
  QColor statusColour() const { return statusColour_; }
  collect::CollectSession* session() const { return session_.get(); }

  ui::CommandButton& cmdButton(int index) const { return control<ui::CommandButton>(controlarray::kCommandButton, index); }
  ui::OptionButton& OptionButton(int index) const {
    return control<ui::OptionButton>(controlarray::kOptionButton, index);
  }
  ui::TextBox& fileBox() const { return control<ui::TextBox>(controlarray::kTextBox, 0); }
  ui::TreeView& tree() const { return control<ui::TreeView>(QStringLiteral("TreeView")); }

 protected:
  void formQueryUnload(bool& cancel, int mode) override;
  void formUnload(bool& cancel) override;

 private:
  // The constructor's steps: the form's frames top to bottom, then the events.
  void buildKindFrames();
  void buildHistoryPeriod();
  void addPeriodEnd(int label, const QString& caption, const QString& datePicker, const QString& timePicker,
                    const QDateTime& value);
  void buildMeterTree();
  void buildSaveFrame();
  void buildConversionAndButtons();
  void connectEvents();
  void SetupCollectKind();
  // The period's day and hour pickers enabled or not.
  void enablePeriod(bool enabled);
  void ShowLogRanges();
  void periodFromDailyLogs();
  void BuildTree();
  QString SelectEfmFile();
  void BrowseForEfmFile();
  void CheckAllNodes(bool checked);
  void startCollection();
  void setStatus(const QString& text, const QColor& colour);
  collect::CollectChoice choice() const;
  void collectCfxFiles();
  std::shared_ptr<collect::CfxCollection> makeCfxCollection();
  void chooseConversionTypes();

  std::shared_ptr<collect::CollectSession> session_;
  collect::MeterTree meterTree_;
  QString efmFile_;
  // The new file the user agreed to replace (the save dialog, the typed
  // path's question or the question at Collect): not asked about again.
  QString replaceConfirmed_;
  QColor statusColour_;
  bool lastResult_ = false;
  bool cfxBusy_ = false;
  LinkTurn turn_;
};

// The window in its screen slot, as the dispatcher opens it.
class CollectKivDataScreen : public ScreenForm {
 public:
  QString formName() const override;
  bool isMdiChild() const override { return false; }
  void ShowTheForm(qint16 iPointNumber, qint16 Mode, std::optional<qint16> tab = std::nullopt) override;
  // The window while it is loaded, else null.
  frmCollectKivData* openForm() const { return form_.get(); }

 private:
  ui::FormRef<frmCollectKivData> form_;
  std::shared_ptr<class ViewWindow> viewWindow_;
};
