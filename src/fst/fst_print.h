// The printed FST: the current page of the editor as a report, one line per
// step with its number, its code offset in the compiled FST ("IP"), label,
// command and arguments (comments are not printed), under a title with the
// FST's number, description and version and a "Page n of m" counter.
//
// The page is compiled first and copied after the compile (`WorkGrid`), so
// that the END the compiler adds to a page prints with its command. The
// printout runs to the last step that holds a command; an empty step before
// it prints as its step number alone.
#pragma once

#include "fst/fst_print_page.h"
#include "report/report.h"

#include <QString>
#include <array>
#include <vector>

namespace fst {

// One row of the hidden work grid: the step grid's columns 0 to 4 and, in
// column 5, the step's code offset instead of its comment.
using FstPrintRow = std::array<QString, 6>;

class arPrintFst : public report::ReportObject {
 public:
  arPrintFst();

  // The editor whose current page prints: its caption, FST number,
  // description and version, and its work grid.
  void Form(const FstPrintPage& editor, std::vector<FstPrintRow> workGrid);

  // "Print Preview - " and the editor's caption, once the first row was fetched.
  const QString& previewCaption() const { return caption_; }

 protected:
  void FetchData(bool& eof) override;
  void ReportEnd() override;

 private:
  QString editorCaption_;
  QString title_;
  QString descriptionLine_;
  QString caption_;
  std::vector<FstPrintRow> workGrid_;
  size_t row_ = 0;
  bool haveForm_ = false;
};

// The work grid of the editor's current page as it stands now (the caller
// compiles first): rows up to the last step with a command.
std::vector<FstPrintRow> workGridOf(const FstPrintPage& editor);

// The printout of the editor's current page: compiled, copied, paged.
report::Document printedFst(FstPrintPage& editor, QString* caption = nullptr);

}  // namespace fst
