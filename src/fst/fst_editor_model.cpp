// The FST editor's pages and the editing rules of its step grid.
#include "fst/fst_editor_model.h"

#include "fst/fst_code.h"
#include "fst/fst_commands.h"

#include "dictionary/device_types.h"
#include "runtime/line_break.h"
#include <algorithm>

namespace fst {

namespace {

// A message argument keeps its case and takes up to 32 characters; the
// arguments of these commands keep theirs and take up to 10.
constexpr qint16 kMessageArgumentKind = 7;
constexpr int kMessageLength = 32;
constexpr qint16 kShortTextCommandIndexes[] = {34, 35};
constexpr int kShortTextLength = 10;

// Printable ASCII only: control keys and accented letters are refused. keyPress deals with
// Backspace before it asks this.
bool isPrintable(QChar key) { return key.unicode() >= 32 && key.unicode() <= 126; }

}  // namespace

QString fstTitleBase() { return QStringLiteral("Function Sequence Table "); }

// A looser test than the one the editing methods use: "<A>" is a prompt here, while they look for
// a text that starts with "< ".
bool IsArgPrompt(const QString& text) {
  const QString t = text.trimmed();
  return t.startsWith(QLatin1Char('<')) && t.endsWith(QLatin1Char('>'));
}

// For example " @12(note)" is trimmed to "@12(note)", becomes " 12(note)", is cut to " 12" and
// ends as "12". The second trim is needed because the blank left by "@" may stand at an edge. A
// later "@" stays: "A@B@C" gives "A B@C".
QString CleanStepField(const QString& text) {
  QString s = text.trimmed();
  const int at = s.indexOf(QLatin1Char('@'));
  if (at >= 0) s[at] = QLatin1Char(' ');
  const int paren = s.indexOf(QLatin1Char('('));
  if (paren >= 0) s.truncate(paren);
  return s.trimmed();
}

bool HistoryCommandsUnavailable(qint16 kivType, const QString& protocolVersion) {
  if (devfamily::isPv4400(kivType) || devfamily::isKiv960L(kivType)) return false;
  // The order is that of texts, character by character: "1.09" sorts before "1.10" and is refused,
  // while "1.2" sorts after it and passes.
  if (devfamily::isKiv960(kivType)) return QString::compare(protocolVersion, QStringLiteral("1.10"), Qt::CaseSensitive) < 0;
  return true;
}

// A type that is not listed gets no Clear command, since Setup takes its clear states from here.
bool CanClearFsts(qint16 kivType) {
  switch (kivType) {
    case 2: case 3: case 6: case 10: case 11: case 15: case 16: case 18:
      return true;
    default:
      return false;
  }
}

bool IsOlderController(qint16 kivType) { return devfamily::isSingleBoxOrKiv610(kivType); }

// The pages get their rows at once, for the default of 300 steps, so that the cell methods work
// before the first Setup. The command table is held by reference and must outlive the model.
FstEditorModel::FstEditorModel(const FstCommandTable& commands) : commands_(commands) {
  for (int i = 0; i < kFstPageCount; ++i) resetPage(i);
}

// Sizes the page by the current maxSteps_, which must therefore be set first. Caption, description
// and version are left alone; Setup fills those itself.
void FstEditorModel::resetPage(int index) {
  FstPage& p = page(index);
  const auto rows = static_cast<size_t>(rowCount());
  p.cells.assign(rows, {});
  p.red.assign(rows, {});
  static const char* const headings[] = {"STEP", "LABEL", "CMD", "ARGUMENT 1", "ARGUMENT 2",
                                         "COMMENTS (Not stored in device. Use Read File to get comments.)"};
  for (int c = 0; c < kStepColumnCount; ++c) p.cells[0][static_cast<size_t>(c)] = QString::fromLatin1(headings[c]);
  // Steps count from 0 while row 0 holds the headings: row 1 is step 0, and with 300 steps the
  // last row, 300, is step 299.
  for (size_t r = 1; r < rows; ++r) p.cells[r][0] = QString::number(r - 1);
  p.changed = false;
  p.downloadReady = false;
  p.listing.clear();
}

void FstEditorModel::Setup(const FstEditorFacts& facts) {
  // The facts and the step limit come before the page loop, because resetPage sizes the pages by
  // the limit and workspaceCaption reads the tags from facts_.
  facts_ = facts;
  maxSteps_ = fst::MaxFstSteps(facts.kivType);
  stepOffsets_.assign(static_cast<size_t>(maxSteps_) + 1, 0);
  // The code below only switches states on, or writes them for the FSTs there are, so the states
  // of the previous view must be wiped first.
  states_ = {};
  // The window models six FSTs at most; a device reporting more offers the first six.
  const int count = std::clamp<int>(facts.fstCount, 0, kFstPageCount);
  // Tags are used only when there is one for every FST offered: three FSTs with two tags are
  // captioned as if there were none.
  const bool haveTags = facts.tags.size() >= count;
  for (int i = 0; i < kFstPageCount; ++i) {
    resetPage(i);
    FstPage& p = page(i);
    p.description.clear();
    p.version.clear();
    const bool tagged = haveTags && i < count;
    states_.itemCaptions[static_cast<size_t>(i)] =
        QString::number(i + 1) + QStringLiteral(" - ") + (tagged ? facts.tags.at(i) : QString());
    p.caption = tagged ? workspaceCaption(i) : fstTitleBase() + QString::number(i + 1) + QStringLiteral(" - Workspace");
    states_.selectable[static_cast<size_t>(i)] = i < count;
  }
  // An online view without FSTs takes the else branch as well: it gets the file captions, but no
  // reading, since that also needs a count above 0.
  const bool online = facts.viewType == 1;
  if (online && count > 0) {
    states_.read = true;
    states_.monitorButton = true;
    for (int i = 0; i < count; ++i) {
      // A read-only editor writes nothing: no clearing.
      states_.clear[static_cast<size_t>(i)] = CanClearFsts(facts.kivType) && !facts.readOnly;
      states_.monitor[static_cast<size_t>(i)] = true;
    }
  } else {
    states_.fileCaptions = true;
    // Only a configuration file of an older controller can be refused, and its text field lifts
    // that: view type 3 with such a type gives false without the field and true with it.
    const bool readAllowed = !(facts.viewType == 3 && IsOlderController(facts.kivType)) || facts.fstHasTextField;
    if (readAllowed && count > 0) {
      states_.read = true;
      states_.readFromFileAtSetup = facts.viewType == 3;
    }
  }
}

// The offsets are filled from outside through stepOffsets(). There is one entry more than there
// are steps, and -1 marks an index outside the table.
qint16 FstEditorModel::StepOffset(int index) const {
  if (index < 0 || index >= static_cast<int>(stepOffsets_.size())) return -1;
  return stepOffsets_[static_cast<size_t>(index)];
}

// FST numbers start at 1 and page indexes at 0, hence the index + 1 in workspaceCaption. A number
// without a tag gives an empty text.
QString FstEditorModel::FstTag(int fstNumber) const {
  if (fstNumber < 1 || fstNumber > facts_.tags.size()) return {};
  return facts_.tags.at(fstNumber - 1);
}

QString FstEditorModel::workspaceCaption(int index) const {
  return fstTitleBase() + QString::number(index + 1) + QStringLiteral(" - ") + FstTag(index + 1) +
         QStringLiteral("  (Workspace)");
}

// A row or column outside the grid reads as empty, but a page index outside 0 to 5 throws, since
// page() uses at().
QString FstEditorModel::cell(int p, int row, int col) const {
  const FstPage& pg = page(p);
  if (row < 0 || row >= static_cast<int>(pg.cells.size()) || col < 0 || col >= kStepColumnCount) return {};
  return pg.cells[static_cast<size_t>(row)][static_cast<size_t>(col)];
}

bool FstEditorModel::isRed(int p, int row, int col) const {
  const FstPage& pg = page(p);
  if (row < 0 || row >= static_cast<int>(pg.red.size()) || col < 0 || col >= kStepColumnCount) return false;
  return pg.red[static_cast<size_t>(row)][static_cast<size_t>(col)];
}

// The headings and step numbers cannot be overwritten, and a write outside the grid does not mark
// the page changed. The red mark stays as it was until leaveCell judges the command again.
void FstEditorModel::setCell(int p, int row, int col, const QString& text) {
  FstPage& pg = page(p);
  if (row < 1 || row >= static_cast<int>(pg.cells.size()) || col < 1 || col >= kStepColumnCount) return;
  pg.cells[static_cast<size_t>(row)][static_cast<size_t>(col)] = text;
  markChanged(p);
}

bool FstEditorModel::IsValidCmdChar(const QString& text, QChar key) const {
  const ushort k = key.unicode();
  if (k == ' ' || k == '%' || k == '\'' || k == '_') return false;
  // Stars stand only at the start and at most two together: "*" may follow an empty text or "*",
  // but not "**" or a letter. Once a star is there, no other character is taken.
  if (k == '*') return text.isEmpty() || text == QStringLiteral("*");
  if (text.contains(QLatin1Char('*'))) return false;
  // A plain prefix test in code: brackets, "#", "?" and quotes are characters like any other.
  const QString prefix = text + key.toUpper();
  return std::any_of(commands_.rows().begin(), commands_.rows().end(),
                     [&](const FstCommandRow& r) { return r.CMD.startsWith(prefix, Qt::CaseInsensitive); });
}

// Only empty cells and prompts, known by their leading "< ", are replaced; a typed argument is
// kept, trimmed. An empty command resets both cells, typed text included. The page is not marked
// changed here: that is left to the caller, who learns from the result whether a text changed.
bool FstEditorModel::SetArgumentPrompts(int p, const QString& command, int row) {
  FstPage& pg = page(p);
  if (row < 1 || row >= static_cast<int>(pg.cells.size())) return false;
  const FstCommandInfo info = commands_.GetFstCommandInfo(command, facts_.kivType);
  bool changed = false;
  for (int i = 0; i < 2; ++i) {
    QString& c = pg.cells[static_cast<size_t>(row)][static_cast<size_t>(kColArg1 + i)];
    const QString t = c.trimmed();
    const QString next = (t.isEmpty() || t.startsWith(QStringLiteral("< ")) || command.isEmpty())
                             ? ArgKindPrompt(info.ArgType[static_cast<size_t>(i)])
                             : t;
    changed = changed || next != c;
    c = next;
  }
  return changed;
}

bool FstEditorModel::rowHasCommand(int p, int row) const {
  return commands_.byMnemonic(cell(p, row, kColCmd).trimmed()) != nullptr;
}

KeyResult FstEditorModel::keyPress(int p, int row, int col, QChar key) {
  FstPage& pg = page(p);
  if (row < 1 || row >= static_cast<int>(pg.cells.size()) || col < 1 || col >= kStepColumnCount)
    return KeyResult::Ignored;
  QString& t = pg.cells[static_cast<size_t>(row)][static_cast<size_t>(col)];
  // Must come before the printable test, which would refuse Backspace as a control character.
  if (key == QLatin1Char('\b')) {
    if (t.isEmpty()) return KeyResult::Ignored;
    t.chop(1);
    markChanged(p);
    return KeyResult::Accepted;
  }
  if (!isPrintable(key)) return KeyResult::Ignored;
  switch (col) {
    case kColLabel:
      if (t.size() >= kLabelLength) return KeyResult::Ignored;
      t += key.toUpper();
      markChanged(p);
      return KeyResult::Accepted;
    case kColCmd: {
      if (t.size() >= kCommandLength || !IsValidCmdChar(t, key)) return KeyResult::Ignored;
      t += key.toUpper();
      markChanged(p);
      const QString command = t;
      // The prompts follow each accepted letter, so they always belong to the command as typed so
      // far. Backspace returns earlier and leaves them as they are.
      SetArgumentPrompts(p, command, row);
      return KeyResult::Accepted;
    }
    case kColArg1:
    case kColArg2: {
      const FstCommandInfo info = commands_.GetFstCommandInfo(cell(p, row, kColCmd).trimmed(), facts_.kivType);
      // An argument can be typed only after a complete command, and only where that command has
      // one: kind 0 takes no text.
      if (!info.Found || info.ArgType[static_cast<size_t>(col - kColArg1)] == 0) return KeyResult::Ignored;
      // The first key replaces the whole prompt. This has to happen before the length test, or the
      // prompt's own characters would count towards the limit.
      if (t.startsWith(QStringLiteral("< "))) t.clear();
      const ArgumentText rule = argumentText(info, col - kColArg1);
      if (rule.maxLength > 0 && t.size() >= rule.maxLength) return KeyResult::Ignored;
      t += rule.keepsCase ? key : key.toUpper();
      markChanged(p);
      return KeyResult::Accepted;
    }
    case kColComment:
      // The comment is the one column that answers a full cell with a beep, and it keeps the case
      // typed.
      if (t.size() >= kCommentLength) return KeyResult::Beep;
      t += key;
      markChanged(p);
      return KeyResult::Accepted;
    default:
      return KeyResult::Ignored;
  }
}

FstEditorModel::ArgumentText FstEditorModel::argumentText(const FstCommandInfo& info, int argument) const {
  // Unknown commands and argument numbers other than 0 and 1 get the default rule: upper case, no
  // limit.
  if (!info.Found || argument < 0 || argument > 1) return {};
  // The message is known by its argument's kind, wherever the table puts its command.
  if (info.ArgType[static_cast<size_t>(argument)] == kMessageArgumentKind) return {true, kMessageLength};
  if (std::find(std::begin(kShortTextCommandIndexes), std::end(kShortTextCommandIndexes), info.Index) !=
      std::end(kShortTextCommandIndexes))
    return {true, kShortTextLength};
  return {};
}

void FstEditorModel::leaveCell(int p, int row, int col) {
  FstPage& pg = page(p);
  if (row < 1 || row >= static_cast<int>(pg.cells.size()) || col < 1 || col >= kStepColumnCount) return;
  const QString c = cell(p, row, kColCmd).trimmed();
  auto& red = pg.red[static_cast<size_t>(row)];
  // A row without a command has nothing to judge, so the cell just left loses its mark. With a
  // command present only the CMD column is judged, and marks elsewhere in the row stay.
  if (c.isEmpty()) {
    red[static_cast<size_t>(col)] = false;
    return;
  }
  if (col == kColCmd) red[kColCmd] = commands_.byMnemonic(c) == nullptr;
}

// The corners may come in any order, and cells outside the grid copy as empty. Two rows of two
// cells give "a TAB b CR LF c TAB d CR LF"; the CR after the last cell matters, because paste
// stores a cell when its TAB or CR arrives.
QString FstEditorModel::copyBlock(int p, int row1, int col1, int row2, int col2) const {
  const int r0 = std::min(row1, row2), r1 = std::max(row1, row2);
  const int c0 = std::min(col1, col2), c1 = std::max(col1, col2);
  QString out;
  for (int r = r0; r <= r1; ++r) {
    for (int c = c0; c <= c1; ++c) {
      out += cell(p, r, c);
      out += c < c1 ? QStringLiteral("\t") : rt::kCrLf;
    }
  }
  return out;
}

void FstEditorModel::paste(int p, int row, int col, const QString& text) {
  if (text.isEmpty()) return;
  FstPage& pg = page(p);
  int r = row, c = col;
  QString gathered;
  bool wrote = false;
  // The gathered text is dropped even when the cell lies outside the grid, so that it cannot run
  // into the next cell and shift the rest of the block.
  auto write = [&] {
    if (r >= 1 && r < static_cast<int>(pg.cells.size()) && c >= 1 && c < kStepColumnCount) {
      pg.cells[static_cast<size_t>(r)][static_cast<size_t>(c)] = gathered;
      wrote = true;
    }
    gathered.clear();
  };
  for (QChar ch : text) {
    // CR alone ends a line, so the LF of a CR LF pair is skipped and does not become part of the
    // next cell.
    if (ch == QLatin1Char('\n')) continue;
    if (ch == QLatin1Char('\t')) {
      write();
      ++c;
    } else if (ch == QLatin1Char('\r')) {
      write();
      ++r;
      c = col;
    } else {
      gathered += ch;
    }
  }
  if (wrote) markChanged(p);
}

void FstEditorModel::clearBlock(int p, int row1, int col1, int row2, int col2) {
  FstPage& pg = page(p);
  // Both ends are clamped to the editable cells, which keeps headings and step numbers. A block
  // wholly outside leaves an empty range, and the page is then not marked changed.
  const int r0 = std::max(1, std::min(row1, row2));
  const int r1 = std::min(static_cast<int>(pg.cells.size()) - 1, std::max(row1, row2));
  const int c0 = std::max(1, std::min(col1, col2));
  const int c1 = std::min(kStepColumnCount - 1, std::max(col1, col2));
  bool cleared = false;
  for (int r = r0; r <= r1; ++r)
    for (int c = c0; c <= c1; ++c) {
      pg.cells[static_cast<size_t>(r)][static_cast<size_t>(c)].clear();
      pg.red[static_cast<size_t>(r)][static_cast<size_t>(c)] = false;
      cleared = true;
    }
  if (cleared) markChanged(p);
}

bool FstEditorModel::lastRowHoldsStep(int p) const {
  const FstPage& pg = page(p);
  const auto& last = pg.cells.back();
  // Skips the STEP column, which is filled in every row. A comment alone counts as a step here,
  // while blanks do not.
  return std::any_of(last.begin() + 1, last.end(), [](const QString& s) { return !s.trimmed().isEmpty(); });
}

bool FstEditorModel::insertStep(int p, int row) {
  FstPage& pg = page(p);
  const int rows = static_cast<int>(pg.cells.size());
  if (row < 1 || row >= rows) return false;
  // Inserting would push the last step off the end of the FST.
  if (lastRowHoldsStep(p)) return false;
  // Runs from the bottom up so that each row is copied before it is overwritten: with 301 rows and
  // row 299, row 299 goes to row 300 and is then emptied. Columns start at 1, so step numbers stay
  // in place, and the red marks travel with their cells.
  for (int k = rows - 2; k >= row; --k)
    for (int c = 1; c < kStepColumnCount; ++c) {
      pg.cells[static_cast<size_t>(k + 1)][static_cast<size_t>(c)] = pg.cells[static_cast<size_t>(k)][static_cast<size_t>(c)];
      pg.red[static_cast<size_t>(k + 1)][static_cast<size_t>(c)] = pg.red[static_cast<size_t>(k)][static_cast<size_t>(c)];
    }
  for (int c = 1; c < kStepColumnCount; ++c) {
    pg.cells[static_cast<size_t>(row)][static_cast<size_t>(c)].clear();
    pg.red[static_cast<size_t>(row)][static_cast<size_t>(c)] = false;
  }
  markChanged(p);
  return true;
}

void FstEditorModel::deleteStep(int p, int row) {
  FstPage& pg = page(p);
  const int rows = static_cast<int>(pg.cells.size());
  if (row < 1 || row >= rows) return;
  // Runs from the top down, the reverse of insertStep, for the same reason: each row takes the one
  // below while that is still intact. The last row has no successor and is emptied afterwards; for
  // the last row itself only that emptying happens.
  for (int k = row; k <= rows - 2; ++k)
    for (int c = 1; c < kStepColumnCount; ++c) {
      pg.cells[static_cast<size_t>(k)][static_cast<size_t>(c)] = pg.cells[static_cast<size_t>(k + 1)][static_cast<size_t>(c)];
      pg.red[static_cast<size_t>(k)][static_cast<size_t>(c)] = pg.red[static_cast<size_t>(k + 1)][static_cast<size_t>(c)];
    }
  for (int c = 1; c < kStepColumnCount; ++c) {
    pg.cells[static_cast<size_t>(rows - 1)][static_cast<size_t>(c)].clear();
    pg.red[static_cast<size_t>(rows - 1)][static_cast<size_t>(c)] = false;
  }
  markChanged(p);
}

// Leaves the changed flag, the description and the version as they are, so a caller that wants
// them reset must do it. Row 0 is skipped to keep the headings.
void FstEditorModel::erase(int p, bool keepComments) {
  FstPage& pg = page(p);
  const int lastCol = keepComments ? kColArg2 : kColComment;
  for (size_t r = 1; r < pg.cells.size(); ++r)
    for (int c = 1; c <= lastCol; ++c) {
      pg.cells[r][static_cast<size_t>(c)].clear();
      pg.red[r][static_cast<size_t>(c)] = false;
    }
  pg.downloadReady = false;
  pg.listing.clear();
  pg.caption = workspaceCaption(p);
}

}  // namespace fst
