// frmRtuNetworkTLP, the "Select TLP" dialog of the RTU network: the user
// picks one parameter of a device behind the access point from three lists
// (point types, logical numbers with their tags, parameters) that come from
// that device's own view and from the point tags the network window keeps,
// and sees the chosen parameter's access and data type. It reads no value of
// the device. One object for the program, registered under its identity; the
// dialog's window is made for each call and unloaded at its end.
#pragma once

#include <QString>
#include <memory>

#include "rtunet/rtu_net_tlp_lists.h"
#include "shell/registry.h"
#include "ui/form.h"

class clsView;
class frmRtuNetwork;
class ViewAccess;

class frmRtuNetworkTLP : public RegisteredWindow {
 public:
  static constexpr int kOk = 0;
  static constexpr int kCancel = 1;

  ~frmRtuNetworkTLP() override;

  // Shows the dialog for network device `iRtu` on its view `CRemoteView`
  // (the tags from `TheRtuNetworkForm`) with `sTLP` chosen, and returns the
  // TLP chosen with OK or a double click on a parameter ("Undefined" for
  // none), and `sTLP` unchanged after Cancel, the close box, a failure or a
  // point type whose logicals could not be listed.
  // `CView` (the access point's view) is kept for the call only.
  QString SelectTLP(qint16 iRtu, std::shared_ptr<clsView> CView, std::shared_ptr<clsView> CRemoteView,
                    frmRtuNetwork* TheRtuNetworkForm, const QString& sTLP, qint16 iListNumber,
                    bool bFstEditorRequest, bool bHideReadOnly);

  // The program's picker while its dialog is up, else null.
  static frmRtuNetworkTLP* shown();
  // The dialog while it is loaded, else null.
  ui::Form* form() const { return form_.get(); }
  // The current choice (-1 as point type: "Undefined").
  qint16 pointType() const { return mPointType; }
  qint16 logical() const { return mLogical; }
  qint16 parameter() const { return mParameter; }
  qint16 listNumber() const { return lists_ ? lists_->listNumber() : mRequestedListNumber; }

 private:
  ui::Form* buildForm();
  void BuildTlpLists();
  void ListBox_Click(int index);
  void CheckBox_Click(int index);
  void cmdButton_Click(int index);
  void fill(int list, const rtunet::TlpListEntries& entries);
  ui::ListBox& list(int index) const;
  ui::TextBox& box(const char* name) const;
  bool topLevel() const;

  ui::FormRef<ui::Form> form_;
  std::unique_ptr<rtunet::NetworkTlpLists> lists_;
  std::shared_ptr<clsView> parentView_;
  std::shared_ptr<clsView> remoteView_;
  ui::FormRef<frmRtuNetwork> network_;
  qint16 mRtu = 0;
  qint16 mRequestedListNumber = rtunet::NetworkTlpLists::kNumericList;
  bool mFstEditorRequest = false;
  bool mRebuildOnLogical = false;
  qint16 mPointType = 0;
  qint16 mLogical = 0;
  qint16 mParameter = 0;
  bool mListBusy[3] = {false, false, false};
  bool mCancel = true;
  bool mButtonBusy = false;
  // The last tag read failed; the user was told of a failed one in this call.
  bool mTagsFailed = false;
  bool mTagsTold = false;
};

void registerRtuNetworkTlp(WindowRegistry& registry);
// The program's picker (null where it is not registered).
frmRtuNetworkTLP* rtuNetworkTlpOf(const WindowRegistry& registry);
