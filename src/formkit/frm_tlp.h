// frmTLP, the "Select TLP" dialog: the user picks a point type, a logical
// point of it and one of its parameters (a TLP) from three lists that are
// built for a list number (a pick list, history mode, or the view's whole
// dictionary with a list's conditions), sees the parameter's access and data
// type, and, at the highest access level, its current value. One instance
// serves the program; OK and Cancel only hide it, so its caches survive to
// the next call. The program's composition installs it (tlpSelectorDialog()).
#pragma once

#include "dictionary/soft_point_descriptions.h"
#include "dictionary/tlp_text.h"
#include "formkit/form_services.h"
#include "ui/form.h"
#include "ui/interaction.h"

#include <QHash>
#include <QIODevice>
#include <QStringList>
#include <functional>
#include <memory>
#include <vector>

class ConfigDataStore;
class ViewAccess;
namespace db { class Connection; class Recordset; }

// What the selector needs of the layers above the dictionary. Every member
// may be left empty: the selector then behaves as without that service
// (access level 0, no show-all option, no device files, no file table).
struct TlpSelectorHost {
  // The logged-in user's access level (the current value is shown at 5).
  std::function<qint16()> accessLevel;
  // The user's option to open the selector with every point type and parameter.
  std::function<bool()> showAllOption;
  // Where soft point description files are read from (device and configuration file).
  SoftPointFileAccess softPointFiles;
};

class frmTLP : public ui::Form {
 public:
  explicit frmTLP(TlpSelectorHost host = {});

  // Shows the dialog for `sTLP` and returns the TLP text chosen (in the
  // program's TLP display form), `sTLP` unchanged on Cancel or the close
  // box, or "" when an error stops the call before the dialog closes.
  QString SelectTLP(ViewAccess* CView, const QString& sTLP, qint16 iListNumber, bool bFstEditorRequest,
                    bool bHideReadOnly);

  // The shortened form of a description or name: up to its first carriage
  // return, else its first en dash, else its first " (".
  static QString ShortenDescription(const QString& text);
  static QString GetUndefinedText(qint16 listNumber);
  // The access (lower case) and data type ("AC" with its length) of a
  // parameter in a view's dictionary (the extra FST parameters above 230 of
  // the series that have them from their own rows); both empty when the
  // dictionary lacks it. A view without its dictionary is error 91.
  static void ParameterTypeAndAccess(ViewAccess& view, qint16 pointType, qint16 parameter, QString& dataType,
                                     QString& access);

  // State a caller or a test may read.
  qint16 listNumberInForce() const { return listInForce_; }
  TLPRecord chosen() const { return {chosenType_, chosenLogical_, chosenParameter_}; }
  bool hartFlag() const { return hart_; }
  // Soft point description files read (from the device or the file table).
  int softPointFileReads() const { return softPointDescriptions_.fileReads(); }

 private:
  // --- dialog ---
  void BuildTlpLists();
  void ListBox_Click(int index);
  void CheckBox_Click(int index);
  void cmdButton_Click(int index);
  void afterListChange();
  QString BuildTlpText();
  QString GetCurrentTlpValue();
  bool fstSpecialCase() const;
  // The lists of a history segment and its points, or the standard ones of
  // point type, logical number and parameter.
  void applyLayout(bool history);

  // --- lists ---
  bool GetParameterList();
  void BuildPointTypeList();
  void BuildLogicalList(qint16 pointType);
  void BuildParameterList(qint16 pointType);
  void GetParmameterInfo(qint16 pointType, qint16 parameter, QString& dataType, QString& access);
  QString SoftPointDescription(qint16 softPoint, qint16 parameter);
  qint16 numPoints(qint16 pointType);
  QHash<QString, QString>* softPointFilesOfView();

  ui::ListBox& list(int index) const { return control<ui::ListBox>(QStringLiteral("ListBox"), index); }
  ui::TextBox& field(const char* name) const { return control<ui::TextBox>(QString::fromLatin1(name)); }
  void report(const char* text, const rt::Error& e, ui::Icon icon);

  TlpSelectorHost host_;
  ViewAccess* view_ = nullptr;
  qint16 requestedList_ = 0;
  qint16 listInForce_ = 0;
  bool fstRequest_ = false;
  bool hideReadOnly_ = false;
  bool softPoints_ = false;
  bool hart_ = false;
  qint16 chosenType_ = 0;
  qint16 chosenLogical_ = 0;
  qint16 chosenParameter_ = 0;
  TLPRecord lastRead_;
  int showValue_ = 0;
  bool cancelled_ = false;
  bool listBusy_[3] = {false, false, false};
  bool buttonBusy_ = false;
  bool historyLayout_ = false;
  std::shared_ptr<db::Recordset> candidates_;
  // Soft point description texts by device (the view's metadata object) and
  // file name in lower case; "" remembers a file the device or the
  // configuration file does not hold. Failed reads are not kept.
  struct SoftPointFiles {
    std::weak_ptr<ConfigDataStore> owner;
    bool owned = false;
    const ConfigDataStore* data = nullptr;
    QHash<QString, QString> files;
  };
  std::unique_ptr<std::vector<SoftPointFiles>> softPointCache_;
  // The descriptions of one call of the dialog (a session) over the view's texts.
  SoftPointDescriptions softPointDescriptions_;
};

namespace FormFuncs {
// The screens' way to the selector: the program's selector (the form
// engine's), asked with these arguments.
QString PromptForTLP(ViewAccess* view, const QString& sTLP, qint16 iListNumber, bool bFstEditorRequest,
                     bool bHideReadOnly);
}  // namespace FormFuncs

// The installed selector's single dialog (null until first used, after it
// was closed, or when the installed selector is not the dialog).
frmTLP* tlpSelectorInstance();

// The selector as the form engine's service (FormServices PromptForTLP and
// showTlpSelector), with the services of the layers above; the program's
// composition installs it.
std::shared_ptr<FormServices::TlpSelector> tlpSelectorDialog(TlpSelectorHost host = {});
