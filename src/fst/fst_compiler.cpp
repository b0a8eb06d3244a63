// The FST compiler: END, offsets and labels, the checked listing, duplicate
// labels, and the code with its hexadecimal listing.
#include "fst/fst_compiler.h"
#include "runtime/line_break.h"

#include "device/kiv_memory_map.h"
#include "dictionary/config_source.h"
#include "dictionary/device_families.h"
#include "dictionary/tlp_text.h"
#include "dictionary/view_access.h"
#include "fst/fst_arguments.h"
#include "fst/fst_code.h"
#include "fst/fst_commands.h"
#include "fst/fst_editor_model.h"
#include "fst/fst_legacy_names.h"
#include "fst/fst_listing.h"
#include "link/hex_conversion.h"
#include "runtime/ansi.h"
#include "runtime/convert.h"
#include "runtime/error.h"
#include "runtime/format.h"
#include "ui/interaction.h"
#include "ui/mouse_pointer.h"

#include <QRegularExpression>
#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>
#include <optional>

namespace fst {

namespace {

using rt::kCrLf;
// The first value beyond 32 unsigned bits: the upper bound in constantFault, and what
// encodeConstant subtracts to wrap a large unsigned value into a signed one.
constexpr double kTwoTo32 = 4294967296.0;

// The last argument decides about text longer than the width: rightJustified and leftJustified let
// it run over, cutOrPadded cuts it so that the listing's columns stay aligned.
QString rightJustified(const QString& s, int width) { return s.rightJustified(width, QLatin1Char(' '), false); }
QString leftJustified(const QString& s, int width) { return s.leftJustified(width, QLatin1Char(' '), false); }
QString cutOrPadded(const QString& s, int width) { return s.leftJustified(width, QLatin1Char(' '), true); }

// "NaN" and the infinities as a person may type them.
bool namesNoNumber(const QString& text) {
  static const QRegularExpression names(QStringLiteral("^[+-]?(nan|inf|infinity)$"),
                                        QRegularExpression::CaseInsensitiveOption);
  return names.match(text.trimmed()).hasMatch();
}

// A number as a constant argument takes it: in the user's locale or with "."
// as the decimal point, also one beyond the double's range ("1E400"). "NaN"
// and the infinities count here, so that they are refused as constants
// rather than taken for point names.
bool isNumber(const QString& text) {
  if (rt::isNumeric(text)) return true;
  static const QRegularExpression decimal(QStringLiteral("^[+-]?([0-9]+[.]?[0-9]*|[.][0-9]+)([eE][+-]?[0-9]+)?$"));
  return decimal.match(text.trimmed()).hasMatch() || namesNoNumber(text);
}

// True when a decimal text ("0.1E-377") has a digit other than 0 before its
// exponent: it writes a number that is no zero, whatever it reads as.
bool writesNonZero(const QString& text) {
  const QString t = text.trimmed();
  if (t.startsWith(QLatin1Char('&'))) return false;  // a hexadecimal or octal text has no exponent
  // Only the digits before the exponent count: "0.1E-377" is scanned as "0.1" and gives true,
  // "0E5" as "0" and gives false.
  qsizetype end = t.indexOf(QLatin1Char('e'), 0, Qt::CaseInsensitive);
  if (end < 0) end = t.size();
  for (qsizetype i = 0; i < end; ++i)
    if (t[i] >= QLatin1Char('1') && t[i] <= QLatin1Char('9')) return true;
  return false;
}

// Why a constant's text gives no value its type holds, as the listing says
// it; empty when it fits. A negative whole number below -2147483648 or a whole
// number of 2 to the power 32 or more has no type, nor has a single's value
// beyond its range; a single's value nearer zero than its smallest normal
// number would lose its digits, and "NaN" and the infinities are no numbers.
QString constantFault(const QString& text) {
  if (namesNoNumber(text)) return QStringLiteral("Constant is not a number ");
  double v = 0;
  try {
    v = FstNumberValue(text);
  } catch (const rt::Error&) {
    return QStringLiteral("Constant out of range ");  // beyond every double
  }
  if (!std::isfinite(v)) return QStringLiteral("Constant is not a number ");
  // A written number that is no zero but reads as zero lies nearer zero than
  // every double ("1E-400"): no type holds it.
  if (v == 0 && writesNonZero(text)) return QStringLiteral("Constant too small to hold ");
  bool fits = true;
  // The bounds follow the type that encodeConstant will also pick, so a text that passes here can
  // be written without losing its value. The unsigned types share the default case.
  switch (GetConstantDataType(text)) {
    case kTypeFloat:
      // A nonzero single below about 1.18E-38 in size is refused here; zero itself is allowed.
      if (v != 0 && std::fabs(v) < static_cast<double>(std::numeric_limits<float>::min()))
        return QStringLiteral("Constant too small to hold ");
      fits = std::fabs(v) <= static_cast<double>(std::numeric_limits<float>::max());
      break;
    case kTypeInt8: fits = v >= -128.0 && v <= 127.0; break;
    case kTypeInt16: fits = v >= -32768.0 && v <= 32767.0; break;
    case kTypeInt32: fits = v >= -2147483648.0 && v <= 2147483647.0; break;
    default: fits = v < kTwoTo32; break;  // a hexadecimal text may read negative, as its bits
  }
  return fits ? QString() : QStringLiteral("Constant out of range ");
}

// A whole number typed for a single ("16777217.0") that the device's float,
// with its 24 bits of mantissa, cannot hold: the value the device would
// hold instead. A fraction, or an exponent form, asks for no more than a
// single's precision, and every whole number up to 16777216 fits.
std::optional<double> singleHoldsInstead(const QString& text) {
  if (GetConstantDataType(text) != kTypeFloat || text.contains(QLatin1Char('e'), Qt::CaseInsensitive)) return std::nullopt;
  double v = 0;
  try {
    v = FstNumberValue(text);
  } catch (const rt::Error&) {
    return std::nullopt;
  }
  constexpr double kWholeInASingle = 16777216.0;  // 2 to the power 24
  // Up to 16777216 every whole number has its own single, so only larger whole values need the
  // comparison.
  if (!std::isfinite(v) || std::fabs(v) <= kWholeInASingle || v != std::trunc(v)) return std::nullopt;
  // The round trip through a single shows the loss: 16777217 comes back as 16777216 and is
  // returned, while 16777218 comes back unchanged and gives nothing.
  const double held = static_cast<double>(rt::cSng(v));
  if (held == v) return std::nullopt;
  return held;
}

// The legacy parameters of point type 10 by name or number.
std::optional<qint16> legacyType10Parameter(const QString& part) {
  static const std::pair<const char*, qint16> names[] = {
      {"ZF", 23}, {"23", 23}, {"DENSITY", 24}, {"24", 24}, {"PATM", 25}, {"25", 25},
      {"ZB", 37}, {"37", 37}, {"BASEDENS", 38}, {"38", 38}, {"RECALCZS", 67}, {"67", 67}};
  // The table is in capitals, so "zf" and "ZF" both give 23.
  const QString upper = part.toUpper();
  for (const auto& [name, parameter] : names)
    if (upper == QLatin1String(name)) return parameter;
  return std::nullopt;
}

// The parameter part of a point type 10 reference: after ", " with one
// comma, the last two characters with two.
QString type10ParameterPart(const QString& text) {
  const qsizetype commas = text.count(QLatin1Char(','));
  if (commas == 1) return text.mid(text.indexOf(QLatin1Char(',')) + 2);
  if (commas == 2) return text.right(2);
  // Any other number of commas gives an empty part, which legacyType10Parameter answers with
  // nothing, so the parsed parameter stands.
  return {};
}

// Commands whose first argument encodePoint writes as a point reference even where it would
// otherwise write a memory address.
bool keepsPointForm(const QString& command) {
  return command == QLatin1String("AO") || command == QLatin1String("DO") || command == QLatin1String("TDO");
}

// A stop of the code generation: the message box has been shown.
struct CompileStopped {};

// One compile of one page. The passes share labels_, offsets_, last_, size_ and errors_, each
// building on what the earlier ones left, so an object serves a single run. Rows count from 1 in
// the grid, while steps count from 0 in the listing and the messages: row r is step r - 1.
class Compiler {
 public:
  Compiler(FstEditorModel& model, int page, const FstTarget& target, FstListingSink& listing)
      : model_(model),
        page_(model.page(page)),
        target_(target),
        listing_(listing),
        kivType_(target.view.KivType()),
        checks_(target.view) {
    // target_ is a copy, so putting the compiler's own parameter table into it leaves the caller's
    // target as it was. ownExtra_ keeps that table alive as long as the compiler.
    if (!target_.extra) {
      ownExtra_ = std::make_unique<FstExtraParameters>(target_.view, target_.kivMem);
      target_.extra = ownExtra_.get();
    }
  }

