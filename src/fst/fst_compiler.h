// The FST compiler: the steps of one editor page turned into the device's
// byte code. It closes the page with END, takes every step's offset and
// label, lists every row with its error lines (and paints the offending
// cells red), and only when no step is in error generates the code: typed
// constants, labels, messages, history, month/day and time-element
// arguments, and point references (device memory addresses on an online
// older controller), then lists it in hexadecimal. The window, hidden
// editors, download and printing all compile through it.
#pragma once

#include <QByteArray>
#include <QtGlobal>

class ViewAccess;
class clsKivMem;

namespace fst {

class FstEditorModel;
class FstExtraParameters;
class FstListingSink;

// What an FST is compiled for and decoded from: the editor's view, and for
// an online older controller its memory map and extra-parameter addresses.
struct FstTarget {
  ViewAccess& view;
  clsKivMem* kivMem = nullptr;
  const FstExtraParameters* extra = nullptr;
};

// Compiles page `page` of the model. True when no error was found: `code`
// then holds the page's code and the model's step offsets its steps. False
// otherwise; `code` keeps what it held before and the listing (and the red
// cells) say why. The page's download-ready flag is set as the view allows
// a download or save of the result.
bool CompileFst(FstEditorModel& model, int page, const FstTarget& target, FstListingSink& listing, QByteArray& code);

}  // namespace fst
