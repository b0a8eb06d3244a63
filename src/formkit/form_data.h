// FormFuncs, reading and saving form data: GetFormData fills a bound form's
// controls from its parent view's Config object; SaveFormData writes back the
// values the user changed, merging the bit fields that several controls
// share and undoing the dictionary's scaling; SetKivClock sends the device
// clock form's set-clock request; AskToSaveChanges asks to keep edits.
#pragma once

#include "formkit/form_def.h"

#include <QtGlobal>

class BoundForm;
class ViewAccess;

// The date and time of a set-clock request (four-digit year).
struct KivClockRecord {
  qint16 Seconds = 0;
  qint16 Minutes = 0;
  qint16 Hours = 0;
  qint16 Day = 0;
  qint16 Month = 0;
  qint16 Year = 0;
};

namespace FormFuncs {

// True when the controls were filled (also when some values could not be
// read: they show "#TLP#"); false when the list read failed, when the form
// asked to pause, or after a reported failure ("GetFormData: Error ...").
bool GetFormData(BoundForm& form, FormDef& formDef);

// Writes the changed values in one list. True when everything changed was
// written (or nothing had changed). False, with nothing written, on a
// read-only form, when a changed control's value could not be read before
// (its other bits would be lost), when the set-clock request failed, after a
// reported failure ("SaveFormData: Error ..."); false also when the write
// itself failed (the Config object reports it).
bool SaveFormData(BoundForm& form, FormDef& formDef);

// The changed values read back into their fields as SaveFormData reads them,
// writing nothing: false, after the message SaveFormData would show, when
// the save would refuse them (a read-only form, a value its field refuses, a
// value that could not be read before). For a form that writes values of its
// own before its bound ones, so that a refused one stops both.
bool ChangesFitTheirFields(BoundForm& form, FormDef& formDef);

// The device clock set (KivReadWriteSupport::SetKivClock); waits one
// second afterwards; the exchange result (0 on success).
// `deviceError`, where given, gets the code of an error reply (0 otherwise).
qint16 SetKivClock(ViewAccess& view, const KivClockRecord& clock, qint16* deviceError = nullptr);

// "Do you want to save changes?": 6 Yes, 7 No.
int AskToSaveChanges();

// What a control shows of its parameter's value, made in one step from the
// value as read (converted by the parameter's method): the text of a box or a
// label, laid out as its data type (a single to 7 decimals, a double to 15; a
// whole number in a box that shows whole numbers), and the number that option
// buttons, check boxes and combo boxes compare, taken from the value itself.
// The read-failure text stays that text, with `failed` set.
struct FormValue {
  QString text;
  double number = 0;
  bool failed = false;
};
FormValue FormValueOf(const ControlDef& d, const QString& value, bool wholeNumbers = false);

// The text of a value of the form definition's PointData: a row text as the
// file holds it, any other value as its file row (numbers plain, TLPs as
// numbers, a device text without the blanks that pad it).
QString pointDataText(const ParameterValue& value);

// The key of a value in the form definition's PointData.
QString pointDataKey(qint16 request, qint16 pointType, qint16 parameter, qint16 pointNumber);

}  // namespace FormFuncs