  bool run(QByteArray& code);

 private:
  QString cell(int row, int col) const { return page_.cells[static_cast<size_t>(row)][static_cast<size_t>(col)]; }
  void paint(int row, int col) { page_.red[static_cast<size_t>(row)][static_cast<size_t>(col)] = true; }
  // Counts the fault and lets the compile go on, so that one run lists the faults of all steps.
  // Any count above 0 keeps run from generating code.
  void error(const QString& line, int row, int col) {
    ++errors_;
    listing_.append(line + kCrLf, ListingColour::Red);
    if (col > 0) paint(row, col);
  }
  // A line of the listing that does not stop the compile.
  void warning(const QString& line) { listing_.append(line + kCrLf, ListingColour::Amber); }
  // `why`, when given, is the reason a lower routine gave, said on its own line.
  [[noreturn]] void stop(const char* what, int row, int arg, const rt::Failure* why = nullptr) {
    // Row 4 with argument 1 ends the first line with "3, Arg 1.", since the message names the step
    // and not the row.
    QString text = QString::fromLatin1(what) + QString::number(row - 1) + QStringLiteral(", Arg ") + QString::number(arg) +
                   QStringLiteral(".");
    if (why && !why->sentence.isEmpty()) text += QStringLiteral("\n") + why->sentence;
    ui::msgBox(text + QStringLiteral("\nCan't compile FST."), ui::Buttons::OK, ui::Icon::Warning);
    throw CompileStopped{};
  }

