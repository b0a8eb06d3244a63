// CommPortForm: what the two comm port forms (the flagship series' and the
// older device types') build alike. Their pages hold the same groups of
// settings on different point types, control numbers and parameters, so
// each group is built here from a small table of the form's own numbers.
#pragma once

#include "formkit/point_form.h"

#include <initializer_list>
#include <span>

class CommPortForm : public PointForm {
 public:
  // The boxes of the attempts of a report by exception and their options.
  struct Attempts {
    int box, fixed, continuous;
  };

 protected:
  using PointForm::PointForm;

  // A text box bound to `tag` with its row caption and a unit label beside it.
  ui::TextBox& unitBox(int index, const ControlBinding& tag, const QString& caption, const QString& unit);
  // Rows of a box, its parameter of the form's point type, its caption and
  // the text it shows until a read, each with `unit` beside it.
  struct UnitRow {
    int box;
    int parameter;
    const char* caption;
    const char* text = nullptr;
  };
  void unitRows(std::initializer_list<UnitRow> rows, const QString& unit);
  // The parity, data bits and stop bits frames (Frame 1 to 3) over
  // parameters 4, 3 and 2, their options numbered from `firstOption` on.
  void lineFrames(int firstOption);
  // The key on and key off delays (TextBox 1 and 2, parameters 7 and 8).
  void keyDelays(const QString& unit);
  // The host polling frames of the Modbus host page: "Start Transmission"
  // and "Continous Polling" in Frame(firstFrame) and the next, options from
  // `firstOption` on; bound to bits of parameter 6 when `bound`.
  void hostPollingFrames(int firstFrame, int firstOption, bool bound);
  // The modem type options (None 23, External 22, Internal 24) in the frame
  // being built, over `typeParameter`'s value (unbound when negative).
  void modemTypeOptions(int typeParameter);
  // The connect, disconnect and inactivity times (TextBox 6 to 8, with the
  // device's defaults until a read) over the three parameters given.
  void modemTimes(int connectTime, int disconnectTime, int inactivityTime, const QString& unit);
  // The config and connect commands (TextBox 9 and 10) with their defaults.
  void modemCommands(int configCommand, int connectCommand);
  // An attempts frame: "Fixed Number" beside its box, then "Continuous"
  // (neither option bound: the fill step maps them to the box).
  void attemptsOptions(const Attempts& a, const ControlBinding& tag);
  // The store and forward path: three rows of address and group boxes from
  // `firstAddressBox` and `firstGroupBox`, over parameters from
  // `firstParameter` on (address, group, ...), and the hidden fourth pair.
  void storeAndForwardPath(int frame, int firstAddressBox, int firstGroupBox, int firstParameter);

  // Locks the attempts box of a "Continuous" option (at 255) and frees the
  // box of a "Fixed Number" option; false when `option` is neither.
  bool attemptsOptionClicked(std::span<const Attempts> attempts, int option);

  // Every page's frame as wide as the tab control: a page narrower than the
  // widest leaves no empty band on its right. Called once the pages are built.
  void pagesFillTheTabs();

  ControlBinding tagOfParameter(int parameter) const { return bindingOf(Bind(parameter)); }
  // The whole number a text box holds (0 for none, or one beyond 32 bits).
  int value(int textBox) const;

  int unitLabels_ = 0;  // the next index of the labels of units and headings
};
