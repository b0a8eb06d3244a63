// The keypad display working model: the tree of menus and screens that a
// flagship device's keypad display shows, and the two working tables that
// hold each screen's properties and the fields of its lines. The tables live
// in a private scratch copy of display.mdb that this model alone uses; a
// display leaves the model only as an image (keypad_image.h).
#pragma once

#include <QString>
#include <QStringList>
#include <memory>
#include <optional>
#include <vector>

#include "db/connection.h"

class ViewAccess;

namespace keypad {

// The kinds of node, by the letter that begins a node's key. The number is
// the screen's ObjectType and the image's object type (a menu is 0).
enum class NodeKind { Menu = 0, UserScreen = 1, Events = 2, Alarms = 3, ScreenSaver = 4, Calibration = 5, History = 6 };

// The kind of a key letter; none for a letter outside the kinds.
std::optional<NodeKind> kindOfLetter(QChar letter);
QChar letterOf(NodeKind kind);
// The image key of the tree's picture of a kind ("menu", "screen", ...); a
// key letter outside the kinds gets "screen".
QString imageKeyOf(QChar letter);

struct Node {
  QString key;
  QString text;
  QString image;
  bool expanded = false;
  Node* parent = nullptr;
  std::vector<std::unique_ptr<Node>> children;
};

// One row of tKeypadDisplayScreens.
struct ScreenRow {
  qint32 ScreenID = 0;
  qint32 ObjectType = 0;
  QString title;
  QString OnOpenTLP, OnOpenValue, OnCloseTLP, OnCloseValue;
  QString PointTypes;
  qint64 LineCount = 0;
  QString AccessControl;
};

// One row of tKeypadDisplayFields.
struct FieldRow {
  qint32 ScreenID = 0;
  qint64 LineNumber = 0;
  qint32 FieldNumber = 0;
  qint32 Type = 0;
  qint32 length = 0;
  QString Text;
  QString TLP;
  qint32 Justify = 0;
  qint32 Access = 0;
  QString LeadingText, TrailingText;
  qint32 DataPrecision = 0;
  qint32 UseDefaultFormat = 0;
  qint32 DataJustify = 0;
  qint32 Xpos = 0, Ypos = 0;
  QString Format;
  qint32 Height = 0, TextSize = 0;
  qint64 ReservedU16 = 0, ReservedU32 = 0;
};

class KeypadDisplayModel {
 public:
  // The model of the editor working on `view` (its dictionary names the
  // fields' parameters); the working tables are a scratch copy of the
  // program's display.mdb. Starts cleared: the root alone.
  explicit KeypadDisplayModel(ViewAccess* view);
  ~KeypadDisplayModel();
  Q_DISABLE_COPY(KeypadDisplayModel)

  ViewAccess* view() const { return view_; }

  // Empties both tables and the tree, makes the root ("M0", "Main Menu",
  // expanded) and sets every counter back to 0.
  void ClearDatabaseAndTree();
  // Adds a node read from an image: `key` made from the counters, `path` as
  // the image holds it ("/" before each component, "\/" for a "/" inside
  // one). Null, after the standard report, when the path names no node.
  Node* AddNodeToTree(const QString& key, const QString& path);
  // A node's path as an image holds it; the root's text is never part of it.
  static QString GetNodePath(const Node& node);

  // Appends a line of two default fields (10 and 11 characters) to the
  // selected screen and counts it in the screen's row.
  void AddLine();
  // The display text of a field row: by its Type the parameter's name,
  // abbreviation or TLP text, else its own text; "Undefined" when both are empty.
  QString FieldCaption(const FieldRow& row) const;

  // --- the tree --------------------------------------------------------------
  Node& root() { return *root_; }
  const Node& root() const { return *root_; }
  Node* selected() const { return selected_; }
  void select(Node* node) { selected_ = node; }
  Node* findNode(const QString& key) const;
  bool IsRootNode(const Node* node) const { return node == root_.get(); }
  static bool IsMenuOrScreenNode(const Node& node);
  static bool SiblingNameExists(const Node& node, const QString& text);
  // The selected node's key number as a 16-bit number (0 without a selection).
  qint16 GetSelectedScreenID() const;
  // The key number of a node ("S12" gives 12); 0 for the root and for a bad key.
  static qint32 keyNumber(const QString& key);

  // --- keys: counters that only a clear sets back --------------------------
  QString nextMenuKey();                   // raises mLastMenuNumber
  QString nextScreenKey(NodeKind kind);    // raises mLastScreenID and the kind's count
  qint32 mLastMenuNumber = 0;
  qint32 mLastScreenID = 0;
  qint32 mLastUserScreenNumber = 0;
  qint32 mEventsCount = 0, mAlarmsCount = 0, mScreenSaverCount = 0, mCalibrationCount = 0, mHistoryCount = 0;

  bool mLoading = false;
  bool mDataChanged = false;
  void MarkDataChanged() {
    if (!mLoading) mDataChanged = true;
  }

  // --- the working tables (rows found by ScreenID, bound as a parameter) ----
  void addScreenRow(const ScreenRow& row);
  std::optional<ScreenRow> screenRow(qint32 screenId) const;
  void updateScreenRow(const ScreenRow& row);
  void setAccessControl(qint32 screenId, const QString& text);
  void addFieldRow(const FieldRow& row);
  // The fields of a screen in LineNumber, FieldNumber order.
  std::vector<FieldRow> fieldRows(qint32 screenId) const;
  db::Connection& connection() { return cn_; }

 private:
  ViewAccess* view_;
  QString scratch_;
  db::Connection cn_;
  std::unique_ptr<Node> root_;
  Node* selected_ = nullptr;
};

}  // namespace keypad
