// ConfigSource: what every view's Config object answers, for a device and
// for a configuration file alike: values, whole points, point counts and
// numbering, and the view's metadata object. Forms and the dictionary reach
// devices and files through it and never ask which class stands behind a
// view. Point numbers count from 1 here; the Config object maps them to the
// device's own numbering.
//
// Requests that only some views answer (displays and keypad, the flagship
// family's point numbering, FST versions, history, logs, the device session)
// are small interfaces of their own, in the folder that owns the feature; a
// Config class implements one or holds a request module that does as a part
// (the device object holds its request modules so). A caller asks for one
// with `as<T>()` (here, on the view or on ConfigData), which gives null when
// the view does not answer it.
//
// Values travel typed (`ParameterList`, dictionary/parameter_value.h): the
// device decodes them once from its reply, a file from its row, and a
// caller turns them into text only where a person or a file needs it. The
// system's text form (`TLP_List`) is a thin adapter over the typed lists
// for the callers that keep it.
#pragma once

#include "app/part_map.h"
#include "dictionary/parameter_value.h"
#include "runtime/failure.h"

#include <QList>
#include <QPair>
#include <QString>
#include <memory>
#include <optional>
#include <vector>

class ConfigDataStore;

// One row per parameter: point type, point number (from 1), parameter, value text.
struct TLP_Row {
  qint16 PointType = 0;
  qint16 PointNumber = 0;
  qint16 Parameter = 0;
  QString Value;
};
using TLP_List = std::vector<TLP_Row>;

// The parameters of one point as value texts keyed by "pointtype.parameter", in order.
using PointValues = QList<QPair<QString, QString>>;

class ConfigSource {
 public:
  virtual ~ConfigSource() = default;

  // Reads the value of every entry in its parameter's data type: a parameter
  // the source cannot give gets the read-failed mark, an entry the source
  // did not answer keeps its value. Shows nothing: a failure comes back as a
  // value (a reply that does not answer the request, a file that cannot be
  // read) for the form or feature that asked to tell once. Reads as 0 when
  // every entry was read.
  virtual rt::Outcome ReadValues(ParameterList& list) = 0;
  // Writes the value of every entry; a value of another type than its
  // parameter's (a text form among them) is converted to it first. Shows
  // nothing: a failure comes back as a value (the device's refusal with its
  // code and the entries of the request it refused, a value its type cannot
  // hold, a file that would not change), for the form or feature that asked
  // to tell once. Reads as 0 on success.
  virtual rt::Outcome WriteValues(const ParameterList& list) = 0;

  // The system's text form over ReadValues and WriteValues: every row read
  // gets its value's text (displayText), a row not answered keeps its Value;
  // every row's Value is written as its text form, the failure as
  // WriteValues gives it.
  rt::Outcome GetParameterValues(TLP_List& list);
  rt::Outcome SetParameterValues(const TLP_List& list);
  // The text the system's text form gives an entry read from this source
  // (displayText, a TLP named by the view that holds this source's
  // metadata); "" for an entry not answered.
  QString ValueText(const ParameterEntry& entry);
  // Every parameter of one point, typed as the source keeps it, in order
  // (a source whose rows are texts gives them as texts); none when the read
  // failed (with its failure when the source said why). `keepTlpNumbers` as
  // GetPointData's `bSavingConfig`.
  virtual rt::Result<ParameterList> ReadPoint(qint16 pointType, qint16 pointNumber, bool keepTlpNumbers);
  // Every parameter of one point, or none when the read failed; shows
  // nothing, the failure comes with the result.
  virtual rt::Result<PointValues> GetPointData(qint16 iPointType, qint16 iPointNumber,
                                                  bool bSavingConfig = false) = 0;
  // Number of points of the point type (0: none). With the flag, an
  // older-series point type number is first mapped to the 960-family one.
  virtual qint16 NumPoints(qint16 iPointType, bool bConvertKivToKivPlusPointType = false) = 0;
  // The device point number (from 0) of logical point iLogicalPoint (from 1).
  virtual qint16 IoPointNumber(qint16 iPointType, qint16 iLogicalPoint) = 0;
  // The logical point number (from 1) of device point iIoPointNumber (from 0); 0 when none.
  virtual qint16 LogicalPointNumber(qint16 iPointType, qint16 iIoPointNumber) = 0;
  // The physical location text of a logical point ("1-2", "A1"), empty when none.
  virtual QString PhysicalLocation(qint16 iKivType, qint16 iPointType, qint16 iLogical) = 0;
  // The view's metadata object.
  virtual std::shared_ptr<ConfigDataStore> ConfigData() const = 0;
  virtual void ConfigData(std::shared_ptr<ConfigDataStore> data) = 0;

  // The feature interface T of this object (one it implements, or a part it
  // holds), or null when it does not answer it.
  template <class T>
  T* as() {
    if (T* feature = dynamic_cast<T*>(this)) return feature;
    return parts_.find<T>();
  }

 protected:
  // The feature parts this object holds; its class makes them at construction.
  app::PartMap& parts() { return parts_; }

 private:
  app::PartMap parts_;
};
