// What the device object's connect shares with the direct-connect search
// (connect_services.cpp): the connect progress window, whose every use
// re-checks that it is still loaded (the user can close it during any
// yield), and the fields of a directory entry taken into the link.
#pragma once

#include "device/connect_services.h"
#include "device/device_notes.h"
#include "db/recordset.h"

#include <QString>

class clsComm;

class clsKiv;

namespace connectsteps {

// How long the progress window shows its last word before it closes.
constexpr int kProgressWaitMs = 1000;

void showProgress(const QString& caption = {});
void closeProgress();
void setProgressLabel(int index, const QString& text);
bool progressCancelled();

QString fieldText(db::Recordset& rs, const char* name);
qint16 fieldInt16(db::Recordset& rs, const char* name);
float fieldSingle(db::Recordset& rs, const char* name);

// The entry's line settings, retries, delays, timeout and TCP/IP address.
void takeEntryLinkSettings(db::Recordset& rs, clsComm& comm);
// The entry's modem, number and init string; false, with why noted on the
// device object (AddConnectNote), when the modem cannot be used.
bool takeEntryModem(db::Recordset& rs, clsComm& comm, const clsKiv& kiv);

}  // namespace connectsteps
