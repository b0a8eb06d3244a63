// The Kiv960L's transaction history as the device keeps it: writing 1 to a
// set's Transaction Clear (144.5) empties the set (Stored 0, its
// transactions gone from the device's store); writing 1 to a set's write
// trigger (145.0) logs one transaction of a locked set into the store
// (kivsim::DeviceFiles, read by opcode 206 with the set's device point as
// the segment): Stored counts it up to the allocation, Last Logged takes its
// number, and a full set overwrites its oldest or, set to Stop (144.4 = 1),
// logs nothing. Both commands read back 0 once carried out. A logged
// transaction is the item stream of the set's defined points (each value's
// device data-type code, then the value as the point holds it) and the
// device's time.
#pragma once

#include <QDateTime>
#include <QString>
#include <functional>

namespace kivsim {

class DeviceFiles;
class PointStore;

// `store` and `files` must outlive the device's use of the behaviour;
// `now` gives the device's time (none: the transactions are logged at 0).
void installTransactionHistory(PointStore& store, DeviceFiles& files, std::function<QDateTime()> now = {});

// The device data-type code of a dictionary type and length (FL 7, TLP 18,
// AC of 10 bytes 10, ...); 19 for a type the transaction history has no code of.
int transactionDataType(const QString& dataType, int length);

// The store of the "960l-transactions" personas: set 1 the two transactions
// its configuration counts, in blocks of 8 bytes so that items split
// across blocks; set 2 one of number 40000 logged in 2040 with codes 19 and 16,
// and one with two values more than its three points; set 3 its seven
// transactions, listed five a reply; set 4 empty; sets 5 to 10 unknown to
// the store (their listing is refused).
void fillPersonaTransactions(DeviceFiles& files);

}  // namespace kivsim
