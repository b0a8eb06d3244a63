// The FST decoder: byte code read from a device or a configuration file put
// back as steps on an editor page. Commands, arguments by their kind (point
// references as names or numbers as the program's option says, addresses
// of an online older controller through its memory map), labels from the
// jumps that target a step, a listing of every step and argument, the step
// offsets for the monitor, and the page caption saying where the FST came
// from. The decoder reads only inside the code it is given.
#pragma once

#include <QByteArray>
#include <QtGlobal>

namespace fst {

class FstEditorModel;
class FstListingSink;
struct FstTarget;

// Decodes `codeSize` bytes of `code` onto page `page` of the model (the
// caller has erased it). True when the whole code was decoded; the page's
// caption then tells its source. False when the decode stopped on an error
// (a message says which); what was decoded so far stays on the page.
bool DisplayFst(FstEditorModel& model, int page, const FstTarget& target, FstListingSink& listing, qint16 fstNumber,
                const QByteArray& code, qint16 codeSize);

}  // namespace fst
