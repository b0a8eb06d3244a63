// frmConvertEfmFile, "Convert EFM File": hands EFM data files to one of the
// converter components (plug-ins) file by file and, for ROZO and Flow-Cal,
// meter by meter; names every output so that no earlier output is
// replaced, and logs what happened. Opened from Utilities > Convert EFM File
// and right after a collection (ConvertAfterCollectData).
#pragma once

#include <QMap>
#include <QString>
#include <QStringList>
#include <array>
#include <memory>

#include "ui/form.h"
#include "formkit/control_arrays.h"

class EfmConverter;

class frmConvertEfmFile : public ui::Form {
 public:
  enum Button { kStart = 0, kCancel = 1, kSelectAll = 2, kDeselectAll = 3, kBrowseFiles = 11, kBrowseFolder = 12 };
  enum Option { kRozo = 0, kFlowCal = 1, kAgaDet = 2, kKiv960 = 3, kOlderDevices = 4, kCfx5 = 5, kCfx8 = 6 };

  frmConvertEfmFile();
  ~frmConvertEfmFile() override;

  // Opened after a collection: the file just collected, its device type and
  // the conversion type chosen (0 ROZO, 1 Flow-Cal, 2 AGA/DET). Returns when
  // the window closes; always 0.
  qint16 ConvertAfterCollectData(const QString& sEfmFile, qint16 iKivType, qint16& iConvType);
  // Opened from the menu: shown modally.
  void ShowInteractive();
  // A script's conversion (`vantrel --convert-efm`), the window not shown:
  // `file` converted by the conversion `type` (0 ROZO, 1 Flow-Cal, 2
  // AGA/DET) into `folder`, every meter of it, over the period the window
  // opens with, as Start converts it. The status it ends with; `applies`
  // false when the conversion takes no file of the file's device type (it
  // then converts nothing and fails nothing).
  QString convertForScript(const QString& file, int type, const QString& folder, bool* applies = nullptr);

  // --- the handlers (the controls call them; tests may too) ---------------------
  void cmdButton_Click(int index);
  void OptionButton_Click(int index);
  void EfmFileList1_Click();
  void MeterList_Click();

  // --- what the window holds -------------------------------------------------------
  EfmConverter* mFilter() const { return filter_; }
  int mFilterType() const { return filterType_; }
  bool mConverting() const { return converting_; }
  QString logText() const;
  QString statusText() const;
  void UpdateStartButton();

  ui::CommandButton& cmdButton(int index) const { return control<ui::CommandButton>(controlarray::kCommandButton, index); }
  ui::OptionButton& OptionButton(int index) const {
    return control<ui::OptionButton>(controlarray::kOptionButton, index);
  }
  ui::CheckBox& CheckBox(int index) const { return control<ui::CheckBox>(controlarray::kCheckBox, index); }
  ui::TextBox& TextBox(int index) const { return control<ui::TextBox>(controlarray::kTextBox, index); }
  ui::ListBox& EfmFileList1() const { return control<ui::ListBox>(QStringLiteral("EfmFileList1")); }
  ui::ListBox& EfmFileList2() const { return control<ui::ListBox>(QStringLiteral("EfmFileList2")); }
  ui::ListBox& MeterList() const { return control<ui::ListBox>(QStringLiteral("MeterList")); }
  ui::DatePicker& DTPicker(int index) const { return control<ui::DatePicker>(QStringLiteral("DTPicker"), index); }

 protected:
  void formQueryUnload(bool& cancel, int mode) override;
  void formUnload(bool& cancel) override;

 private:
  // The constructor's steps: the form's frames top to bottom, the events,
  // then the conversion components and the first choices.
  void addFolderRow(int box, int button);
  void buildFileAndMeterLists();
  void buildPrefixAndFolder();
  void buildConversionChoices();
  void buildLogAndButtons();
  void followTheWindow();
  void connectEvents();
  void openComponents();
  void SetFilter();
  void ChooseEfmFiles();
  void StartConversion_CFX_ROZO();
  void StartConversion_Dorvex();
  void setMeterListShown(bool shown);
  void showMeterListByFileCount();
  void clearLists();
  void dropTheRunsList();
  void log(const QString& line);
  void setStatus(const QString& text);
  QString sourceFolder() const;
  QString filePath(const QString& folder, const QString& name) const;

  class Host;
  std::unique_ptr<Host> host_;
  // One instance of each component that loaded, by the component table's order.
  std::array<std::unique_ptr<EfmConverter>, 4> components_;
  EfmConverter* filter_ = nullptr;
  int filterType_ = -1;
  bool converting_ = false;
  bool cancelRequested_ = false;
  bool busy_ = false;
  bool fillingLists_ = false;
  bool afterCollect_ = false;
  // A script's run: what a person would be told in a box goes into the outcome.
  bool scripted_ = false;
  // The files of the run that were refused, failed or whose start refused,
  // and why each failed where the component said.
  QStringList failedFiles_;
  QMap<QString, QStringList> failureReasons_;
  // Outputs written without the values they are for, each with why.
  QStringList emptyOutputs_;
  void fileFailed(const QString& name, const QString& reason = {});
};
