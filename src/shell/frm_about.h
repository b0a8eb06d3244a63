// frmAbout: the About box. The program's title and version, the versions of
// the libraries it runs with (Qt, SQLite, libcrypto) and of the databases it
// opened, the build date, the licence agreement text and the link to the
// product's web page; the identity of the program decides which of the logo,
// part number and link are shown.
#pragma once

#include "ui/controls.h"
#include "ui/form.h"

#include <QDate>
#include <QList>
#include <QString>
#include "shell/window_ids.h"

class frmAbout : public ui::Form {
 public:
  static constexpr const char* kName = win::frmAbout.c_str();
  frmAbout();

  // The version of a database: the first row of its tVersion table, else its
  // format number ("format N", SQLite's user_version) when it records one,
  // else "no version recorded"; "unreadable" when it cannot be read.
  static QString GetDatabaseVersion(const QString& path);
  // What the box lists, in order: the libraries (name, version), then each
  // database the program opened from its database folder (file name, version).
  struct Row {
    QString name;
    QString version;
  };
  static QList<Row> supportingRows();
  // The build date from a comment of the form month/day/year; invalid when it is not one.
  static QDate buildDate(const QString& comment);
  // The comment of this build: its date as month/day/year.
  static QString buildComment();

  // The library and database rows: name label, version label.
  int rowCount() const { return static_cast<int>(fileLabels_.size()); }
  ui::Label& fileLabel(int i) const { return *fileLabels_.at(i); }
  ui::Label& versionLabel(int i) const { return *versionLabels_.at(i); }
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
  QList<ui::Label*> fileLabels_;
  QList<ui::Label*> versionLabels_;
  ui::Label* productName_ = nullptr;
  ui::Label* buildDate_ = nullptr;
  ui::PictureBox* icon_ = nullptr;
  ui::Label* partNumber_ = nullptr;
  ui::Label* link_ = nullptr;
  ui::CommandButton* license_ = nullptr;
};
