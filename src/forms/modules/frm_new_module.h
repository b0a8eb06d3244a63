// frmNewModule: the modal dialog that adds one I/O or communication module
// to a slot of a configuration file open offline (the flagship family and
// the Marlix 237). It shows what will be added, offers the channel types of
// the small series' modules with configurable channels, runs the insertion
// once on Start and writes its progress into a read-only box. After a
// module was added, closing it closes every view and opens the file again,
// so that the tree is built anew from the changed file.
#pragma once

#include "forms/modules/new_module_run.h"
#include "ui/form.h"

#include <memory>

class clsView;
class WindowRegistry;

class frmNewModule : public ui::Form {
 public:
  frmNewModule();

  // Keeps the module and the view and shows the dialog, modal when iMode is 1.
  void ShowTheForm(qint16 iModule, std::shared_ptr<clsView> View, qint32 iMode, qint16 iMenuIndex,
                   qint16 iPointsPerModule);
  // Appends one progress line.
  void UpdateRichTextBox(const QString& text);

  bool moduleAdded() const { return mModuleAdded; }
  // The request Start runs: the module, the view's file and slot, the channel choices.
  newmodule::Request request() const;

  void m_ctrlButton_Click(int index);
  // True while Start's run works (the window refuses to close meanwhile).
  bool running() const { return mRunning; }

 protected:
  void formQueryUnload(bool& cancel, int mode) override;

 private:
  void build();
  void buildAoDo();
  void buildAuxIo();
  void buildAiDi();
  void load();
  void CompactLayout();
  void ShowModuleOptions();
  void Start();
  void Close();
  // The option chosen in each of `groups` pairs of an option array.
  std::vector<int> chosen(const QString& array, int groups) const;
  std::vector<bool> resistorsInstalled(const QString& array, int groups) const;

  qint16 mModuleCode = 0;
  newmodule::MenuEntry mEntry;
  qint16 mPointsPerModule = 16;
  qint16 mKivType = 0;
  QString mKivProtocolVersion;
  std::shared_ptr<clsView> mParentView;
  bool mModuleAdded = false;
  bool mRunning = false;
};

// The module dialogs of the configuration tree's offline popups.
void registerModuleForms(WindowRegistry& registry);
