// The FST decoder: steps, arguments by kind, labels from jump targets, the
// listing, the step offsets and the page caption.
#include "fst/fst_decoder.h"
#include "runtime/line_break.h"

#include "device/kiv_memory_map.h"
#include "dictionary/config_source.h"
#include "dictionary/device_families.h"
#include "dictionary/options.h"
#include "dictionary/tlp_text.h"
#include "dictionary/view_access.h"
#include "fst/fst_code.h"
#include "fst/fst_commands.h"
#include "fst/fst_compiler.h"
#include "fst/fst_editor_model.h"
#include "fst/fst_legacy_names.h"
#include "fst/fst_listing.h"
#include "link/hex_conversion.h"
#include "runtime/ansi.h"
#include "runtime/convert.h"
#include "runtime/error.h"
#include "ui/interaction.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <memory>
#include <optional>

namespace fst {

namespace {

namespace hc = HexConversion;

using rt::kCrLf;
// The step line is this wide for mnemonics of up to three characters; the
// second argument's line starts below the first's.
constexpr int kStepLineWidth = 31;

QString hexText(int value) { return QString::number(value, 16).toUpper(); }

QString legacyType10Name(qint16 parameter) {
  switch (parameter) {
    case 23: return QStringLiteral("ZF");
    case 24: return QStringLiteral("DENSITY");
    case 25: return QStringLiteral("PATM");
    case 37: return QStringLiteral("ZB");
    case 38: return QStringLiteral("BASEDENS");
    case 67: return QStringLiteral("RECALCZS");
    default: return QStringLiteral("???");
  }
}

// The decode ends: its message has been shown.
struct DecodeStopped {};

class Decoder {
 public:
  Decoder(FstEditorModel& model, int page, const FstTarget& target, FstListingSink& listing, const QByteArray& code,
          qint16 codeSize)
      : model_(model),
        page_(model.page(page)),
        pageIndex_(page),
        target_(target),
        listing_(listing),
        kivType_(target.view.KivType()),
        // Only the bytes of the code are read, however long the array.
        code_(code.left(std::max<int>(0, codeSize))),
        size_(static_cast<int>(code_.size())) {
    if (!target_.extra) {
      ownExtra_ = std::make_unique<FstExtraParameters>(target_.view, target_.kivMem);
      target_.extra = ownExtra_.get();
    }
  }

  bool run();

 private:
  std::uint8_t byte(int at) const { return static_cast<std::uint8_t>(code_[at]); }
  QString& cell(int row, int col) { return page_.cells.at(static_cast<size_t>(row))[static_cast<size_t>(col)]; }
  // The argument's bytes must lie inside the code.
  void need(int from, int count, int step, int argument) {
    if (from + count <= size_) return;
    ui::msgBox(QStringLiteral("The FST code ends inside argument %1 of step %2: it needs %3 bytes, the code has %4.")
                       .arg(argument).arg(step).arg(from + count).arg(size_) +
                   kCrLf + QStringLiteral("The FST code is incomplete: ") + remedy(false),
               ui::Buttons::OK, ui::Icon::Warning);
    throw DecodeStopped{};
  }
  // What a person does about damaged code: a device's is sent again from its
  // source; a file's is read again from the device (a download would send the
  // damaged code on).
  QString remedy(bool sentenceCase) const {
    const bool file = target_.view.ViewType() == 3;
    const QString words = file ? QStringLiteral("read the FST from the device again and save the file.")
                               : QStringLiteral("download the FST again.");
    return sentenceCase ? words.left(1).toUpper() + words.mid(1) : words;
  }
  void stop(const QString& message) {
    ui::msgBox(message, ui::Buttons::OK, ui::Icon::Warning);
    throw DecodeStopped{};
  }
  void argument(int& p, int step, int n, int k, int position, qint16 kind);
  QString pointText(int p, bool addressClass);
  QString shapedConstant(QString text, qint16 kind) const;

