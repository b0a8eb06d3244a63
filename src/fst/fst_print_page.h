// What the printed FST asks of the editor whose current page it prints: the
// editor's caption, the page's FST with its description and version, the
// steps, and the compile that gives each step its code offset.
#pragma once

#include <QString>

namespace fst {

class FstEditorModel;

class FstPrintPage {
 public:
  virtual QString printedCaption() const = 0;
  // The FST on the current page, from 1.
  virtual int printedFstNumber() const = 0;
  virtual QString printedDescription(int fstNumber) const = 0;
  virtual QString printedVersion(int fstNumber) const = 0;
  virtual const FstEditorModel& printedSteps() const = 0;
  // Compiles the current page; its listing goes where the editor shows it.
  virtual void compileForPrint() = 0;

 protected:
  ~FstPrintPage() = default;
};

}  // namespace fst
