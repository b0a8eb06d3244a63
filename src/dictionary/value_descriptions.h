// DbSupport, value descriptions: the words that printed configurations, event
// texts and EFM reports show for coded and bit-field parameter values, the
// two-part captions of the meter point types, and the volume and energy unit
// captions of the history reports. The word lists are rows of
// tValueDescriptions in kiv.mdb; the bit-field texts are built here.
#pragma once

#include <QString>
#include <QtGlobal>

class ViewAccess;

namespace DbSupport {

// The words for a parameter's value text, or the text unchanged when the
// parameter is not a coded one, the value has no words, or anything fails.
// longForm asks for the multi-line texts of the option bit fields; meterType
// 0 selects the pressure tap lines (other values the K-factor line);
// stationUnits 0 US, 1 metric.
QString DecodeParameterValue(ViewAccess* view, qint16 pointType, qint16 parameter, const QString& valueText,
                             bool longForm = false, qint16 meterType = 0, qint16 stationUnits = 0,
                             bool vCone = false);

// The part before the first "|" for meter type 0, the part after it for any
// other meter type, or the whole text without "|"; trimmed.
QString GetMeterTypeText(qint16 meterType, const QString& text);

// Volume and energy captions of the daily and hourly history reports.
void GetVolumeAndEnergyUnits(ViewAccess* view, qint16 stationUnits, qint16 unitsType, QString& volumeCaption,
                             QString& energyCaption);

// The raw-pulse volume caption of a pulse input meter; unchanged where the
// device has no scaled pulse units.
void GetVolumeUnits(ViewAccess* view, qint16 stationUnits, qint32 pulseInputUnits, QString& volumeCaption);

// The words of a value in a named list of tValueDescriptions; false when the
// list has no such value. The lists are read once per dictionary database;
// a failed read throws and is not kept.
bool ValueDescription(const QString& listName, qint64 value, QString& description);

}  // namespace DbSupport
