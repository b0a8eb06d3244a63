// The device files of a configuration as the save and the download move
// them: one device file read whole into memory or written whole from it,
// its handle closed on every path. Nothing passes through a file on the PC.
#pragma once

#include <QByteArray>
#include <QString>
#include <functional>
#include <optional>

#include "device/device_file_support.h"

class ViewAccess;

namespace transfer {

class ConfigFileWriter;

// The status lines the steps show: the section (line 4) and the file (line 5).
using StatusLine = std::function<void(int line, const QString& text)>;

// Reads a device file whole; none when the device does not open it or the
// read fails. `opened` tells the two apart.
std::optional<QByteArray> readDeviceFile(ViewAccess* view, const QString& folder, const QString& name,
                                         bool* opened = nullptr);
// Writes a device file whole (opened for writing, every block, closed):
// false when the device does not open it, refuses a block or the close.
// `opened` is set when the device opened it. `watch`, when given, hears the
// bytes written and may stop the write after a block: false then, with
// `stopped` set and `written` the bytes the device holds (the file is closed).
bool writeDeviceFile(ViewAccess* view, const QString& folder, const QString& name, const QByteArray& bytes,
                     bool* opened = nullptr);
bool writeDeviceFile(ViewAccess* view, const QString& folder, const QString& name, const QByteArray& bytes,
                     const DeviceFileSupport::TransferWatch& watch, bool& stopped, qint64& written);

// The save's device file steps. Each answers true when every file of its
// kind that the device lists is in the configuration file; false after a
// failed listing or read, or an error, reported as the save form's
// ("frmSaveConfig:SaveZefraResourceFiles Error " and the like).
bool SaveZefraResourceFiles(ConfigFileWriter& writer, qint32 configHeaderId, ViewAccess* view, const StatusLine& line);
bool SaveSoftPointFiles(ConfigFileWriter& writer, ViewAccess* view, const StatusLine& line);
// A device without "net.cfg" is no failure: nothing is stored.
bool SaveNetConfigFile(ConfigFileWriter& writer, ViewAccess* view, const StatusLine& line);

}  // namespace transfer
