// The network configuration file (".ncf"): one radio network's design kept
// on the PC, a database made from the template db960.mdb. The window never
// works on the file itself: it works on a working copy, a private scratch
// database, and a save copies the working copy over the file, whole or not
// at all. The file lies in the program's database folder, named
// "N<network ID><any text>D-V-<station>.ncf".
//
// What the file keeps: the device lists (tConfigData, ConfigHeaderID 1, point
// types 173 and 172), each device's point tags (ConfigHeaderID the device
// number) and configuration (tConfig), the device pictures' places
// (tRtuNetLayout), the exports and imports (tRtuNetExport, tRtuNetImport) and,
// offline, the configuration files the design was made from
// (tRtuNetDeviceFile). tRtuNetInf belongs to the downloads. Numbers are
// written as invariant text; a save writes only what differs, so saving an
// unchanged design leaves the file's bytes as they were.
#pragma once

#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <vector>

#include "db/connection.h"
#include "db/file_lock.h"
#include "rtunet/rtu_net_design.h"
#include "rtunet/rtu_net_tree.h"

namespace rtunet {

// A device picture as the canvas shows it.
struct DevicePicture {
  bool loaded = false;
  bool visible = false;
  float top = 0;   // twips at zoom 100
  float left = 0;
};

// What a save takes from the window beside the design.
struct NetConfigSaveInput {
  // The point tags the tree shows under a device; empty: none.
  std::function<PointTags(qint16 device)> pointTags;
  // The pictures by device number; a device beyond the vector has none loaded.
  std::vector<DevicePicture> pictures;
  // Called before each device's rows (progress, waiting messages).
  std::function<void(qint16 device)> beforeDevice;
  // The window's own save: a device not commissioned keeps no picture row,
  // loaded or not (a file read from a device names its own pictures).
  bool dropUncommissioned = false;
};

// Writes the design into an open working copy, all or nothing: a failure
// throws rt::Error and leaves the working copy as it was. Rows of exports,
// imports and device-list entries above the design's arrays go.
void WriteNetConfig(db::Connection& cn, const RtuNetDesign& design, const NetConfigSaveInput& input);

// Reads a working copy's design into the arrays (GetNetConfigData): every
// device's configuration and positions, the exports and imports (arrays
// sized by the highest number, so a gap loses no row), the pictures'
// firmware and Initialized marks and, offline, the discovered list and the
// configuration files. A row whose numbers name nothing of the design, a
// field without a value or an image too long is skipped with a message
// naming it; a table that cannot be read is reported and its step skipped.
void ReadNetConfig(db::Connection& cn, RtuNetDesign& design);

// Reads the commissioned list the file keeps (point type 173) into mDevices.
void ReadDeviceList(db::Connection& cn, RtuNetDesign& design);

// --- finding the file -------------------------------------------------------------------------
// The station name as a file name takes it: path separators and control
// characters become "_", leading and trailing blanks go.
QString stationForFileName(const QString& station);
// The first file of `folder` (in name order) named "N" & the ID & any text &
// "D-V-" & the station & ".ncf" whose number after the "N" is the ID; empty
// when there is none.
QString findNetworkFile(const QString& folder, qint16 networkId, const QString& station);
// The name a new design's file takes.
QString newNetworkFileName(qint16 networkId, const QString& station);

// The working copy of one network configuration file.
class NetConfigFile {
 public:
  // A working copy of `filePath` when it exists, else of the template
  // `templatePath`; the copy is opened as a file from outside and gets the
  // tables and the key of this version when it lacks them. The file is held
  // against the other copies of the program for as long as the working copy
  // lives: db::FileInUse when another copy has it open. Throws rt::Error
  // when neither can be copied or opened.
  // With `fromTemplate` the copy is the template's although the file exists
  // (a file that could not be opened): a copy over the file then replaces it.
  NetConfigFile(const QString& filePath, const QString& templatePath, bool fromTemplate = false);
  // A working copy of the network file `sourcePath` (a template the person
  // chose) for the design kept in `filePath`: a copy over the file replaces
  // the design it held, as any save does. Throws rt::Error as above.
  static std::unique_ptr<NetConfigFile> fromTemplateFile(const QString& filePath, const QString& sourcePath,
                                                         const QString& templatePath);
  ~NetConfigFile();  // closes and removes the working copy
  NetConfigFile(const NetConfigFile&) = delete;
  NetConfigFile& operator=(const NetConfigFile&) = delete;

  db::Connection& connection() { return cn_; }
  const QString& workPath() const { return work_; }
  const QString& filePath() const { return file_; }
  // True when the file existed when the working copy was made.
  bool fileFound() const { return found_; }
  // True while the working copy was made from the template in place of a
  // file that exists: the first copy over the file replaces what it held.
  bool replacesFile() const { return replaces_; }
  // The person agreed that this working copy replaces the file: the copy
  // over it asks nothing more.
  void replaceAgreed() { replaces_ = false; }

  // Copies the working copy over the file, whole or not at all; the
  // working copy stays open either way. Throws rt::Error when the file
  // cannot be written (it is then left as it was).
  void copyToFile();

 private:
  QString file_;
  QString work_;
  bool found_ = false;
  bool replaces_ = false;
  std::shared_ptr<db::FileLock> lock_;
  db::Connection cn_;
};

// Gives a working copy the network tables of the template and the key of
// tConfigData that holds ConfigHeaderID, where it lacks them.
void prepareWorkingCopy(db::Connection& cn, const QString& templatePath);

}  // namespace rtunet
