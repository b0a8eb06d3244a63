// The EFM report shown for a model whose file is open: the report built on
// it and its preview, under the file's name. The model starts it; the
// report's own source shows it.
#pragma once

#include <memory>

class clsEfmReport;

namespace efmreport {

// Returns when the preview closes; an error shows its message.
void showEfmReport(const std::shared_ptr<clsEfmReport>& model);

}  // namespace efmreport
