// EfmConverter: the one interface of the converter components that turn EFM
// data files into the import files of gas-accounting systems. Each
// component is a plug-in library (plugin/component.h); the conversion window
// holds one of each that loaded for as long as it is open.
//
// Calls, in the window's order: setHost and AppPath, then per file
// EfmFileName and EfmFileOpen (the validity flag and, for the per-meter
// converters, the meter array counted from 0), the file's type, address,
// group and collection date, and per output SaveFileName (a base path
// without extension; the component adds its own) or SaveFile, the period,
// MeterNumber and the start method. A call that fails leaves its number and
// text in lastError.
// This header is all a plug-in needs of the program: it holds no code.
#pragma once

#include <QDate>
#include <QDateTime>
#include <QString>
#include <QStringList>
#include <QVariant>

// The number of lastError after EfmFileOpen refused a file only because the
// component converts no file of its device type ("Kiv Type 4 Not Supported").
constexpr int kEfmFileOfAnotherDeviceType = 1003;

// What a component asks of the program that holds it: its boxes and file
// dialogs, the progress of a run and a turn of the program's events.
class EfmConverterHost {
 public:
  enum class Icon { None, Critical, Exclamation, Information, Question };
  enum class Buttons { OK, OKCancel, RetryCancel };
  enum class Answer { OK, Cancel, Retry };
  virtual ~EfmConverterHost() = default;
  virtual Answer messageBox(const QString& text, Buttons buttons, Icon icon) = 0;
  // A file dialog starting in `folder` (empty: where it was last), with a
  // name filter such as "EFM (*.EFM)"; the path chosen, or empty when
  // cancelled. The open dialog offers existing files only; the save dialog
  // takes a new name as well as an existing one.
  virtual QString openFileName(const QString& folder, const QString& filter) = 0;
  virtual QString saveFileName(const QString& folder, const QString& filter) = 0;
  // The progress of the run, in percent.
  virtual void progress(int percent) = 0;
  // Lets the program's events run during a long run.
  virtual void processEvents() = 0;
};

class EfmConverter {
 public:
  static constexpr const char* kInterface = "vantrel.EfmConverter/3";
  virtual ~EfmConverter() = default;

  // The host's services; without one, no box is shown and no dialog opens.
  virtual void setHost(EfmConverterHost* host) { (void)host; }
  virtual void setAppPath(const QString& folder) = 0;
  virtual void setEfmFileName(const QString& path) = 0;
  virtual QString EfmFileName() const = 0;
  // Checks the file named by EfmFileName without a message box, or the file
  // the host's open dialog gives when the name is empty: `valid` tells
  // whether it suits the component; the meter tags go into `meters` (left
  // untouched by a component that converts whole files). The result is the
  // file name on success, else empty.
  virtual QString EfmFileOpen(QStringList& meters, bool& valid) = 0;
  // Of the file last opened successfully.
  virtual qint16 EfmFileKivType() const { return 0; }
  virtual qint16 EfmFileKivAddress() const = 0;
  virtual qint16 EfmFileKivGroup() const = 0;
  virtual QDateTime EfmFileCollectionDate() const = 0;

  virtual void setSaveFileName(const QString& basePath) = 0;
  virtual QString SaveFileName() const = 0;
  // The output chosen in the host's save dialog, with the component's
  // extension; empty when cancelled or an existing file is not to be replaced.
  virtual QString SaveFile() { return {}; }
  virtual void setStartDate(const QDate& day) { (void)day; }
  virtual void setEndDate(const QDate& day) { (void)day; }
  virtual void setMeterNumber(qint16 meter) { (void)meter; }

  // The start methods: startConv writes the output of the open file (the
  // meter MeterNumber, where the component converts per meter); a CFX
  // component of layout 8 starts with startConvCFX8. The result is of any
  // type: an invalid QVariant is the empty result, false a refusal to go on.
  virtual QVariant startConv() = 0;
  virtual QVariant startConvCFX8() { return {}; }

  // The last failure: its number (0 when the last call succeeded) and text.
  virtual int lastErrorNumber() const { return 0; }
  virtual QString lastErrorText() const { return {}; }
  // After a start that wrote its output: why that output lacks what it is
  // for (its files hold lines without a value in any item), in words for
  // the person; empty when it holds values.
  virtual QString lastRunShortfall() const { return {}; }
};
