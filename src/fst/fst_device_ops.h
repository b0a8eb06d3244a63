// The FST operations on a connected device that the editor and the FST
// monitor share: reading an FST back onto an editor page (texts and code,
// decoded), its run status (parameter 24 of its FST point: 0 stopped, else
// running), the writes of a download in the order the device type takes
// them, and the clear by device group. Each reports its own failures in a
// message box, as the engineer sees them, and stops at the first.
#pragma once

#include <QByteArray>
#include <QString>
#include <QtGlobal>

class ViewAccess;

namespace fst {

class FstEditorModel;
class FstListingSink;
struct FstTarget;

// Reads FST `fstNumber` of the target's device onto page `page` (erased by
// the caller): code size, version and description (kept as the page's texts
// even when the code read then fails), code, then the decode. False when a
// read failed (its message has been shown) or the decode stopped.
bool ReadFstFromKiv(FstEditorModel& model, int page, const FstTarget& target, FstListingSink& listing, qint16 fstNumber);

// The run status, or -1 when the read failed ("Read FST run status FAILED." shown).
qint16 ReadFstRunStatus(ViewAccess& view, qint16 fstNumber);
// Writes the run status (0 stops, 1 starts): 0, or the write's result after
// "Set FST run status FAILED.".
qint16 SetFstRunStatus(ViewAccess& view, qint16 fstNumber, qint16 status);

// How a device type takes a download: the older controllers code then
// texts, the flagship series size, texts, code, types 4, 5, 8, 10, 12 and 13
// code, texts, size; every other type none.
enum class FstDownloadOrder { Older, Flagship, General, Refused };
FstDownloadOrder DownloadOrderOf(qint16 kivType);
// "Download FST is not implemented yet for device type N."
QString DownloadRefusedText(qint16 kivType);
// The writes of a download in the device type's order, stopping at the
// first that fails; its message says which, and that the FST is stopped.
bool WriteFstDownload(ViewAccess& view, qint16 fstNumber, const QByteArray& code, const QString& version,
                      const QString& description);

// Clears FST `fstNumber` by device group: the memory area's clear command on
// the older controllers; stop, code size 0 and empty texts on the flagship
// series; stop, one zero code byte and empty texts on type 10; a stop alone
// on every other type. The page's texts are emptied when the device took
// the clear. True when it did ("Clear FST n completed." shown).
bool ClearFst(ViewAccess& view, FstEditorModel& model, int page, qint16 fstNumber);

}  // namespace fst
