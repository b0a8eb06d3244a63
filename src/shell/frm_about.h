// frmAbout: the About box. The program's title and version, the versions of
// the supporting components and databases beside the program, the build
// date, the licence agreement text and the link to the product's web page;
// the identity of the program decides which of the logo, part number and
// link are shown.
#pragma once

#include "ui/controls.h"
#include "ui/form.h"

#include <QDate>
#include <QString>
#include "ui/window_ids.h"

class frmAbout : public ui::Form {
 public:
  static constexpr const char* kName = win::frmAbout.c_str();
  frmAbout();

  // The version of a component file's version information as
  // "major.minor.build.revision" (each unsigned); empty when it has none.
  static QString GetFileVersionText(const QString& path);
  // The "version" of the first row of tVersion of a database; "Not Found" on any failure.
  static QString GetDatabaseVersion(const QString& path);
  // The build date from a comment of the form month/day/year; invalid when it is not one.
  static QDate buildDate(const QString& comment);
  // The comment of this build: its date as month/day/year.
  static QString buildComment();

  // The component and database rows: file label, version label.
  static constexpr int kFiles = 8;
  ui::Label& fileLabel(int i) const { return *fileLabels_[i]; }
  ui::Label& versionLabel(int i) const { return *versionLabels_[i]; }
  ui::Label& lblProductName() const { return *productName_; }
  ui::Label& lblBuildDate() const { return *buildDate_; }
  ui::PictureBox& picIcon() const { return *icon_; }
  ui::Label& lbPartNumber() const { return *partNumber_; }
  ui::Label& lbInternetLink() const { return *link_; }
  ui::CommandButton& cmdLicense() const { return *license_; }

  void cmdLicense_Click();
  void lbInternetLink_Click();

  // What opens a file or a web address (the desktop's viewer; tests record it).
  static std::function<bool(const QString& url)>& openExternal();

 private:
  void Form_Load_();
  ui::Label* fileLabels_[kFiles] = {};
  ui::Label* versionLabels_[kFiles] = {};
  ui::Label* productName_ = nullptr;
  ui::Label* buildDate_ = nullptr;
  ui::PictureBox* icon_ = nullptr;
  ui::Label* partNumber_ = nullptr;
  ui::Label* link_ = nullptr;
  ui::CommandButton* license_ = nullptr;
};
