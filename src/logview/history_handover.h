// What a history selection hands to its history display: per history
// segment (flagship series) or row (0 standard, 1 extended; mid series) the
// number of configured history points and, by place in that list, their
// records with the Selected flag. The selection window owns it; its display
// reads it through the window that created it. Also the archive-type texts
// of both series' selections.
#pragma once

#include "device/history_records.h"
#include "dictionary/config_source.h"

#include <array>
#include <functional>

inline constexpr int kHistorySegments = 13;

struct HistoryHandOver {
  std::array<qint16, kHistorySegments> gHistoryPointCount{};
  // [segment or row][place from 0], the place from 1 of the system's lists less 1.
  std::array<std::array<HistoryPointRecord, kMaxHistoryPointsPerSegment>, kHistorySegments> gHistoryPointSelection{};

  // Empties the counts and records of every segment (row) but `keep`: what
  // an earlier selection left there is never handed over again.
  void clearAllBut(int keep);
};

namespace ui {
class TreeView;
}

// What the flagship history display asks of the selection that opened it:
// the points handed over, the tree of segments and points ticked, and the
// order chosen. The selection window answers it; the display knows no more
// of that window than this and that it is a form.
class FlagshipHistoryChoice {
 public:
  virtual ~FlagshipHistoryChoice() = default;
  virtual HistoryHandOver& handOver() = 0;
  virtual ui::TreeView& tree() const = 0;
  // 1 for oldest data first, -1 for newest first.
  virtual qint16 SortOption() const = 0;
};

namespace historytext {

// ArchiveTypeName of a flagship history point ("PGM DATA", "ACCUM/Hour", "??").
QString archiveTypeName960(int archiveType, int avgRateType);
// ArchiveTypeName of a mid-series history point; an archive type of 0 or
// below has none (empty).
QString archiveTypeName520(int archiveType, int avgRateType);
// The title of a history type: "Minute History" ... "Extended History"; "?"
// outside them.
QString historyTypeName(int historyType);

}  // namespace historytext

class ViewAccess;
namespace ui {
class Form;
class TreeView;
enum class Icon;
}

namespace historyvalue {

// The text of parameter `parameter` in a point read of `pointType` (empty when absent).
QString valueOf(const PointValues& values, qint16 pointType, int parameter);
// The numeric value of a text rounded to 16 bits (0 when it does not fit).
qint16 number16(const QString& text);
// The archived parameter's names for a history point: ParameterName, and
// PointTag, when empty, as the point type's abbreviation and the logical
// number plus 1. A TLP the dictionary cannot read leaves the names empty.
void nameArchivedParameter(ViewAccess& view, HistoryPointRecord& r);

// How a history selection opens: its OK disabled, `read` under the wait
// pointer (an error reported as the form's name, `errorPlace`, the number and
// the description with `icon`), `build` after a read that succeeded, then
// the form shown modally, or unloaded when the read failed.
void openSelection(ui::Form& form, const QString& errorPlace, ui::Icon icon, const std::function<bool()>& read,
                   const std::function<void()>& build);
// The top of the flagship and mid-series selection windows: the caption, the
// tree of the points to check, and the row of their frames begun.
ui::TreeView& beginSelectionWindow(ui::Form& form);
// Their foot: the row of frames ended, OK (the default, cmdButton 0) and
// Cancel (cmdButton 1) in a row at the right, and the window's size.
void endSelectionWindow(ui::Form& form);

}  // namespace historyvalue
