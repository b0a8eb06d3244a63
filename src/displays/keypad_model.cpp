// The keypad display working model: the tree, its keys and counters, and the
// working tables of the scratch copy of display.mdb.
#include "displays/keypad_model.h"

#include <QFileInfo>
#include <algorithm>

#include "app/program_files.h"
#include "db/scratch.h"
#include "db/statement.h"
#include "dictionary/db_support.h"
#include "dictionary/tlp_text.h"
#include "dictionary/view_access.h"
#include "runtime/error.h"
#include "ui/interaction.h"

namespace keypad {

namespace {

struct KindInfo {
  QChar letter;
  NodeKind kind;
  const char* image;
};
constexpr KindInfo kKinds[] = {
    {u'M', NodeKind::Menu, "menu"},           {u'S', NodeKind::UserScreen, "screen"},
    {u'E', NodeKind::Events, "events"},       {u'A', NodeKind::Alarms, "alarms"},
    {u'V', NodeKind::ScreenSaver, "screensaver"}, {u'C', NodeKind::Calibration, "calibration"},
    {u'H', NodeKind::History, "history"},
};

const QString kScreenColumns = QStringLiteral(
    "ScreenID, ObjectType, title, OnOpenTLP, OnOpenValue, OnCloseTLP, OnCloseValue, PointTypes, LineCount, "
    "AccessControl");
const QString kFieldColumns = QStringLiteral(
    "ScreenID, LineNumber, FieldNumber, Type, length, Text, TLP, Justify, Access, LeadingText, TrailingText, "
    "DataPrecision, UseDefaultFormat, DataJustify, Xpos, Ypos, Format, Height, TextSize, ReservedU16, ReservedU32");

db::Values screenValues(const ScreenRow& r) {
  return {r.ScreenID,    r.ObjectType,   r.title,      r.OnOpenTLP, r.OnOpenValue,
          r.OnCloseTLP,  r.OnCloseValue, r.PointTypes, r.LineCount, r.AccessControl};
}

ScreenRow screenOf(const db::Statement& st) {
  ScreenRow r;
  r.ScreenID = st.column(0).toInt();
  r.ObjectType = st.column(1).toInt();
  r.title = st.column(2).text();
  r.OnOpenTLP = st.column(3).text();
  r.OnOpenValue = st.column(4).text();
  r.OnCloseTLP = st.column(5).text();
  r.OnCloseValue = st.column(6).text();
  r.PointTypes = st.column(7).text();
  r.LineCount = st.column(8).toLongLong();
  r.AccessControl = st.column(9).text();
  return r;
}

FieldRow fieldOf(const db::Statement& st) {
  FieldRow r;
  int c = 0;
  r.ScreenID = st.column(c++).toInt();
  r.LineNumber = st.column(c++).toLongLong();
  r.FieldNumber = st.column(c++).toInt();
  r.Type = st.column(c++).toInt();
  r.length = st.column(c++).toInt();
  r.Text = st.column(c++).text();
  r.TLP = st.column(c++).text();
  r.Justify = st.column(c++).toInt();
  r.Access = st.column(c++).toInt();
  r.LeadingText = st.column(c++).text();
  r.TrailingText = st.column(c++).text();
  r.DataPrecision = st.column(c++).toInt();
  r.UseDefaultFormat = st.column(c++).toInt();
  r.DataJustify = st.column(c++).toInt();
  r.Xpos = st.column(c++).toInt();
  r.Ypos = st.column(c++).toInt();
  r.Format = st.column(c++).text();
  r.Height = st.column(c++).toInt();
  r.TextSize = st.column(c++).toInt();
  r.ReservedU16 = st.column(c++).toLongLong();
  r.ReservedU32 = st.column(c++).toLongLong();
  return r;
}

QString placeholders(int n) {
  QStringList marks;
  for (int i = 0; i < n; ++i) marks << QStringLiteral("?");
  return marks.join(QLatin1Char(','));
}

}  // namespace

std::optional<NodeKind> kindOfLetter(QChar letter) {
  for (const KindInfo& k : kKinds)
    if (k.letter == letter) return k.kind;
  return std::nullopt;
}

QChar letterOf(NodeKind kind) {
  for (const KindInfo& k : kKinds)
    if (k.kind == kind) return k.letter;
  return u'S';
}

QString imageKeyOf(QChar letter) {
  for (const KindInfo& k : kKinds)
    if (k.letter == letter) return QString::fromLatin1(k.image);
  return QStringLiteral("screen");
}

KeypadDisplayModel::KeypadDisplayModel(ViewAccess* view) : view_(view) {
  // Each editor works on a copy of its own, so that two programs never edit
  // one set of working tables.
  const QString display = app::files().displayDbFile();
  if (display.isEmpty() || !QFileInfo::exists(display))
    throw rt::Error(rt::kFileNotFound, QStringLiteral("Could not find file 'display.mdb'."));
  scratch_ = db::createScratchDatabase(display);
  cn_.open(scratch_);
  ClearDatabaseAndTree();
}

KeypadDisplayModel::~KeypadDisplayModel() {
  cn_.close();
  db::removeScratchDatabase(scratch_);
}

void KeypadDisplayModel::ClearDatabaseAndTree() {
  try {
    cn_.execute(QStringLiteral("DELETE FROM tKeypadDisplayFields"));
    cn_.execute(QStringLiteral("DELETE FROM tKeypadDisplayScreens"));
  } catch (const rt::Error& e) {
    ui::reportError(QStringLiteral(":ClearDatabaseAndTree Error "), e, ui::Icon::Warning);
  }
  root_ = std::make_unique<Node>();
  root_->key = QStringLiteral("M0");
  root_->text = QStringLiteral("Main Menu");
  root_->image = QStringLiteral("menu");
  root_->expanded = true;
  selected_ = root_.get();
  mLastMenuNumber = mLastScreenID = mLastUserScreenNumber = 0;
  mEventsCount = mAlarmsCount = mScreenSaverCount = mCalibrationCount = mHistoryCount = 0;
  mDataChanged = false;
}

Node* KeypadDisplayModel::AddNodeToTree(const QString& key, const QString& path) {
  // The path read from its end: a "/" not escaped by a "\" ends a component;
  // component 0 is the node's own name, the highest the outermost one.
  QStringList components;
  QString current;
  for (qsizetype i = path.size() - 1; i >= 0; --i) {
    const QChar c = path.at(i);
    if (c != u'/') {
      current.prepend(c);
    } else if (i > 0 && path.at(i - 1) == u'\\') {
      current.prepend(u'/');
      --i;
    } else {
      components << current;
      current.clear();
    }
  }
  if (components.isEmpty()) return nullptr;
  Node* at = root_.get();
  for (qsizetype n = components.size() - 1; n >= 1; --n) {
    const auto found = std::find_if(at->children.begin(), at->children.end(),
                                    [&](const std::unique_ptr<Node>& child) { return child->text == components.at(n); });
    if (found != at->children.end()) at = found->get();
  }
  auto node = std::make_unique<Node>();
  node->key = key;
  node->text = components.at(0);
  node->image = imageKeyOf(key.isEmpty() ? QChar() : key.at(0));
  node->parent = at;
  at->children.push_back(std::move(node));
  return at->children.back().get();
}

QString KeypadDisplayModel::GetNodePath(const Node& node) {
  auto escaped = [](QString text) { return text.replace(QLatin1Char('/'), QStringLiteral("\\/")); };
  QString path = escaped(node.text);
  for (const Node* up = node.parent; up && up->parent; up = up->parent) path = escaped(up->text) + u'/' + path;
  return u'/' + path;
}

void KeypadDisplayModel::AddLine() {
  if (!selected_ || IsRootNode(selected_)) return;
  const qint32 id = keyNumber(selected_->key);
  std::optional<ScreenRow> screen = screenRow(id);
  if (!screen) throw rt::Error(rt::kInvalidArgument, QStringLiteral("The selected screen has no row."));
  const qint64 line = screen->LineCount + 1;
  FieldRow left;
  left.ScreenID = id;
  left.LineNumber = line;
  left.FieldNumber = 1;
  left.length = 10;
  left.Text = QStringLiteral("Field 1");
  left.Justify = 0;
  FieldRow right = left;
  right.FieldNumber = 2;
  right.length = 11;
  right.Text = QStringLiteral("Field 2");
  right.Justify = 2;
  addFieldRow(left);
  addFieldRow(right);
  screen->LineCount = line;
  updateScreenRow(*screen);
}

QString KeypadDisplayModel::FieldCaption(const FieldRow& row) const {
  if (row.TLP.isEmpty()) return row.Text.isEmpty() ? QStringLiteral("Undefined") : row.Text;
  if (row.Type == 0) return row.Text;
  if (row.Type == 3) return row.TLP;
  const TLPRecord tlp = FormFuncs::ParseTLP(view_, row.TLP);
  PointParameterNameRecord names;
  if (view_) names = DbSupport::PointTypeParameterName(*view_, tlp.PointType, tlp.Parameter);
  return row.Type == 1 ? names.ParameterName : names.ParameterAbbrev;
}

Node* KeypadDisplayModel::findNode(const QString& key) const {
  std::vector<Node*> open{root_.get()};
  while (!open.empty()) {
    Node* n = open.back();
    open.pop_back();
    if (n->key == key) return n;
    for (const auto& child : n->children) open.push_back(child.get());
  }
  return nullptr;
}

bool KeypadDisplayModel::IsMenuOrScreenNode(const Node& node) {
  return node.key.startsWith(u'M') || node.key.startsWith(u'S');
}

bool KeypadDisplayModel::SiblingNameExists(const Node& node, const QString& text) {
  if (!node.parent) return false;
  return std::any_of(node.parent->children.begin(), node.parent->children.end(),
                     [&](const std::unique_ptr<Node>& n) { return n.get() != &node && n->text == text; });
}

qint16 KeypadDisplayModel::GetSelectedScreenID() const {
  return selected_ ? static_cast<qint16>(keyNumber(selected_->key)) : 0;
}

qint32 KeypadDisplayModel::keyNumber(const QString& key) {
  bool ok = false;
  const int n = key.mid(1).toInt(&ok);
  return ok && n > 0 && n <= 32767 ? n : 0;
}

QString KeypadDisplayModel::nextMenuKey() { return u'M' + QString::number(++mLastMenuNumber); }

QString KeypadDisplayModel::nextScreenKey(NodeKind kind) {
  switch (kind) {
    case NodeKind::UserScreen: ++mLastUserScreenNumber; break;
    case NodeKind::Events: ++mEventsCount; break;
    case NodeKind::Alarms: ++mAlarmsCount; break;
    case NodeKind::ScreenSaver: ++mScreenSaverCount; break;
    case NodeKind::Calibration: ++mCalibrationCount; break;
    case NodeKind::History: ++mHistoryCount; break;
    case NodeKind::Menu: return nextMenuKey();
  }
  // The editing commands read a key's number back as a 16-bit number.
  if (mLastScreenID >= 32767) throw rt::Error(rt::kOverflow, QStringLiteral("The display holds too many screens."));
  return letterOf(kind) + QString::number(++mLastScreenID);
}

void KeypadDisplayModel::addScreenRow(const ScreenRow& row) {
  cn_.execute(QStringLiteral("INSERT INTO tKeypadDisplayScreens (") + kScreenColumns + QStringLiteral(") VALUES (") +
                  placeholders(10) + u')',
              screenValues(row));
}

std::optional<ScreenRow> KeypadDisplayModel::screenRow(qint32 screenId) const {
  db::Statement st(cn_, QStringLiteral("SELECT ") + kScreenColumns +
                            QStringLiteral(" FROM tKeypadDisplayScreens WHERE ScreenID = ?"));
  st.bind({screenId});
  if (!st.step()) return std::nullopt;
  return screenOf(st);
}

void KeypadDisplayModel::updateScreenRow(const ScreenRow& row) {
  db::Values values = screenValues(row);
  values.push_back(row.ScreenID);
  cn_.execute(QStringLiteral("UPDATE tKeypadDisplayScreens SET ScreenID = ?, ObjectType = ?, title = ?, OnOpenTLP = ?, "
                             "OnOpenValue = ?, OnCloseTLP = ?, OnCloseValue = ?, PointTypes = ?, LineCount = ?, "
                             "AccessControl = ? WHERE ScreenID = ?"),
              values);
}

void KeypadDisplayModel::setAccessControl(qint32 screenId, const QString& text) {
  cn_.execute(QStringLiteral("UPDATE tKeypadDisplayScreens SET AccessControl = ? WHERE ScreenID = ?"), {text, screenId});
  MarkDataChanged();
}

void KeypadDisplayModel::addFieldRow(const FieldRow& r) {
  cn_.execute(QStringLiteral("INSERT INTO tKeypadDisplayFields (") + kFieldColumns + QStringLiteral(") VALUES (") +
                  placeholders(21) + u')',
              {r.ScreenID, r.LineNumber, r.FieldNumber, r.Type, r.length, r.Text, r.TLP, r.Justify, r.Access,
               r.LeadingText, r.TrailingText, r.DataPrecision, r.UseDefaultFormat, r.DataJustify, r.Xpos, r.Ypos,
               r.Format, r.Height, r.TextSize, r.ReservedU16, r.ReservedU32});
}

std::vector<FieldRow> KeypadDisplayModel::fieldRows(qint32 screenId) const {
  db::Statement st(cn_, QStringLiteral("SELECT ") + kFieldColumns +
                            QStringLiteral(" FROM tKeypadDisplayFields WHERE ScreenID = ? "
                                           "ORDER BY LineNumber, FieldNumber"));
  st.bind({screenId});
  std::vector<FieldRow> rows;
  while (st.step()) rows.push_back(fieldOf(st));
  return rows;
}

}  // namespace keypad