  void closeWithEnd();
  void passOffsetsAndLabels();
  void passChecks();
  void checkArgument(int row, int k, qint16 kind, const QString& command);
  void duplicateLabels();
  QByteArray generate();
  void encodeArgument(QByteArray& out, int row, int k, qint16 kind, const QString& command, const QString& text);
  void encodeConstant(QByteArray& out, const QString& text);
  void encodePoint(QByteArray& out, int row, int k, const QString& command, const QString& text);
  // The first row from the top that carries the label, compared exactly, or 0 when none does; row
  // 0 is no step, so 0 cannot be mistaken for a hit. It needs the labels gathered by
  // passOffsetsAndLabels.
  int labelRow(const QString& label) const {
    for (int r = 1; r <= last_; ++r)
      if (!labels_[static_cast<size_t>(r)].isEmpty() && labels_[static_cast<size_t>(r)] == label) return r;
    return 0;
  }
  FstCommandInfo info(int row) const {
    return model_.commands().GetFstCommandInfo(cell(row, kColCmd).trimmed(), kivType_);
  }
  // Decides whether encodePoint turns points into memory addresses. The view type, the device
  // family and a memory map must all be there, and encodePoint relies on that when it uses kivMem
  // without a test.
  bool onlineOlder() const {
    return devfamily::isSingleBoxOrKiv610(kivType_) && target_.view.ViewType() == 1 && target_.kivMem;
  }