  FstEditorModel& model_;
  FstPage& page_;
  int pageIndex_;
  FstTarget target_;
  FstListingSink& listing_;
  qint16 kivType_;
  QByteArray code_;
  int size_;
  std::unique_ptr<FstExtraParameters> ownExtra_;
  bool offlineShown_ = false;
  std::vector<qint16> offsets_;  // code offset of decoded step n
  std::vector<std::optional<qint16>> jumps_;
  std::vector<int> labelColumn_;  // the column of step n's label argument  // the offset a label argument of step n jumps to
};

QString Decoder::pointText(int p, bool addressClass) {
  qint16 T = byte(p + 1), L = byte(p + 2), P = byte(p + 3);
  const bool older = devfamily::isSingleBoxOrKiv610(kivType_);
  if (older && addressClass) {
    const qint32 address = hc::HexToAddress(hc::byteSpan(code_), p + 1);
    clsKivMem* map = target_.kivMem;
    if (target_.view.ViewType() == 3 || !map) {
      // A configuration file has no memory map.
      if (!offlineShown_)
        ui::msgBox(QStringLiteral("Unable to convert Memory Address to TLP when OFF-LINE.\nTLP(s) will be displayed as UNDEFINED."),
                   ui::Buttons::OK, ui::Icon::Warning);
      offlineShown_ = true;
      T = L = P = 0;
    } else if (map->ConvertAddressToTlp(address, T, L, P)) {
      if (!target_.extra->IsExtraFstParameter(address, T, L, P)) {
        ConfigSource* config = target_.view.Config();
        if (FormFuncs::IsIoPointType(T, kivType_) && config) L = config->IoPointNumber(T, L);
        else L = static_cast<qint16>(L - 1);
      }
    } else if (!map->PT10_452_AddressToTlp(address, T, L, P) && !target_.extra->IsExtraFstParameter(address, T, L, P)) {
      ui::msgBox(QStringLiteral("Logical reference invalid / Module(s) referenced by this FST not installed in the device now."),
                 ui::Buttons::OK, ui::Icon::Warning);
      T = L = P = 0;
    }
  }
  if (devfamily::isMarlix237(kivType_) && (byte(p) & 0x0F) == kTypeExtraBit)
    if (const std::optional<ExtraFstParameterRow> row = target_.extra->findBit(T, P, byte(p + 4))) P = row->Parameter;
  if (gDisplayTLP() != 1)
    return QString::number(T) + QStringLiteral(", ") + QString::number(L) + QStringLiteral(", ") + QString::number(P);
  if (older && T == 10 && P > 20) return QStringLiteral("FLW ") + QString::number(L + 1) + QStringLiteral(", ") + legacyType10Name(P);
  return FormFuncs::TLPtoString(&target_.view, TLPRecord{T, L, P}, true);
}

QString Decoder::shapedConstant(QString text, qint16 kind) const {
  // A constant beyond a 64-bit integer (a single's 3.4E38, a damaged code's
  // infinity) is held at a bound that still divides without overflow; such a
  // value names no date, time element or history point anyway.
  constexpr double kBound = 4611686018427387904.0;  // 2^62
  const double typed = rt::val(text);
  const qint64 v = std::isnan(typed) ? 0 : std::llround(std::clamp(typed, -kBound, kBound));
  // The upper word rounds down (toward minus infinity), so the lower word
  // is always 0 to 65535.
  const qint64 hi = v / 65536 - (v % 65536 < 0 ? 1 : 0);
  const qint64 lo = v - hi * 65536;
  switch (kind) {
    case kArgHistoryPoint:
      if (!devfamily::isFlagship(kivType_)) return text;
      if (const std::optional<int> pointType = PointTypeOfHistorySegment(static_cast<int>(std::clamp<qint64>(hi, -1, 99))))
        text = QString::number(*pointType) + QLatin1Char(',') + QString::number(lo);
      if (gDisplayTLP() == 1) {
        text = FormFuncs::TLPtoString(&target_.view, FormFuncs::ParseTLP(&target_.view, text, false), false);
        const qsizetype comma = text.indexOf(QLatin1Char(','));
        if (comma >= 0) text.truncate(comma);
      }
      return text;
    case kArgMonthDay:
      return QString::number(hi) + QLatin1Char('/') + QStringLiteral("%1").arg(lo, 2, 10, QLatin1Char('0'));
    case kArgTimeElement: {
      const QString name = v >= 0 && v <= 5 ? TimeElementName(static_cast<int>(v)) : QString();
      return name.isEmpty() ? text : name;
    }
    default:
      return text;
  }
}

void Decoder::argument(int& p, int step, int n, int k, int position, qint16 kind) {
  need(p, 1, step, k);
  const std::uint8_t kindByte = byte(p);
  const int argClass = kindByte & 0xF0;
  const int dataType = kindByte & 0x0F;
  const int col = kColArg1 + k - 1;
  QString dump;
  if (argClass == kClassMemoryAddress || argClass == kClassPointReference) {
    need(p, kArgumentSize, step, k);
    cell(n, col) = pointText(p, argClass == kClassMemoryAddress);
    dump = QStringLiteral("  ");
    for (int b = p + 1; b <= p + 4; ++b) dump += QStringLiteral(" %1").arg(byte(b), 2, 16, QLatin1Char('0')).toUpper();
    p += kArgumentSize;
  } else if (argClass == kClassConstant) {
    QString text;
    int size = kArgumentSize;
    if (dataType == kTypeText) {
      need(p, 2, step, k);
      const int length = byte(p + 1);
      need(p, 2 + length, step, k);
      text = rt::fromAnsi(code_.mid(p + 2, length));
      size = length + 2;
    } else {
      if (dataType >= 9) stop(QStringLiteral("Undefined data type ") + QString::number(dataType));
      need(p, kArgumentSize, step, k);
      const auto span = hc::byteSpan(code_);
      switch (dataType) {
        case kTypeInt8: text = hc::HexToINT8(span, p + 1); break;
        case kTypeUInt8:
        case 8: text = hc::HexToUINT8(span, p + 1); break;
        case kTypeInt16: text = CodeToINT16(kivType_, code_, p + 1); break;
        case kTypeUInt16: text = CodeToUINT16(kivType_, code_, p + 1); break;
        case kTypeInt32: text = CodeToINT32(kivType_, code_, p + 1); break;
        case kTypeUInt32: text = CodeToUINT32(kivType_, code_, p + 1); break;
        default: text = CodeToFLOAT(kivType_, code_, p + 1); break;
      }
      text = shapedConstant(text, kind);
    }
    cell(n, col) = text;
    p += size;
  } else if (argClass == kClassLabel) {
    need(p, kLabelArgumentSize, step, k);
    jumps_[static_cast<size_t>(n)] = static_cast<qint16>(CodeToINT16(kivType_, code_, p + 1).toInt());
    labelColumn_[static_cast<size_t>(n)] = col;
    cell(n, col) = rt::fromAnsi(code_.mid(p + 3, kLabelNameLength));
    p += kLabelArgumentSize;
  } else {
    // Not an argument: the byte is read again by what follows.
    ui::msgBox(QStringLiteral("Undefined CMD INF 0X") + hexText(kindByte), ui::Buttons::OK, ui::Icon::Warning);
  }
  listing_.append((position == 0 ? QStringLiteral("Arg1: ") : QStringLiteral("Arg2: ").rightJustified(kStepLineWidth + 6)) +
                  hexText(kindByte) + dump + kCrLf);
}

bool Decoder::run() {
  const int maxSteps = model_.MaxFstSteps();
  std::vector<qint16>& stepOffsets = model_.stepOffsets();
  std::fill(stepOffsets.begin(), stepOffsets.end(), qint16(-1));
  offsets_.assign(static_cast<size_t>(maxSteps) + 1, 0);
  jumps_.assign(static_cast<size_t>(maxSteps) + 1, std::nullopt);
  labelColumn_.assign(static_cast<size_t>(maxSteps) + 1, 0);
  const qint16 viewType = target_.view.ViewType();
  listing_.append((viewType == 3 ? QStringLiteral("FST from Configuration File ") : QStringLiteral("FST from Device ")) + kCrLf);
  if (size_ == 0) listing_.append(QStringLiteral("Code Size = 0"));
  const FstCommandTable& commands = model_.commands();
  int p = 0, n = 0;
  while (p < size_) {
    ++n;
    if (n > maxSteps)
      throw rt::Error(rt::kSubscriptOutOfRange,
                      QStringLiteral("The FST code holds more than %1 steps.").arg(maxSteps));
    const int start = p;
    offsets_[static_cast<size_t>(n)] = static_cast<qint16>(start);
    if (static_cast<size_t>(n) < stepOffsets.size()) stepOffsets[static_cast<size_t>(n)] = static_cast<qint16>(start);
    const int index = byte(p++);
    const FstCommandRow* row = commands.byIndex(index);
    if (!row) stop(QStringLiteral("Encountered an undefined FST CMD ") + QString::number(index));
    cell(n, kColCmd) = row->CMD;
    const FstCommandInfo info = commands.GetFstCommandInfo(row->CMD, kivType_);
    listing_.append(QString::number(n - 1).rightJustified(3) + QStringLiteral(": ") +
                    QString::number(start).rightJustified(4).left(4) + QStringLiteral("  Function: ") +
                    hexText(index).rightJustified(2) + QStringLiteral(" (") + row->CMD.leftJustified(3) +
                    QStringLiteral(")  "));
    if (index == kEndCommandIndex) {
      listing_.append(kCrLf);
      break;
    }
    const int count = std::min<int>(info.NumArgs, 2);
    if (count <= 0) {
      listing_.append(kCrLf);
      continue;
    }
    const bool reversed = ReversesArguments(kivType_, index);
    int position = 0;
    for (int k : reversed ? std::array<int, 2>{2, 1} : std::array<int, 2>{1, 2}) {
      if (k > count) continue;
      const qint16 kind = info.ArgType[static_cast<size_t>(k - 1)];
      if (kind == kArgNone) continue;
      argument(p, n - 1, n, k, position++, kind);
    }
    if (position == 0) listing_.append(kCrLf);
  }
  // Labels come back from the jumps: the text stored with the jump, blanks
  // kept. A jump to an offset where no step begins is damaged code: the
  // listing says so and the argument is marked, as a compile marks an error.
  int badJumps = 0;
  for (int i = 1; i <= n; ++i) {
    const std::optional<qint16> target = jumps_[static_cast<size_t>(i)];
    if (!target) continue;
    int k = 0;
    for (int s = 1; s <= n; ++s)
      if (offsets_[static_cast<size_t>(s)] == *target) {
        k = s;
        break;
      }
    if (k == 0) {
      ++badJumps;
      listing_.append(QStringLiteral("    Error: Step %1 jumps to offset %2, where no step begins.").arg(i - 1).arg(*target) +
                          kCrLf,
                      ListingColour::Red);
      const int col = labelColumn_[static_cast<size_t>(i)];
      if (col > 0) page_.red[static_cast<size_t>(i)][static_cast<size_t>(col)] = true;
      continue;
    }
    const FstCommandInfo info = commands.GetFstCommandInfo(cell(i, kColCmd), kivType_);
    for (int a = 1; a <= 2; ++a)
      if (info.ArgType[static_cast<size_t>(a - 1)] == kArgLabel) {
        cell(k, kColLabel) = cell(i, kColArg1 + a - 1);
        break;
      }
  }
  if (badJumps > 0)
    listing_.append(QStringLiteral("The FST code is damaged: %1 jump(s) lead to no step. ").arg(badJumps) + remedy(true) +
                        kCrLf,
                    ListingColour::Red);
  const int m = pageIndex_ + 1;
  page_.caption = fstTitleBase() + QString::number(m) + QStringLiteral(" - ") + model_.FstTag(m) +
                  (viewType == 1 ? QStringLiteral("  (from Device)") : QStringLiteral("  (from Configuration File)"));
  return true;
}

}  // namespace

bool DisplayFst(FstEditorModel& model, int page, const FstTarget& target, FstListingSink& listing, qint16 /*fstNumber*/,
                const QByteArray& code, qint16 codeSize) {
  try {
    Decoder decoder(model, page, target, listing, code, codeSize);
    return decoder.run();
  } catch (const DecodeStopped&) {
    return false;
  } catch (const rt::Error& e) {
    ui::reportError(QStringLiteral("frmFstEditor:DisplayFst Error "), e, ui::Icon::Warning);
    return false;
  }
}

}  // namespace fst
