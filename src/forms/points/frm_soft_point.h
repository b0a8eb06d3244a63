// The soft point forms. frmSoftPoint: a soft point of the older series
// (point type 17) with its tag, integer flag and twenty data values; on a
// Marlix 237 from "1.20" each value carries a free-text description kept in
// a description file of its own (d<N>.sfp in the device's base folder, or
// the row of that name in a configuration file's tSoftPointDescriptionFiles),
// and from "1.40" the event logging switch. frmSoftPoint_960: a soft point
// of the flagship series (point type 98) with sixty values in five number
// formats, whose extended set and event logging switch follow the device
// type and version.
#pragma once

#include "dictionary/soft_point_descriptions.h"
#include "formkit/point_form.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <optional>

namespace db {
class Connection;
}

class frmSoftPoint : public PointForm {
 public:
  // Indexes of the description boxes: box kFirstDescriptionBox + k belongs to
  // value box 1 + k, that is to parameter 1 + k.
  static constexpr int kFirstDescriptionBox = 22;
  static constexpr int kLastDescriptionBox = 42;
  static constexpr int kEventLoggingFrame = 1;

  frmSoftPoint();

  // The description column is shown (and descriptions are read and written):
  // decided by the device type and version at each opening.
  bool mShowDescriptions = false;

  // Writes the descriptions of the point shown, before the shared save
  // writes its parameters (a read-only form writes nothing).
  void PreSaveFormData() override;

  // The description file of the point shown.
  QString descriptionFileName() const;

 protected:
  void beforeLoad() override;
  void updateDerivedControls() override;
  bool filterKey(int index, int& keyAscii) override;
  void scanLock(bool scanning) override;

 private:
  bool ReadSoftPointDescriptions();
  bool SoftPointFileRead_dev();
  bool SoftPointFileRead_file();
  // Shows the descriptions of a file read; false (nothing shown) where there are none to show.
  bool showDescriptionFile(const SoftPointFileRead& read, const QString& place);
  bool SoftPointFileWrite_dev(const QByteArray& content);
  bool SoftPointFileWrite_file(const QByteArray& content);
  // The configuration file's database of the view, or null.
  db::Connection* configDatabase() const;
  // Puts the descriptions into boxes 22 to 42, the boxes after the last one emptied.
  void showDescriptions(const QStringList& descriptions);
  void clearDescriptions();
  QStringList typedDescriptions() const;
  // A "," pasted into a description box is taken out: the file has no way to hold one.
  void dropCommas(int index);
};

class frmSoftPoint_960 : public PointForm {
 public:
  static constexpr int kParametersFrame = 0;
  static constexpr int kDoubleFrame = 5;
  static constexpr int kEventLoggingFrame = 6;

  frmSoftPoint_960();

  ui::Frame& Frame1(int index) const { return control<ui::Frame>(QStringLiteral("Frame1"), index); }
  // The text box of value `number` (from 1) of a number format's frame (1 Float to 5 Double).
  static int valueBox(int frame, int number);

 protected:
  void beforeLoad() override;
  void scanLock(bool scanning) override;
};
