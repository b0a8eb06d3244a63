// The FST editor's state without its widgets: six pages of step cells (row 0
// the headings, row r step r - 1; columns STEP, LABEL, CMD, ARGUMENT 1,
// ARGUMENT 2, COMMENTS) with their red marks, changed and download-ready
// flags, listings, captions, texts and step offsets, and the editing rules
// of the step grid (what a key does in each column, the command prefix
// test, the argument prompts, clipboard blocks, inserting and deleting
// steps). The editor window draws this model; a hidden editor is the model
// alone.
#pragma once

#include <QString>
#include <QStringList>
#include <QtGlobal>
#include <array>
#include <vector>

namespace fst {

class FstCommandTable;
struct FstCommandInfo;

inline constexpr int kFstPageCount = 6;
inline constexpr int kStepColumnCount = 6;
enum StepColumn : int { kColStep = 0, kColLabel = 1, kColCmd = 2, kColArg1 = 3, kColArg2 = 4, kColComment = 5 };

inline constexpr int kLabelLength = 6;
inline constexpr int kCommandLength = 3;
inline constexpr int kCommentLength = 50;

// "Function Sequence Table ", the start of every page caption.
QString fstTitleBase();
// True for a cell text that is an argument prompt.
bool IsArgPrompt(const QString& text);
// The cell cleaner of the compiler and the .fst reader: trimmed, the first
// "@" made a blank, everything from the first "(" dropped, trimmed again.
QString CleanStepField(const QString& text);
// Whether a device cannot run the history commands (IsHistoryCommand):
// types 11 and 15 always can, type 6 from protocol version text "1.10" on
// (compared as texts), every other type never.
bool HistoryCommandsUnavailable(qint16 kivType, const QString& protocolVersion);
// The device types whose FSTs the editor can clear, and the older controllers.
bool CanClearFsts(qint16 kivType);
bool IsOlderController(qint16 kivType);

// What a key did in a cell.
enum class KeyResult { Ignored, Accepted, Beep };

struct FstPage {
  std::vector<std::array<QString, kStepColumnCount>> cells;
  std::vector<std::array<bool, kStepColumnCount>> red;
  bool changed = false;
  bool downloadReady = false;
  QString caption;
  QString listing;
  QString description;
  QString version;
};

// What Setup reads of the view.
struct FstEditorFacts {
  qint16 kivType = 0;
  qint16 viewType = 0;        // 1 online device, 3 .960 configuration file
  bool fstHasTextField = false;
  qint16 fstCount = 0;        // FST points of the view
  QStringList tags;           // tags of FSTs 1 .. count; empty when the tree gave none
  bool readOnly = false;
};

// The enabled states and file-view captions of the editor's commands, as
// the view allows them (the window disables further what is not built).
struct FstCommandStates {
  bool read = false;                 // toolbar 1 and F&ST > Read > first item
  bool monitorButton = false;        // toolbar 17
  std::array<bool, kFstPageCount> clear{};
  std::array<bool, kFstPageCount> monitor{};
  std::array<bool, kFstPageCount> selectable{};
  std::array<QString, kFstPageCount> itemCaptions;  // tabs, Clear and Monitor items
  bool fileCaptions = false;         // "From .960 Configuration File" and the like
  bool readFromFileAtSetup = false;  // a file view reads every page when set up
};

class FstEditorModel {
 public:
  explicit FstEditorModel(const FstCommandTable& commands);

  // Prepares the six pages for a view: every page empty, unmarked, with its caption.
  void Setup(const FstEditorFacts& facts);

  const FstEditorFacts& facts() const { return facts_; }
  const FstCommandStates& states() const { return states_; }
  const FstCommandTable& commands() const { return commands_; }
  qint16 MaxFstSteps() const { return maxSteps_; }
  int rowCount() const { return maxSteps_ + 1; }
  qint16 StepOffset(int index) const;
  std::vector<qint16>& stepOffsets() { return stepOffsets_; }
  QString FstTag(int fstNumber) const;

  FstPage& page(int index) { return pages_.at(static_cast<size_t>(index)); }
  const FstPage& page(int index) const { return pages_.at(static_cast<size_t>(index)); }
  QString cell(int page, int row, int col) const;
  bool isRed(int page, int row, int col) const;
  // Writes a cell as an edit: the page is marked changed.
  void setCell(int page, int row, int col, const QString& text);

  // The page caption with its tag: "... n - tag  (Workspace)" or "... n - Workspace".
  QString workspaceCaption(int page) const;

  // The prefix test of the command column: whether `key` may follow `text`.
  bool IsValidCmdChar(const QString& text, QChar key) const;
  // Fills the row's empty and prompt argument cells with the command's
  // prompts; true when a cell's text changed.
  bool SetArgumentPrompts(int page, const QString& command, int row);
  // How an argument of a row's command is typed: in the case typed and up to
  // a length (a message, and the short texts), or upper-cased without a limit
  // (maxLength 0).
  struct ArgumentText {
    bool keepsCase = false;
    int maxLength = 0;
  };
  ArgumentText argumentText(const FstCommandInfo& info, int argument) const;
  // A key typed straight into a cell (Backspace is '\b').
  KeyResult keyPress(int page, int row, int col, QChar key);
  // Leaving a cell: the command cell turns red when it holds no command.
  void leaveCell(int page, int row, int col);
  // The command of a row as the grid looks it up.
  bool rowHasCommand(int page, int row) const;

  // The block between two corners as TAB-separated lines ended by CR LF.
  QString copyBlock(int page, int row1, int col1, int row2, int col2) const;
  // Pastes clipboard text with its first cell at (row, col); cells outside the grid are skipped.
  void paste(int page, int row, int col, const QString& text);
  // Empties the block between two corners (either way round); columns below 1 are kept.
  void clearBlock(int page, int row1, int col1, int row2, int col2);
  // Inserts an empty step at `row`; false (nothing moves) when the last row holds a step.
  bool insertStep(int page, int row);
  void deleteStep(int page, int row);
  bool lastRowHoldsStep(int page) const;
  // Empties every step (keepComments: the comment column stays), clears the
  // red marks and the listing, disables the download and sets the caption.
  void erase(int page, bool keepComments);

 private:
  void resetPage(int index);
  void markChanged(int page) { pages_.at(static_cast<size_t>(page)).changed = true; }

  const FstCommandTable& commands_;
  FstEditorFacts facts_;
  FstCommandStates states_;
  qint16 maxSteps_ = 300;
  std::vector<qint16> stepOffsets_;
  std::array<FstPage, kFstPageCount> pages_;
};

}  // namespace fst
