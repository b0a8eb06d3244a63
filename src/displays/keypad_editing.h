// The editing commands of the keypad display editor, on its working model:
// adding menus and screens, moving a node among its siblings, cut, copy and
// paste through a clipboard tree, delete, rename, drag and drop, and the
// line and field changes of a screen's line grid. Each keeps the tree and
// the working tables together; the window draws the model after them.
#pragma once

#include <QString>
#include <array>
#include <map>
#include <memory>
#include <optional>
#include <vector>

#include "displays/keypad_model.h"

namespace keypad {

// The keypad pop-up's items (by their Index) and its "Add Screen" submenu's.
constexpr int kPopupItems = 12;
constexpr int kAddScreenItems = 6;
struct PopupStates {
  std::array<bool, kPopupItems + 1> enabled{};  // [1..12]
  std::array<bool, kAddScreenItems + 1> addScreen{};
  bool historyVisible = false;
};
// The states of the pop-up opened over `node`.
PopupStates popupStates(const KeypadDisplayModel& model, const Node& node, bool clipboardHoldsNodes);

// What a copy or cut leaves for a paste: the copied subtree with the keys,
// texts and pictures its nodes had, and the rows of its screens by those keys.
struct KeypadClipboard {
  std::unique_ptr<Node> top;
  std::map<QString, ScreenRow> screens;
  std::map<QString, std::vector<FieldRow>> fields;
  bool holdsNodes() const { return top != nullptr; }
};

// The text that message says when a name was made unique.
extern const char* const kUnderscoresAppended;
// `name` made unique among the node's siblings by appending "_"; `changed`
// tells whether one was appended (the caller shows the message).
QString uniqueName(const Node& node, QString name, bool& changed);

// Each works on the model's selected node and leaves the new node selected.
Node* AddMenu(KeypadDisplayModel& model);
// Kind 1 to 6; null for any other kind.
Node* AddScreen(KeypadDisplayModel& model, int kind);
bool MoveNodeUp(KeypadDisplayModel& model);
bool MoveNodeDown(KeypadDisplayModel& model);

void CopyNode(const KeypadDisplayModel& model, KeypadClipboard& clipboard, const Node& node);
// Pastes the clipboard's subtree under `target`; the new top node (selected),
// or null when nothing was pasted. `renamed` tells whether the top node's name
// had to be made unique (the message is the caller's).
Node* PasteNode(KeypadDisplayModel& model, const KeypadClipboard& clipboard, Node& target, bool& renamed);
// Removes the node with its subtree and every row of its screens; the
// single-instance kinds can then be added again. The parent is selected.
void DeleteNode(KeypadDisplayModel& model, Node& node);
// Whether `target` lies inside the subtree of `source` (below it).
bool TargetIsChild(const Node& source, const Node& target);
// Whether `source` may be dropped on `target`.
bool dropAllowed(const KeypadDisplayModel& model, const Node& source, const Node* target);
// Moves `source` with its subtree under `target` (last child); false when
// the drop is not allowed. `renamed` as for a paste.
bool DropNode(KeypadDisplayModel& model, Node& source, Node& target, bool& renamed);
// The node's new text after a rename, and its screen's title with it.
QString RenameNode(KeypadDisplayModel& model, Node& node, const QString& text, bool& renamed);

// --- lines and fields of a screen ---------------------------------------
constexpr int kLineWidth = 21;
// Deletes line `line` (from 1) of screen `id`, moving the later ones up and
// counting one line less; the row to select afterwards.
int DeleteLine(KeypadDisplayModel& model, qint32 id, int line);
// Swaps line `line` with the one above (up) or below.
void MoveLine(KeypadDisplayModel& model, qint32 id, int line, bool up);
// Sets field `field`'s length to n (at most 21) and the other field of its
// line to 21 - n.
void SetFieldLength(KeypadDisplayModel& model, qint32 id, int line, int field, int n);
// The field row at line and field, none when missing.
std::optional<FieldRow> fieldRow(const KeypadDisplayModel& model, qint32 id, int line, int field);
void updateFieldRow(KeypadDisplayModel& model, const FieldRow& row);
// The grid's top row after a refill that keeps the scroll position: the
// selected row stays among the eight rows from the top.
int keptTopRow(int top, int selected);

}  // namespace keypad
