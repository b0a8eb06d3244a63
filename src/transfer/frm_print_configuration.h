// frmPrintConfiguration ("Print Configuration Setup"): the user chooses the
// point types, points and parameters of the active view's configuration to
// print, and prints them plainly or certified. A device's configuration is
// first read into a private temporary file, which is removed however the
// print ends; a configuration file prints from the open file, unchanged.
#pragma once

#include "device/kiv_header.h"
#include "transfer/config_print_report.h"
#include "ui/form.h"

#include <memory>
#include <vector>

class clsView;
namespace app { class Timer; }
class frmSaveConfig;

class frmPrintConfiguration : public ui::Form {
 public:
  frmPrintConfiguration();
  ~frmPrintConfiguration() override;

  // Opens the form modally for `view`; returns once it has closed.
  void ShowTheForm(const std::shared_ptr<clsView>& view);

  void cmdButton_Click(int Index);

  // What a print would cover now.
  std::vector<configprint::PrintSelection> selection() const;
  // The header the last print's report was headed with.
  const KivReadWriteSupport::KivHeaderRecord& reportHeader() const { return header_; }

  // The preview the print opens, for whoever wants to see it first (tests
  // close it); by default the modal preview with the export tools.
  std::function<void(report::Document pages, const QString& caption)> showReport;

 private:
  void BuildTheTrees();
  void ShowPointList(int index, int mode);
  void ShowParameterList(int index);
  void PrintConfiguration();
  bool readFromDevice(const std::vector<qint16>& pointTypes, QString& file);
  void showTheReport(db::Connection& file);
  int selectedIndex() const;
  void setAll(ui::TreeView& tree, bool checked);
  void Timer1_Timer();

  std::shared_ptr<clsView> mParentView;
  std::vector<qint16> mPointTypes;
  qint16 mShownPointType = -1;
  bool mBusy = false;
  bool mReading = false;
  bool mCancelRequested = false;
  bool mCertified = false;
  frmSaveConfig* reader_ = nullptr;  // the device read under way
  KivReadWriteSupport::KivHeaderRecord header_;
  std::unique_ptr<app::Timer> timer1_;
};