  FstEditorModel& model_;
  FstPage& page_;
  FstTarget target_;
  FstListingSink& listing_;
  qint16 kivType_;
  FstArgumentChecks checks_;
  std::unique_ptr<FstExtraParameters> ownExtra_;
  // labels_ and offsets_ are indexed by grid row, so element 0 stays unused. A row without a
  // command keeps an empty label and offset 0.
  std::vector<QString> labels_;
  std::vector<qint32> offsets_;
  // The row of the closing END once closeWithEnd has run; every later pass stops there.
  int last_ = 0;
  // Grows step by step in passOffsetsAndLabels: the offset of the next step during the pass, the
  // length of the whole code after it.
  qint32 size_ = 0;
  int errors_ = 0;
};

// Searches upwards for the last row with a command and makes sure that END stands there or just
// below. It writes to the page itself, so the added END shows in the grid even if the compile
// fails later.
void Compiler::closeWithEnd() {
  const int rows = model_.rowCount();
  last_ = 0;
  for (int r = rows - 1; r >= 1; --r)
    if (!cell(r, kColCmd).trimmed().isEmpty()) {
      last_ = r;
      break;
    }
  auto put = [this](int row) { page_.cells[static_cast<size_t>(row)][kColCmd] = QStringLiteral("END"); };
  // An empty FST becomes a single END in row 1, so the later passes have at least one step.
  if (last_ == 0) {
    last_ = 1;
    put(1);
  } else if (cell(last_, kColCmd).trimmed() != QLatin1String("END")) {
    // With no free row below, last_ stays and END takes the place of that row's command, which
    // keeps the index inside the grid.
    if (last_ < rows - 1) ++last_;
    put(last_);
  }
}

// Works out every step's offset from argument sizes alone, before any code exists, because a label
// argument may point forward to a step not yet written. The sizes counted here must equal the
// bytes encodeArgument appends; otherwise labels would lead into the middle of a step.
void Compiler::passOffsetsAndLabels() {
  std::vector<qint16>& stepOffsets = model_.stepOffsets();
  for (int r = 1; r <= last_; ++r) {
    const QString command = cell(r, kColCmd).trimmed();
    // A row without a command takes no code, and a label on it is not recorded, so a reference to
    // it is reported as undefined.
    if (command.isEmpty()) continue;
    labels_[static_cast<size_t>(r)] = cell(r, kColLabel).trimmed();
    offsets_[static_cast<size_t>(r)] = size_;
    // Tested before the offset is narrowed to 16 bits, where 32768 would turn into -32768.
    if (size_ > kMaxCodeOffset)
      throw rt::Error(rt::kOverflow, QStringLiteral("Step %1 would begin at byte %2 of the code; an FST's code holds at most %3 bytes.")
                                         .arg(r - 1).arg(size_).arg(kMaxCodeOffset));
    if (static_cast<size_t>(r) < stepOffsets.size()) stepOffsets[static_cast<size_t>(r)] = static_cast<qint16>(size_);
    const FstCommandInfo i = info(r);
    // The command byte counts even for an unknown command, so the offsets in the listing go on
    // sensibly after the fault.
    size_ += 1;
    if (!i.Found) continue;
    for (int k = 1; k <= std::min<int>(i.NumArgs, 2); ++k) {
      const qint16 kind = i.ArgType[static_cast<size_t>(k - 1)];
      // Nine bytes for a label, two more than its text for a message, five for the other kinds. A
      // step with a point and a label takes 1 + 5 + 9 = 15 bytes, a step with only the message
      // "HELLO" takes 1 + 2 + 5 = 8.
      if (kind == kArgLabel) size_ += kLabelArgumentSize;
      else if (kind == kArgMessage) size_ += 2 + static_cast<qint32>(rt::toAnsi(CleanStepField(cell(r, kColArg1 + k - 1))).size());
      else if (kind >= kArgDbPointOrConstant && kind <= kHighestArgKind) size_ += kArgumentSize;
    }
  }
  // The limit is one higher than for an offset, because a last step of one byte may begin at 32767
  // and so end a code of 32768 bytes.
  if (size_ > kMaxCodeOffset + 1)
    throw rt::Error(rt::kOverflow, QStringLiteral("The FST's code would take %1 bytes; it holds at most %2.")
                                       .arg(size_).arg(kMaxCodeOffset + 1));
}

// Checks one argument by its kind and lists at most one error for it. It writes no code, but
// encodeArgument counts on its verdicts, for example that a label exists.
void Compiler::checkArgument(int row, int k, qint16 kind, const QString& command) {
  const QString text = CleanStepField(cell(row, kColArg1 + k - 1));
  const int col = kColArg1 + k - 1;
  const QString arg = QString::number(k);
  // An empty cell is refused for every kind, messages included, before the kind is looked at.
  if (text.isEmpty()) {
    error(QStringLiteral("    Error: Need to define ARG") + arg, row, col);
    return;
  }
  const QString invalidPoint = QStringLiteral("    Error: ARG ") + arg + QStringLiteral(" - Invalid DB point ");
  const bool flagship = devfamily::isFlagship(kivType_);
  switch (kind) {
    case kArgDbPointOrConstant:
      // A point is tried first, and a text with a comma is not tried as a number. This matches
      // encodeArgument, which takes a comma as the sign of a point.
      if (checks_.IsValidDbPoint(text)) return;
      if (!text.contains(QLatin1Char(',')) && isNumber(text)) {
        // A fault stops the code generation, whereas a whole number the float rounds is only
        // warned about: "16777217.0" is listed as held as 16777216 and still compiles.
        const QString fault = constantFault(text);
        if (!fault.isEmpty()) error(QStringLiteral("    Error: ARG ") + arg + QStringLiteral(" - ") + fault, row, col);
        else if (const std::optional<double> held = singleHoldsInstead(text))
          warning(QStringLiteral("    Warning: Step %1, ARG %2 - the device's float holds the constant %3 as %4")
                      .arg(row - 1)
                      .arg(arg, text, QString::number(*held, 'f', 0)));
        return;
      }
      error(invalidPoint, row, col);
      return;
    case kArgLabel:
      // Works for forward references too, as all labels were gathered before the checks began.
      if (labelRow(text) == 0) error(QStringLiteral("    Error: ARG") + arg + QStringLiteral(" - Undefined LABEL"), row, col);
      return;
    case kArgFstPoint:
    case kArgAoPoint:
    case kArgDoPoint:
    case kArgDbPoint: {
      const bool valid = kind == kArgFstPoint  ? checks_.IsFstPoint(text)
                         : kind == kArgAoPoint ? checks_.IsAoPoint(text)
                         : kind == kArgDoPoint ? checks_.IsDoPoint(text)
                                               : checks_.IsValidDbPoint(text);
      if (!valid) error(invalidPoint, row, col);
      return;
    }
    case kArgMessage:  // any text is a message
      return;
    case kArgHistoryPoint:
      if (!(flagship ? checks_.IsValidHistoryPoint_960(text) : checks_.IsValidHistoryPoint(text)))
        error(QStringLiteral("    Error: ARG ") + arg + QStringLiteral(" - Invalid history point "), row, col);
      return;
    case kArgHistoryIndex:
      if (!(flagship ? checks_.IsValidHistoryIndex_960(text) : checks_.IsValidHistoryIndex(text)))
        error(QStringLiteral("    Error: ARG ") + arg + QStringLiteral(" - Invalid history index "), row, col);
      return;
    case kArgMonthDay:
      return;
    case kArgTimeElement:
      // A text that names none of the six items has no value to write.
      if (!TimeElementValue(text)) error(QStringLiteral("    Error: ARG ") + arg + QStringLiteral(" - Invalid time element "), row, col);
      return;
    default:
      // A kind this switch does not know is a gap in the command table's handling and not a
      // mistake in the step, so the compile ends at once instead of counting an error.
      ui::msgBox(QStringLiteral("Need to add code to handle ") + command + QStringLiteral(" ArgType ") + QString::number(kind),
                 ui::Buttons::OK, ui::Icon::Warning);
      throw CompileStopped{};
  }
}

// Lists each step with its number, offset, label, command and arguments, then checks it, so that
// error lines stand directly below the step they belong to.
void Compiler::passChecks() {
  for (int r = 1; r <= last_; ++r) {
    const QString label = cell(r, kColLabel).trimmed();
    listing_.append(rightJustified(QString::number(r - 1), 3) + QStringLiteral(": ") +
                    rightJustified(QString::number(offsets_[static_cast<size_t>(r)]), 4) + QLatin1Char(' ') +
                    cutOrPadded(label, kLabelLength) + QLatin1Char(' ') + leftJustified(cell(r, kColCmd), 3) +
                    QLatin1Char(' ') + cutOrPadded(cell(r, kColArg1), 30) + QLatin1Char(' ') + cell(r, kColArg2) + kCrLf);
    const QString command = cell(r, kColCmd).trimmed();
    // A row without a command is listed but has nothing to check.
    if (command.isEmpty()) continue;
    const FstCommandInfo i = info(r);
    if (!i.Found) {
      error(QStringLiteral("    Error: Undefined CMD "), r, kColCmd);
      continue;
    }
    for (int k = 1; k <= std::min<int>(i.NumArgs, 2); ++k) {
      const qint16 kind = i.ArgType[static_cast<size_t>(k - 1)];
      if (kind != kArgNone) checkArgument(r, k, kind, command);
    }
  }
}

// Compares every label with all others and reports each row that shares one. A label on steps 2
// and 5 gives two errors, one for each, and both cells turn red.
void Compiler::duplicateLabels() {
  for (int r = 1; r <= last_; ++r) {
    const QString& label = labels_[static_cast<size_t>(r)];
    if (label.isEmpty()) continue;
    for (int s = 1; s <= last_; ++s) {
      if (s == r || labels_[static_cast<size_t>(s)] != label) continue;
      error(QStringLiteral("    Error: Duplicate label (") + label + QStringLiteral(") @ line ") + QString::number(r - 1) +
                QLatin1Char('.'),
            r, kColLabel);
      // One error per row is enough, however many other rows carry the same label.
      break;
    }
  }
}

// Writes the kind byte and the value into a block of five zero bytes, so that a shorter value
// leaves the rest zero. The text must have passed constantFault, since FstNumberValue throws on a
// number beyond the double's range.
void Compiler::encodeConstant(QByteArray& out, const QString& text) {
  const int type = GetConstantDataType(text);
  const double v = FstNumberValue(text);
  const qsizetype at = out.size();
  out.append(QByteArray(kArgumentSize, '\0'));
  out[at] = static_cast<char>(KindByte(kClassConstant, type));
  switch (type) {
    case kTypeInt8:
    case kTypeUInt8: {
      qint32 b = rt::cInt(v);
      // A negative value becomes its two's complement byte: -5 is written as 251.
      if (b < 0) b += 256;
      out[at + 1] = static_cast<char>(b & 0xFF);
      break;
    }
    case kTypeInt16:
    case kTypeUInt16: {
      // The writer takes a signed value, so the upper half of the unsigned range is shifted down
      // with its bits unchanged: 40000 becomes -25536, both 0x9C40.
      qint32 w = std::min<qint32>(rt::cLng(v), 65535);
      if (w > 32767) w -= 65536;
      PutCodeI2(kivType_, out, static_cast<int>(at + 1), static_cast<qint16>(w));
      break;
    }
    case kTypeInt32:
      PutCodeI4(kivType_, out, static_cast<int>(at + 1), rt::cLng(std::clamp(v, -2147483648.0, 2147483647.0)));
      break;
    case kTypeUInt32:
      // The same shift for 32 bits: 4000000000 is written as -294967296.
      PutCodeI4(kivType_, out, static_cast<int>(at + 1), rt::cLng(v > 2147483647.0 ? v - kTwoTo32 : v));
      break;
    default:
      PutCodeF4(kivType_, out, static_cast<int>(at + 1), rt::cSng(v));
      break;
  }
}

// Parses the point, settles its parameter and data type, then writes five bytes in one of two
// forms: a point reference, or a memory address where onlineOlder holds.
void Compiler::encodePoint(QByteArray& out, int row, int k, const QString& command, const QString& text) {
  TLPRecord tlp = FormFuncs::ParseTLP(&target_.view, text, true);
  // Must come before the data type is looked up, since the type depends on the parameter.
  if (tlp.PointType == 10)
    if (const std::optional<qint16> legacy = legacyType10Parameter(type10ParameterPart(text))) tlp.Parameter = *legacy;
  int dataType = checks_.GetFstDataType(tlp.PointType, tlp.Parameter);
  // A negative type would spoil the low four bits of the kind byte.
  if (dataType < 0) stop("Encountered an undefined parameter data type at Step ", row, k);
  std::uint8_t fifth = 0;
  if (devfamily::isMarlix237(kivType_) && (tlp.PointType == 7 || tlp.PointType == 46 || tlp.PointType == 48) &&
      tlp.Parameter >= 231) {
    // An extra parameter is replaced by the real parameter that holds it, and its bit goes into
    // the fifth byte. Without a matching row the reference stays an ordinary one.
    if (const std::optional<ExtraFstParameterRow> extra = target_.extra->find(tlp.PointType, tlp.Parameter)) {
      tlp.Parameter = extra->realParameter();
      // The first decimal of ParameterX, counted from 1, gives the bit counted from 0: 235.3
      // becomes 2353, the digit 3 and so bit 2. Rounding is needed because such a fraction is not
      // exact in binary and plain truncation could give 2352.
      fifth = static_cast<std::uint8_t>(std::lround(extra->ParameterX * 10.0) % 10 - 1);
      dataType = kTypeExtraBit;
    }
  }
  // Kind, point type, point number, parameter and the fifth byte, each cut to eight bits. It
  // captures by reference and so uses the parameter and data type as adjusted above.
  auto pointReference = [&](qint16 point) {
    out.append(static_cast<char>(KindByte(kClassPointReference, dataType)));
    out.append(static_cast<char>(tlp.PointType & 0xFF));
    out.append(static_cast<char>(point & 0xFF));
    out.append(static_cast<char>(tlp.Parameter & 0xFF));
    out.append(static_cast<char>(fifth));
  };
  if (!onlineOlder() || (k == 1 && keepsPointForm(command))) {
    pointReference(tlp.Logical);
    return;
  }
  ConfigSource* config = target_.view.Config();
  if (!config) throw rt::Error(91);
  const bool io = FormFuncs::IsIoPointType(tlp.PointType, kivType_);
  // The memory map is asked with numbers that begin at 1, so a plain point 0 becomes 1; I/O points
  // get their number from the configuration.
  const qint16 logical = io ? config->LogicalPointNumber(tlp.PointType, tlp.Logical) : static_cast<qint16>(tlp.Logical + 1);
  qint32 address = 0;
  if (tlp.PointType == 10 && tlp.Parameter > 20) {
    if (!target_.kivMem->ConvertTlpToAddress(10, logical, 20, address))
      stop("ConvertTlpToAddress FAILED at Step ", row, k, target_.kivMem->failure());
    // Parameters above 20 are reached from the address of parameter 20 in steps of four bytes:
    // parameter 23 lies 12 bytes further on.
    address += (tlp.Parameter - 20) * 4;
  } else if ((tlp.PointType == 6 || tlp.PointType == 7) && tlp.Parameter > 230) {
    // These parameters are looked up in the extra parameter table and not in the memory map, so
    // this case must come before the general conversion below.
    if (!target_.extra->GetExtraParameterAddress(tlp.PointType, logical, tlp.Parameter, address))
      stop("GetExtraParameterAddress FAILED at Step ", row, k);
  } else if (io) {
    // I/O points stay point references here as well, with the configuration's I/O point number in
    // place of the parsed one.
    pointReference(config->IoPointNumber(tlp.PointType, logical));
    return;
  } else if (!target_.kivMem->ConvertTlpToAddress(tlp.PointType, logical, tlp.Parameter, address)) {
    stop("ConvertTlpToAddress FAILED at Step ", row, k, target_.kivMem->failure());
  }
  const qsizetype at = out.size();
  out.append(QByteArray(kArgumentSize, '\0'));
  out[at] = static_cast<char>(KindByte(kClassMemoryAddress, dataType));
  // Memory addresses are low byte first on every device type.
  HexConversion::put_I4(HexConversion::byteSpan(out), static_cast<int>(at + 1), address);
}

// Appends one argument in the layout of its kind. The number of bytes must match what
// passOffsetsAndLabels counted for it.
void Compiler::encodeArgument(QByteArray& out, int row, int k, qint16 kind, const QString& command, const QString& text) {
  const bool flagship = devfamily::isFlagship(kivType_);
  // The five-byte form shared by several kinds: the kind byte 0x26 and a 32-bit value in the
  // device's byte order.
  auto value32 = [&](qint32 v) {
    const qsizetype at = out.size();
    out.append(QByteArray(kArgumentSize, '\0'));
    out[at] = static_cast<char>(KindByte(kClassConstant, kTypeUInt32));
    PutCodeI4(kivType_, out, static_cast<int>(at + 1), v);
  };
  switch (kind) {
    case kArgLabel: {
      // Cannot be 0 here, because checkArgument has listed an undefined label as an error and code
      // is generated only without errors.
      const int target = labelRow(text);
      out.append(static_cast<char>(kLabelKindByte));
      const qsizetype at = out.size();
      out.append(QByteArray(2, '\0'));
      PutCodeI2(kivType_, out, static_cast<int>(at), static_cast<qint16>(offsets_[static_cast<size_t>(target)]));
      out.append(LabelNameBytes(text));
      return;
    }
    case kArgMessage: {
      const QByteArray bytes = rt::toAnsi(text);
      // The length is stored in a single byte, so a longer message could not be described. It is
      // measured in ANSI bytes, the same way as in the offset pass.
      if (bytes.size() > kMaxTextLength)
        throw rt::Error(rt::kOverflow, QStringLiteral("The message of step %1 has %2 characters; a message holds at most %3.")
                                           .arg(row - 1).arg(bytes.size()).arg(kMaxTextLength));
      out.append(static_cast<char>(kTextKindByte));
      out.append(static_cast<char>(bytes.size()));
      out.append(bytes);
      return;
    }
    case kArgHistoryPoint:
      if (flagship) {
        const TLPRecord tlp = FormFuncs::ParseTLP(&target_.view, text, false);
        // The segment goes into the high 16 bits and the point into the low ones: point type 142
        // is segment 11, and with logical number 3 the value is 11 * 65536 + 3 = 720899.
        value32(HistorySegmentOfPointType(tlp.PointType).value_or(0) * 65536 + tlp.Logical);
      } else {
        const qsizetype at = out.size();
        out.append(QByteArray(kArgumentSize, '\0'));
        out[at] = static_cast<char>(KindByte(kClassConstant, kTypeUInt8));
        out[at + 1] = static_cast<char>(rt::cInt(FstNumberValue(text)) & 0xFF);
      }
      return;
    case kArgHistoryIndex:
      value32(rt::cLng(FstNumberValue(text)));
      return;
    case kArgMonthDay: {
      const qsizetype slash = text.indexOf(QLatin1Char('/'));
      const double month = FstNumberValue(text);
      // Month and day are packed like a segment and a point: month 3 and day 15 give 3 * 65536 +
      // 15 = 196623. Without a slash the same text is read for both.
      const double day = FstNumberValue(slash >= 0 ? text.mid(slash + 1) : text);
      value32(rt::cLng(month * 65536 + day));
      return;
    }
    case kArgTimeElement:
      value32(TimeElementValue(text).value_or(0));
      return;
    default:
      if (text.contains(QLatin1Char(','))) encodePoint(out, row, k, command, text);
      else encodeConstant(out, text);
      return;
  }
}

// Writes the steps in grid order, skipping the same rows as the offset pass, so each step begins
// at the offset recorded for it. It must run only when the checks found no error.
QByteArray Compiler::generate() {
  QByteArray out;
  for (int r = 1; r <= last_; ++r) {
    const QString command = cell(r, kColCmd).trimmed();
    if (command.isEmpty()) continue;
    const FstCommandInfo i = info(r);
    out.append(static_cast<char>(i.Index & 0xFF));
    const bool reversed = ReversesArguments(kivType_, i.Index);
    // The order changes where the arguments stand but not the step's size, so the offsets hold
    // either way. A command with one argument skips 2 and writes 1 in both orders.
    for (int k : reversed ? std::array<int, 2>{2, 1} : std::array<int, 2>{1, 2}) {
      if (k > i.NumArgs) continue;
      const qint16 kind = i.ArgType[static_cast<size_t>(k - 1)];
      if (kind == kArgNone) continue;
      encodeArgument(out, r, k, kind, command, CleanStepField(cell(r, kColArg1 + k - 1)));
    }
  }
  return out;
}

// Clears what an earlier compile left on the page and in the model, runs the passes and generates
// code if they counted no error. The caller's code is assigned only on success.
bool Compiler::run(QByteArray& code) {
  const auto rows = static_cast<size_t>(model_.rowCount());
  labels_.assign(rows, QString());
  offsets_.assign(rows, 0);
  std::fill(model_.stepOffsets().begin(), model_.stepOffsets().end(), qint16(0));
  // Cleared first, so that a compile ended by an exception leaves the page not ready.
  page_.downloadReady = false;
  listing_.clear();
  listing_.append(QStringLiteral("Compile FST") + kCrLf);
  for (auto& marks : page_.red) marks.fill(false);

  // The order matters: the end row bounds all passes, the checks need every label and offset, and
  // duplicates are sought among the gathered labels.
  closeWithEnd();
  passOffsetsAndLabels();
  passChecks();
  duplicateLabels();
  const bool fileView = target_.view.ViewType() == 3;
  const bool fileTakesText = fileView && model_.facts().fstHasTextField;
  if (errors_ != 0) {
    listing_.append(kCrLf + QString::number(last_) + QStringLiteral(" lines, ") + QString::number(size_) +
                        QStringLiteral(" bytes code, ") + QString::number(errors_) + QStringLiteral(" error(s) detected."),
                    ListingColour::Red);
    listing_.scrollToEnd();
    // A configuration file that keeps the text can store it with its errors.
    page_.downloadReady = fileTakesText;
    return false;
  }
  QByteArray generated = generate();
  code = generated;
  QString hex;
  hex.reserve(generated.size() * 3);
  // Each byte becomes two capital digits and a blank, 10 for instance "0A ", which is why three
  // characters per byte are reserved.
  for (char b : generated) hex += QStringLiteral("%1 ").arg(static_cast<std::uint8_t>(b), 2, 16, QLatin1Char('0')).toUpper();
  listing_.append(kCrLf + QStringLiteral("Compiled FST Code:") + kCrLf + hex + kCrLf + kCrLf + QString::number(last_) +
                  QStringLiteral(" lines, ") + QString::number(size_) + QStringLiteral(" bytes code, 0 errors detected."));
  listing_.scrollToEnd();
  // A file that has no field for the FST's text is not ready even after a clean compile; every
  // other target is.
  page_.downloadReady = !(fileView && !model_.facts().fstHasTextField);
  return true;
}

}  // namespace

// Runs one compile and turns each way it can end into true or false, so neither CompileStopped nor
// rt::Error leaves it. After a failure the page may already hold the added END and the red marks.
bool CompileFst(FstEditorModel& model, int page, const FstTarget& target, FstListingSink& listing, QByteArray& code) {
  ui::setScreenMousePointer(ui::MousePointer::Hourglass);
  // The destructor resets the pointer on every way out, whether by return or by exception.
  struct RestorePointer {
    ~RestorePointer() { ui::setScreenMousePointer(ui::MousePointer::Default); }
  } restore;
  try {
    Compiler compiler(model, page, target, listing);
    return compiler.run(code);
  } catch (const CompileStopped&) {
    // The user has already seen the message box, so nothing more is reported.
    return false;
  } catch (const rt::Error& e) {
    // Reached by the overflow errors of the offset pass and of long messages, as well as by errors
    // from the routines called.
    ui::reportError(QStringLiteral("frmFstEditor:CompileFst Error "), e, ui::Icon::Warning);
    return false;
  }
}

}  // namespace fst
