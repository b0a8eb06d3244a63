// The lists of the network TLP picker, free of the dialog: from a remote
// device's own view (its dictionary, its numbers of points and point
// numbering) and the point tags the network window keeps for it, the point
// types the device has, the logical numbers of one point type with their
// tags, the parameters of one point type, a parameter's access and data
// type, and the TLP text of a choice. Each entry carries the number the
// picker keeps for it (the point type, the device's own point number, the
// parameter number).
#pragma once

#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <vector>

class ViewAccess;
namespace db {
class Recordset;
}

namespace rtunet {

struct TlpListEntry {
  QString text;
  int itemData = 0;
  bool operator==(const TlpListEntry&) const = default;
};
using TlpListEntries = std::vector<TlpListEntry>;

// The tags of `count` points of `pointType`: tags[1 .. count] (tags[0] is
// unused); false when they could not be had.
using PointTagReader = std::function<bool(qint16 pointType, qint16 count, QStringList& tags)>;

class NetworkTlpLists {
 public:
  // The list numbers the picker knows: -5 the numeric parameters only,
  // -1 every point type and parameter ("Show All").
  static constexpr qint16 kNumericList = -5;
  static constexpr qint16 kShowAllList = -1;

  NetworkTlpLists(ViewAccess* remoteView, PointTagReader tags);
  ~NetworkTlpLists();
  NetworkTlpLists(const NetworkTlpLists&) = delete;
  NetworkTlpLists& operator=(const NetworkTlpLists&) = delete;

  ViewAccess* view() const { return view_; }
  // The filter in force (mListNumber).
  qint16 listNumber() const { return listNumber_; }
  void setListNumber(qint16 n) { listNumber_ = n; }
  // Read-only parameters are left out unless every parameter is shown.
  void setHideReadOnly(bool on) { hideReadOnly_ = on; }
  void setShowAll(bool on) { showAll_ = on; }

  // The remote view's dictionary filtered for the list number; false (said)
  // when it could not be had, and the lists then stay as they are.
  bool GetParameterList();
  // "Undefined" (-1), then each point type of the filtered dictionary that
  // the device has points of (its count asked once), and the point type
  // `current` when it is above 0 and was not among them.
  TlpListEntries BuildPointTypeList(qint16 current);
  // The points of a point type, "ABBR 1 - Tag", each with the device's own
  // point number; empty when the device has none or their tags cannot be had.
  TlpListEntries BuildLogicalList(qint16 pointType);
  // The parameters of a point type the device has points of: from the
  // filtered dictionary, or the whole one when the filter leaves none of
  // the point type; none with an empty or "NOSHOW" abbreviation, and none
  // read-only where those are hidden.
  TlpListEntries BuildParameterList(qint16 pointType);
  // The access (lower case) and data type ("AC" with its length) of a
  // parameter; both empty when the dictionary lacks it.
  void GetParmameterInfo(qint16 pointType, qint16 parameter, QString& dataType, QString& access);
  // The TLP text of a choice: "Undefined" for the "Undefined" entry or an
  // empty logical list; else "T, L, P", in names when the program shows TLPs so.
  QString GetTlpText(qint16 pointType, qint16 logical, qint16 parameter, bool logicalListEmpty, bool fst) const;

  // A description up to its first carriage return, else its first en dash,
  // else its first " (".
  static QString ShortName(const QString& text);

 private:
  qint16 numPoints(qint16 pointType) const;

  ViewAccess* view_;
  PointTagReader tags_;
  qint16 listNumber_ = kNumericList;
  bool hideReadOnly_ = false;
  bool showAll_ = false;
  std::shared_ptr<db::Recordset> rows_;
};

}  // namespace rtunet
