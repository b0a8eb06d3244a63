// What a section of the EFM report asks of the report whose slot holds it:
// the report model and the view the report was opened from. The EFM report
// answers it, so its sections need not know the report itself.
#pragma once

#include <memory>

class clsEfmReport;
class clsView;

class EfmReportHost {
 public:
  virtual ~EfmReportHost() = default;
  virtual std::shared_ptr<clsEfmReport> hostedModel() const = 0;
  virtual std::shared_ptr<clsView> hostView() const = 0;
};
