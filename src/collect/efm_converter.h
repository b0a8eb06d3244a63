// EfmConverter: the one interface of the converter components that turn EFM
// data files into the import files of gas-accounting systems. Each
// component is a plug-in library (plugin/component.h); the conversion window
// holds one of each that loaded for as long as it is open.
//
// Calls, in the window's order: AppPath, then per file EfmFileName and
// EfmFileOpen (the validity flag and, for the per-meter converters, the
// meter array counted from 0), the file's address, group and collection
// date, and per output SaveFileName (a base path without extension; the
// component adds its own), the period, MeterNumber and the start method.
// This header is all a plug-in needs of the program: it holds no code.
#pragma once

#include <QDate>
#include <QDateTime>
#include <QString>
#include <QStringList>
#include <QVariant>

class EfmConverter {
 public:
  static constexpr const char* kInterface = "vantrel.EfmConverter/1";
  virtual ~EfmConverter() = default;

  virtual void setAppPath(const QString& folder) = 0;
  virtual void setEfmFileName(const QString& path) = 0;
  virtual QString EfmFileName() const = 0;
  // Checks the file named by EfmFileName without a message box: `valid`
  // tells whether it suits the component; the meter tags go into `meters`
  // (left untouched by a component that converts whole files). The result
  // is the file name on success, else empty.
  virtual QString EfmFileOpen(QStringList& meters, bool& valid) = 0;
  // Of the file last opened successfully.
  virtual qint16 EfmFileKivAddress() const = 0;
  virtual qint16 EfmFileKivGroup() const = 0;
  virtual QDateTime EfmFileCollectionDate() const = 0;

  virtual void setSaveFileName(const QString& basePath) = 0;
  virtual QString SaveFileName() const = 0;
  virtual void setStartDate(const QDate& day) { (void)day; }
  virtual void setEndDate(const QDate& day) { (void)day; }
  virtual void setMeterNumber(qint16 meter) { (void)meter; }

  // The start methods: startConv writes the output of the open file (the
  // meter MeterNumber, where the component converts per meter); a CFX
  // component of layout 8 starts with startConvCFX8. The result is of any
  // type: an invalid QVariant is the empty result, false a refusal to go on.
  virtual QVariant startConv() = 0;
  virtual QVariant startConvCFX8() { return {}; }
};
