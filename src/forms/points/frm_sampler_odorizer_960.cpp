// The flagship sampler/odorizer form: binding table, the two point pickers,
// the time basis list and the duration's key filter.
#include "forms/points/frm_sampler_odorizer_960.h"
#include "formkit/control_arrays.h"

#include "dictionary/form_ops.h"
#include "formkit/form_services.h"
#include "forms/window_ids.h"

namespace {

constexpr qint16 kSamplerPointType = 111;
constexpr int kBackspace = 8;
constexpr int kValueWidth = 1300;
constexpr int kPointWidth = 2200;
constexpr int kPickerWidth = 400;

}  // namespace

frmSamplerOdorizer_960::frmSamplerOdorizer_960()
    : PointForm(win::frmSamplerOdorizer_960.toString(), QStringLiteral("Sampler/Odorizer"), kSamplerPointType,
                {.tagBoxIndex = -1, .autoScan = false}) {
  // A sampler has no tag: its list only chooses the point.
  beginRow();
  addComboBox(controlarray::kComboBox, 0, ControlBinding::pointList(111), QStringLiteral("&Sampler/Odorizer :"));
  end();
  options(0, QStringLiteral("&Mode"), {{0, "Enabled", {0, 1, 1}}, {1, "Disabled", {0, 1, 0}}});
  box(0, 1, "&Input Rate Point :", kDisplay).setWidth(kPointWidth);
  sameRow();
  addCommandButton(controlarray::kCommandButton, 101, QStringLiteral("...")).setWidth(kPickerWidth);
  box(1, 2, "Input &Rate Value :", kDisplay).setWidth(kValueWidth);
  ui::ComboBox& basis =
      addComboBox(controlarray::kComboBox, kTimeBasisList, bindingOf(Bits{3, 255, 2}), QStringLiteral("&Time Basis :"));
  const char* const kBases[] = {"Per Second", "Per Minute", "Per Hour", "Per Day"};
  for (int i = 0; i < 4; ++i) {
    basis.AddItem(QString::fromLatin1(kBases[i]));
    basis.setItemData(basis.NewIndex(), i);
  }
  box(2, 4, "U&nit Accumulation :").setWidth(kValueWidth);
  box(kDurationBox, 5, "&Duration :").setWidth(kValueWidth);
  sameRow();
  addLabel(controlarray::kLabel, 0, QStringLiteral("Seconds"));
  box(4, 6, "&Output Point :", kDisplay).setWidth(kPointWidth);
  sameRow();
  addCommandButton(controlarray::kCommandButton, 102, QStringLiteral("...")).setWidth(kPickerWidth);
  finish();

  // A choice of time basis is an edit, even one the engine makes while it
  // fills the form: every read ends by clearing the mark again.
  basis.Click = [this] {
    mDataChanged = true;
    enableButton(kButtonApply, true);
  };
}

int frmSamplerOdorizer_960::durationKey(const QString& text, int keyAscii, const QString& decimalSeparator) {
  if (keyAscii == kBackspace || (keyAscii >= '0' && keyAscii <= '9')) return keyAscii;
  for (const QChar separator : {QLatin1Char('.'), QLatin1Char(',')}) {
    if (keyAscii != separator.unicode()) continue;
    return decimalSeparator == QString(separator) && !text.contains(separator) ? keyAscii : 0;
  }
  return 0;
}

bool frmSamplerOdorizer_960::filterKey(int index, int& keyAscii) {
  if (index != kDurationBox) return false;
  keyAscii = durationKey(TextBox(kDurationBox).Text(), keyAscii, FormFuncs::GetDecimalSeparator());
  return true;
}

void frmSamplerOdorizer_960::ownButtonClicked(int index) {
  if (index == 101 || index == 102) pickPoint(index);
}

void frmSamplerOdorizer_960::pickPoint(int button) {
  // Unlike the meter forms, the undefined point stays "Undefined".
  pickPointFor(TextBox(button == 101 ? 0 : 4), button == 101 ? 5 : 6, false);
}
