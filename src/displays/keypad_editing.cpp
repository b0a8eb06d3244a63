// The keypad display editor's commands on the working model.
#include "displays/keypad_editing.h"

#include <algorithm>

#include "runtime/error.h"
#include "ui/interaction.h"

namespace keypad {

// The plural is meant: uniqueName adds one underscore at a time until no sibling has the name.
const char* const kUnderscoresAppended =
    "One or more underscore characters will be appended\r\nto the node name to make it unique.";

namespace {

// The kinds a display holds at most once. Each letter here needs a counter in countOf, and the two
// lists must stay in step.
bool isSpecialLetter(QChar letter) {
  return letter == u'E' || letter == u'A' || letter == u'C' || letter == u'H' || letter == u'V';
}

// Returns the address of the model's own counter, so callers can set it as well as read it. Null
// means the kind is not limited to one, as with "M" and "S".
qint32* countOf(KeypadDisplayModel& model, QChar letter) {
  switch (letter.unicode()) {
    case u'E': return &model.mEventsCount;
    case u'A': return &model.mAlarmsCount;
    case u'V': return &model.mScreenSaverCount;
    case u'C': return &model.mCalibrationCount;
    case u'H': return &model.mHistoryCount;
    default: return nullptr;
  }
}

// A key is a kind letter followed by a number, such as "S12". An empty key gives a null character,
// which matches no kind.
QChar letterOfNode(const Node& node) { return node.key.isEmpty() ? QChar() : node.key.at(0); }

// Finds the node by its address among its siblings. The node must have a parent, so callers test
// for the root first.
std::size_t positionOf(const Node& node) {
  const auto& siblings = node.parent->children;
  for (std::size_t i = 0; i < siblings.size(); ++i)
    if (siblings[i].get() == &node) return i;
  throw rt::Error(rt::kInvalidArgument, QStringLiteral("The node is not in its parent."));
}

// Hands the subtree to the caller: dropping the result destroys it, while inserting it elsewhere
// keeps every Node address valid, because the vector holds pointers and not the nodes themselves.
std::unique_ptr<Node> detach(Node& node) {
  auto& siblings = node.parent->children;
  const std::size_t at = positionOf(node);
  std::unique_ptr<Node> out = std::move(siblings[at]);
  siblings.erase(siblings.begin() + static_cast<std::ptrdiff_t>(at));
  out->parent = nullptr;
  return out;
}

// Takes ownership and sets the parent link, which the tree walks and positionOf rely on. The
// returned pointer stays valid when the children vector grows later.
Node* insertAt(Node& parent, std::unique_ptr<Node> node, std::size_t at) {
  node->parent = &parent;
  // A position past the end becomes an append; without the clamp the iterator would be out of
  // range.
  at = std::min(at, parent.children.size());
  parent.children.insert(parent.children.begin() + static_cast<std::ptrdiff_t>(at), std::move(node));
  return parent.children[at].get();
}

std::unique_ptr<Node> newNode(const QString& key, const QString& text, const QString& image) {
  auto n = std::make_unique<Node>();
  n->key = key;
  n->text = text;
  n->image = image;
  return n;
}

// Every node of a kind: a screen row of its own starts with the screen's
// default title and nothing else.
QString defaultText(NodeKind kind, int userNumber) {
  // Only a user screen's title carries a number; the single-instance kinds need none to tell them
  // apart.
  switch (kind) {
    case NodeKind::UserScreen: return QStringLiteral("Screen ") + QString::number(userNumber);
    case NodeKind::Events: return QStringLiteral("Events");
    case NodeKind::Alarms: return QStringLiteral("Alarms");
    case NodeKind::ScreenSaver: return QStringLiteral("Screen Saver");
    case NodeKind::Calibration: return QStringLiteral("IO Calibration");
    case NodeKind::History: return QStringLiteral("History");
    case NodeKind::Menu: break;
  }
  return {};
}

// `into` is the copy already made for `node`, so each call stores the node's rows and then adds
// copies of its children. Rows are filed under the source key and held by value, so later edits or
// deletions in the model do not reach the clipboard.
void copyInto(const KeypadDisplayModel& model, KeypadClipboard& clipboard, const Node& node, Node& into) {
  if (letterOfNode(node) != u'M') {
    const qint32 id = KeypadDisplayModel::keyNumber(node.key);
    std::vector<FieldRow> fields = model.fieldRows(id);
    if (!fields.empty()) clipboard.fields[node.key] = std::move(fields);
    if (std::optional<ScreenRow> row = model.screenRow(id)) clipboard.screens[node.key] = *row;
  }
  // Children keep their order. Their expanded state is not carried over; CopyNode does that for
  // the top node alone.
  for (const auto& child : node.children) {
    auto copy = newNode(child->key, child->text, child->image);
    Node* added = insertAt(into, std::move(copy), into.children.size());
    copyInto(model, clipboard, *child, *added);
  }
}

// Pastes `source` under `target`; null when its kind may not be pasted.
Node* pasteInto(KeypadDisplayModel& model, const KeypadClipboard& clipboard, const Node& source, Node& target,
                bool top, bool& renamed) {
  // The source key serves just for its letter and for finding the clipboard's rows. The pasted
  // node gets a fresh number, so one clipboard can be pasted repeatedly without two nodes sharing
  // a key.
  const QChar letter = letterOfNode(source);
  QString key;
  if (letter == u'M') {
    key = u'M' + QString::number(++model.mLastMenuNumber);
  } else if (letter == u'S') {
    key = u'S' + QString::number(++model.mLastScreenID);
  } else if (qint32* count = countOf(model, letter)) {
    // A single-instance kind already in the display is left out without a word.
    if (*count > 0) return nullptr;
    *count = 1;
    // Single-instance screens draw from the same counter as user screens, since ScreenID
    // identifies rows of all kinds: after S7, a pasted events screen becomes E8. When such a kind
    // was refused above, its children are left out with it.
    key = letter + QString::number(++model.mLastScreenID);
  } else {
    return nullptr;
  }
  // The pasted top node goes first under the target; its descendants are appended, which keeps the
  // order they had in the clipboard.
  const std::size_t at = top && !target.children.empty() ? 0 : target.children.size();
  Node* pasted = insertAt(target, newNode(key, source.text, source.image), at);
  if (top) {
    model.select(pasted);
    pasted->expanded = source.expanded;
  }
  if (letter != u'M') {
    // The rows are looked up by the old key and stored under the new ID, leaving the clipboard's
    // copies unchanged.
    const qint32 id = KeypadDisplayModel::keyNumber(key);
    if (auto s = clipboard.screens.find(source.key); s != clipboard.screens.end()) {
      ScreenRow row = s->second;
      row.ScreenID = id;
      model.addScreenRow(row);
    }
    if (auto f = clipboard.fields.find(source.key); f != clipboard.fields.end())
      for (FieldRow row : f->second) {
        row.ScreenID = id;
        model.addFieldRow(row);
      }
  }
  // Only the top node can meet foreign siblings; its descendants arrive under a parent made by
  // this paste. The check comes after the insertion because it looks at the siblings in the tree,
  // and after addScreenRow because the title is changed in the stored row.
  if (top) {
    bool changed = false;
    const QString name = uniqueName(*pasted, pasted->text, changed);
    if (changed) {
      renamed = true;
      pasted->text = name;
      if (letter != u'M')
        if (std::optional<ScreenRow> row = model.screenRow(KeypadDisplayModel::keyNumber(key))) {
          row->title = name;
          model.updateScreenRow(*row);
        }
    }
  }
  // The result is ignored, so a refused child does not stop its siblings from being pasted.
  for (const auto& child : source.children) pasteInto(model, clipboard, *child, *pasted, false, renamed);
  return pasted;
}

// A screen's name is kept twice, as the node's text and as its row's title, and whoever changes
// the first must call this for the second. Menus have no row.
void setTitle(KeypadDisplayModel& model, const Node& node, const QString& title) {
  if (letterOfNode(node) == u'M') return;
  if (std::optional<ScreenRow> row = model.screenRow(KeypadDisplayModel::keyNumber(node.key))) {
    row->title = title;
    model.updateScreenRow(*row);
  }
}

}  // namespace

// The addScreen index is the `kind` that AddScreen takes. Kind 1 may be repeated; the others are
// offered while their count is 0.
PopupStates popupStates(const KeypadDisplayModel& model, const Node& node, bool clipboardHoldsNodes) {
  PopupStates s;
  s.addScreen[1] = true;
  s.addScreen[2] = model.mEventsCount < 1;
  s.addScreen[3] = model.mAlarmsCount < 1;
  s.addScreen[4] = model.mScreenSaverCount < 1;
  s.addScreen[5] = model.mCalibrationCount < 1;
  s.addScreen[6] = model.mHistoryCount < 1;
  s.historyVisible = false;
  const bool root = model.IsRootNode(&node);
  const bool menuOrScreen = KeypadDisplayModel::IsMenuOrScreenNode(node);
  // The parent is tested first because positionOf reads it; the root therefore has neither a
  // previous nor a next node.
  const bool previous = node.parent && positionOf(node) > 0;
  const bool next = node.parent && positionOf(node) + 1 < node.parent->children.size();
  s.enabled[1] = s.enabled[2] = menuOrScreen;
  s.enabled[4] = !root && previous;
  s.enabled[5] = !root && next;
  s.enabled[7] = !root;
  s.enabled[8] = !root && menuOrScreen;
  // The same node test as in PasteNode, so the command is not offered on a target that would be
  // refused.
  s.enabled[9] = clipboardHoldsNodes && menuOrScreen;
  s.enabled[11] = s.enabled[12] = !root;
  return s;
}

// With siblings "Pump" and "Pump_", the name "Pump" becomes "Pump__". The node must already be in
// its place in the tree, as its siblings decide the result.
QString uniqueName(const Node& node, QString name, bool& changed) {
  changed = false;
  while (KeypadDisplayModel::SiblingNameExists(node, name)) {
    name += u'_';
    changed = true;
  }
  return name;
}

// Returns null when nothing is selected. The new menu is appended under the selected node and
// becomes the selection, so a second call nests inside the first.
Node* AddMenu(KeypadDisplayModel& model) {
  Node* at = model.selected();
  if (!at) return nullptr;
  at->expanded = true;
  // The key is taken before the title is put together, because the title reads mLastMenuNumber.
  const QString key = model.nextMenuKey();
  Node* added = insertAt(*at, newNode(key, QStringLiteral("Menu ") + QString::number(model.mLastMenuNumber),
                                      QStringLiteral("menu")),
                         at->children.size());
  model.select(added);
  model.MarkDataChanged();
  return added;
}

// The range check comes before the cast to NodeKind. The node and its screen row are made together
// with the same ID, since later title changes and deletions find the row through the key.
Node* AddScreen(KeypadDisplayModel& model, int kind) {
  Node* at = model.selected();
  if (!at || kind < 1 || kind > 6) return nullptr;
  const auto k = static_cast<NodeKind>(kind);
  at->expanded = true;
  const QString key = model.nextScreenKey(k);
  const QString text = defaultText(k, model.mLastUserScreenNumber);
  Node* added = insertAt(*at, newNode(key, text, imageKeyOf(key.at(0))), at->children.size());
  model.select(added);
  ScreenRow row;
  row.ScreenID = KeypadDisplayModel::keyNumber(key);
  row.ObjectType = kind;
  row.title = text;
  model.addScreenRow(row);
  model.MarkDataChanged();
  return added;
}

namespace {
// Swaps the owning pointers of two neighbours, so the Node objects stay where they are and the
// selection still points to the moved one. The test at + 1 >= size also avoids subtracting from an
// unsigned size.
bool moveNode(KeypadDisplayModel& model, bool up) {
  Node* n = model.selected();
  if (!n || !n->parent) return false;
  const std::size_t at = positionOf(*n);
  if (up ? at == 0 : at + 1 >= n->parent->children.size()) return false;
  std::swap(n->parent->children[at], n->parent->children[up ? at - 1 : at + 1]);
  model.MarkDataChanged();
  return true;
}
}  // namespace

bool MoveNodeUp(KeypadDisplayModel& model) { return moveNode(model, true); }
bool MoveNodeDown(KeypadDisplayModel& model) { return moveNode(model, false); }

// The old contents are cleared first so that no rows of an earlier copy remain under keys the new
// one may share. The copy owns its nodes and outlives the source.
void CopyNode(const KeypadDisplayModel& model, KeypadClipboard& clipboard, const Node& node) {
  clipboard = KeypadClipboard{};
  auto top = newNode(node.key, node.text, node.image);
  top->expanded = node.expanded;
  copyInto(model, clipboard, node, *top);
  clipboard.top = std::move(top);
}

// `renamed` is reset here because pasteInto only ever sets it to true. Null means that nothing was
// pasted, and the model is then not marked as changed.
Node* PasteNode(KeypadDisplayModel& model, const KeypadClipboard& clipboard, Node& target, bool& renamed) {
  renamed = false;
  if (!clipboard.top || !KeypadDisplayModel::IsMenuOrScreenNode(target)) return nullptr;
  Node* pasted = pasteInto(model, clipboard, *clipboard.top, target, true, renamed);
  if (pasted) model.MarkDataChanged();
  return pasted;
}

// Deletes the node with its whole subtree; the root is left alone. Each recursive call detaches
// the front child, which is what ends the loop below, and every screen in the branch gets its own
// rows deleted.
void DeleteNode(KeypadDisplayModel& model, Node& node) {
  if (model.IsRootNode(&node)) return;
  // The subtree goes from the bottom up.
  while (!node.children.empty()) DeleteNode(model, *node.children.front());
  const QChar letter = letterOfNode(node);
  if (letter != u'M') {
    const qint32 id = KeypadDisplayModel::keyNumber(node.key);
    model.connection().execute(QStringLiteral("DELETE FROM tKeypadDisplayFields WHERE ScreenID = ?"), {id});
    model.connection().execute(QStringLiteral("DELETE FROM tKeypadDisplayScreens WHERE ScreenID = ?"), {id});
  }
  // Setting the count to 0 lets the kind be added or pasted again.
  if (isSpecialLetter(letter))
    if (qint32* count = countOf(model, letter)) *count = 0;
  Node* parent = node.parent;
  Node* selected = model.selected();
  // Climbs from the selection towards the root; if it passes this node, the selection moves to the
  // parent. This must come before detach, or the model would keep a pointer to a destroyed node.
  for (const Node* s = selected; s; s = s->parent)
    if (s == &node) {
      model.select(parent);
      break;
    }
  // The returned owner is dropped at once, so `node` no longer exists after this line, nor does
  // the caller's reference to it.
  detach(node);
  model.MarkDataChanged();
}

// True for a target at any depth below the source. A node is not its own child here, so
// dropAllowed tests that case separately.
bool TargetIsChild(const Node& source, const Node& target) {
  for (const Node* up = target.parent; up; up = up->parent)
    if (up == &source) return true;
  return false;
}

bool dropAllowed(const KeypadDisplayModel& model, const Node& source, const Node* target) {
  (void)model;
  // A node dropped into its own subtree would become its own ancestor and cut the branch off the
  // tree. The last test keeps out the root, which detach could not handle.
  return target && target != &source && !TargetIsChild(source, *target) &&
         KeypadDisplayModel::IsMenuOrScreenNode(*target) && source.parent;
}

// Moves the subtree itself, so its keys, IDs and stored rows stay as they are, unlike a paste.
// Dropping a node on its present parent moves it to the end of the children.
bool DropNode(KeypadDisplayModel& model, Node& source, Node& target, bool& renamed) {
  renamed = false;
  if (!dropAllowed(model, source, &target)) return false;
  target.expanded = true;
  std::unique_ptr<Node> moved = detach(source);
  Node* n = insertAt(target, std::move(moved), target.children.size());
  bool changed = false;
  const QString name = uniqueName(*n, n->text, changed);
  if (changed) {
    renamed = true;
    n->text = name;
    setTitle(model, *n, name);
  }
  model.MarkDataChanged();
  return true;
}

// Returns the name that was stored, which may differ from `text`; a caller that shows the typed
// text must replace it with this one.
QString RenameNode(KeypadDisplayModel& model, Node& node, const QString& text, bool& renamed) {
  const QString name = uniqueName(node, text, renamed);
  node.text = name;
  setTitle(model, node, name);
  model.MarkDataChanged();
  return name;
}

// --- lines and fields -----------------------------------------------------

std::optional<FieldRow> fieldRow(const KeypadDisplayModel& model, qint32 id, int line, int field) {
  for (const FieldRow& r : model.fieldRows(id))
    if (r.LineNumber == line && r.FieldNumber == field) return r;
  return std::nullopt;
}

// The values are bound by position: the eleven columns first, then the three that identify the
// row. ScreenID, LineNumber and FieldNumber cannot be changed here, and a field with no stored row
// is not created.
void updateFieldRow(KeypadDisplayModel& model, const FieldRow& r) {
  model.connection().execute(
      QStringLiteral("UPDATE tKeypadDisplayFields SET Type = ?, length = ?, Text = ?, TLP = ?, Justify = ?, Access = ?, "
                     "LeadingText = ?, TrailingText = ?, DataPrecision = ?, UseDefaultFormat = ?, DataJustify = ? "
                     "WHERE ScreenID = ? AND LineNumber = ? AND FieldNumber = ?"),
      {r.Type, r.length, r.Text, r.TLP, r.Justify, r.Access, r.LeadingText, r.TrailingText, r.DataPrecision,
       r.UseDefaultFormat, r.DataJustify, r.ScreenID, r.LineNumber, r.FieldNumber});
}

int DeleteLine(KeypadDisplayModel& model, qint32 id, int line) {
  db::Connection& cn = model.connection();
  // The deletion must come before the shift: otherwise the next line would first take this number
  // and be deleted along with it.
  cn.execute(QStringLiteral("DELETE FROM tKeypadDisplayFields WHERE ScreenID = ? AND LineNumber = ?"), {id, line});
  cn.execute(QStringLiteral("UPDATE tKeypadDisplayFields SET LineNumber = LineNumber - 1 WHERE ScreenID = ? AND "
                            "LineNumber > ?"),
             {id, line});
  qint64 count = 0;
  // The row is found by its ScreenID, whatever row a copy or paste read last.
  if (std::optional<ScreenRow> row = model.screenRow(id)) {
    row->LineCount = std::max<qint64>(0, row->LineCount - 1);
    count = row->LineCount;
    model.updateScreenRow(*row);
  }
  model.MarkDataChanged();
  return count < line ? static_cast<int>(count) - 1 : line - 1;
}

void MoveLine(KeypadDisplayModel& model, qint32 id, int line, bool up) {
  const int other = up ? line - 1 : line + 1;
  db::Connection& cn = model.connection();
  // Through a line number no line has, so the two lines never mix.
  cn.execute(QStringLiteral("UPDATE tKeypadDisplayFields SET LineNumber = -1 WHERE ScreenID = ? AND LineNumber = ?"),
             {id, line});
  cn.execute(QStringLiteral("UPDATE tKeypadDisplayFields SET LineNumber = ? WHERE ScreenID = ? AND LineNumber = ?"),
             {line, id, other});
  cn.execute(QStringLiteral("UPDATE tKeypadDisplayFields SET LineNumber = ? WHERE ScreenID = ? AND LineNumber = -1"),
             {other, id});
  model.MarkDataChanged();
}

// The two fields of a line share kLineWidth, so setting one sets the other to the rest. `field`
// must be 1 or 2, as 3 - field names the partner; either may shrink to 0.
void SetFieldLength(KeypadDisplayModel& model, qint32 id, int line, int field, int n) {
  n = std::clamp(n, 0, kLineWidth);
  model.connection().execute(
      QStringLiteral("UPDATE tKeypadDisplayFields SET length = ? WHERE ScreenID = ? AND LineNumber = ? AND FieldNumber = ?"),
      {n, id, line, field});
  model.connection().execute(
      QStringLiteral("UPDATE tKeypadDisplayFields SET length = ? WHERE ScreenID = ? AND LineNumber = ? AND FieldNumber = ?"),
      {kLineWidth - n, id, line, 3 - field});
  model.MarkDataChanged();
}

// Scrolls a list of eight visible rows no further than needed. With top 2, row 9 is still in sight
// and the top stays; row 12 gives 12 - 7 = 5, and row 1 becomes the top itself.
int keptTopRow(int top, int selected) {
  if (selected < top) return selected;
  if (selected > top + 7) return selected - 7;
  return top;
}

}  // namespace keypad
