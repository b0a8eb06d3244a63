// frmRtuNetwork: the user programs of the network's devices. For a device
// whose view is made from what was read of it, the window reads the names,
// versions and dates of the programs in use and which program owns each
// user point type (the Marlix 237 by where the point type's definition lies
// in its memory; every other type in one request), takes the point types'
// definitions from the user program database, and keeps programs and point
// types in the network file (point types 94 and 21 under the device's
// number), from which a view made while the layout is built takes them.
#include "rtunet/frm_rtu_network.h"
#include "formkit/failure_sentence.h"
#include "formkit/dictionary_rows.h"

#include "db/transaction.h"
#include "device/device_opcodes.h"
#include "device/kiv_user_program_db.h"
#include "device/user_point_definition.h"
#include "dictionary/config_data_store.h"
#include "dictionary/config_source.h"
#include "dictionary/db_support.h"
#include "dictionary/feature_support.h"
#include "dictionary/point_type_numbers.h"
#include "dictionary/user_data_points.h"
#include "dictionary/user_display_tables.h"
#include "dictionary/user_programs.h"
#include "dictionary/view_access.h"
#include "link/status_line.h"
#include "rtunet/rtu_net_config_file.h"
#include "runtime/error.h"
#include "ui/interaction.h"
#include "views/config_file_tables.h"
#include "views/views.h"
#include "runtime/line_break.h"

#include <QList>
#include <cmath>
#include <map>
#include <set>

namespace {

// Used in two places with different numbering: requests to a 237 count points from template index
// + 1, while rows in the network file use the point type itself as the point number.
constexpr qint16 kTemplatePointType = 21;
constexpr qint16 kAddressParameter = 1;
constexpr std::uint8_t kKindPointTypeInfo = 11;
// The owners asked for: point types 60 to 255.
constexpr int kFirstOwnedPointType = 60;
// 60 + 196 = 256, so the range ends exactly at point type 255. The constant is both the count sent
// in the request and the largest count accepted from the reply.
constexpr int kOwnedPointTypes = 196;
// Its inner reply: kind, first point type, the count, one owner a point type.
constexpr int kInfoCount = 2;
// Bytes 0 to 2 are the kind, the first point type and the count, so the owner of point type 60 + i
// is at byte 3 + i.
constexpr int kInfoOwners = 3;
// The file's rows of a program slot, and of a user point type.
constexpr int kProgramParameters[] = {0, 1, 2, 6};
constexpr int kInUseParameter = 6;

void warn(const QString& text) { ui::msgBox(text, ui::Buttons::OK, ui::Icon::Warning); }

void refreshDictionary(ConfigDataStore& data) { FormFuncs::reloadDictionaryRows(data); }

// The user program table of the view's metadata replaced as a whole.
void storePrograms(ConfigDataStore& data, const QStringList& names, const QStringList& versions,
                   const QStringList& dates) {
  // The callers gather names, versions and dates but no ids, so each slot gets id 0. All four
  // lists have one entry per slot.
  QList<qint32> ids(names.size(), 0);
  UserProgramTable& table = supported(data.as<UserProgramTable>());
  table.StoreUserProgramId(ids);
  supported(data.as<UserProgramNames>()).StoreUserProgramName(names);
  table.StoreUserProgramVersion(versions);
  table.StoreUserProgramDate(dates);
}

}  // namespace

// Entry point for one device. While the layout is being built the tables come from the network
// file; otherwise they are read from the device and then written to that file. Device numbers
// below 2 and an offline network are left alone.
void frmRtuNetwork::learnUserPrograms(qint16 device) {
  if (device < 2 || !state_.mOnline) return;
  ui::FormRef<frmRtuNetwork> self(this);
  ViewAccess* view = CRemoteView(device);
  if (!self || !view) return;
  // The current device's view carries its user data points; a view made
  // again for the current device starts with a set of its own.
  if (ConfigDataStore* data = view->ConfigData(); data && !data->UserDataPoints())
    data->setUserDataPoints(std::make_shared<clsUserDataPoints>());
  if (state_.mBuildingLayout) {
    UserProgramParametersGetFromNcf(device);
    return;
  }
  // The order matters: a failed or empty read stops the chain before the save, so it cannot
  // overwrite the rows already in the file. The window is tested after each step because it may
  // have closed meanwhile, and MarkDesignChanged needs it.
  if (UserProgramParametersGet(device) && self && UserProgramParametersSave(device) && self) MarkDesignChanged();
}

// Fills the view's metadata from the device: first the programs, then the owner of each user point
// type, then the definitions from the database. Returns false when the device lists no user point
// types or no programs, and the caller then saves nothing.
bool frmRtuNetwork::UserProgramParametersGet(qint16 device) {
  ui::FormRef<frmRtuNetwork> self(this);
  // One owner byte per point type, indexed by the point type. 255 is the starting value, so it
  // remains for each type that no read assigns an owner to.
  std::vector<std::uint8_t> table(256, 255);
  try {
    const std::vector<qint16> userTypes = UserPointTypeList(device);
    if (!self || userTypes.empty()) return false;
    const std::vector<qint16> programs = UserProgramList(device);
    if (!self || programs.empty()) return false;
    // Must come before the owner read: the 237 branch looks up the program names this call has
    // just stored, to decide whether a slot has an owner.
    if (!UserProgramParametersRead(device, programs) || !self) return false;
    bool ownersRead = false;
    // A separate try, so that an error while reading owners does not discard the programs already
    // read. ownersRead then stays false and setOwnersKnown passes that on.
    try {
      if (reportedKivType(device) == 10)
        ownersRead = UserPointTypeTypeRead_237(device, userTypes, table);
      else
        ownersRead = PointTypeInfoRead(device, table);
    } catch (const rt::Error& e) {
      // The table goes on as far as it was filled.
      if (self) ui::reportError(Name() + QStringLiteral(":UserProgramParametersGet Error "), e, ui::Icon::Warning);
    }
    if (!self) return false;
    setOwnersKnown(device, ownersRead);
    // The view is looked up again after the device reads instead of keeping an earlier pointer
    // across them.
    ViewAccess* view = CRemoteView(device);
    ConfigDataStore* data = view ? view->ConfigData() : nullptr;
    ConfigSource* config = view ? view->Config() : nullptr;
    if (!data || !config) return false;
    supported(data->as<UserDisplayTables>()).StoreKivPointTypeType(table);
    // A database failure is shown to the user but does not fail the method: the programs and
    // owners are already stored, and the caller may still save them.
    if (const std::optional<rt::Failure> failure = UserProgramDbSupport::UserProgramDbDataGet(*config))
      FormFuncs::tellFailure(&*failure);
    refreshDictionary(*data);
    KivReadWriteSupport::UpdateStatusBar(QString());
    return true;
  } catch (const rt::Error& e) {
    if (self) ui::reportError(Name() + QStringLiteral(":UserProgramParametersGet Error "), e, ui::Icon::Warning);
    return false;
  }
}

// Reads name, version and date (parameters 0, 1 and 2) of the given slots. Slots count from 0
// here, while the device's point numbers count from 1. Nothing is stored unless the whole request
// succeeds.
bool frmRtuNetwork::UserProgramParametersRead(qint16 device, const std::vector<qint16>& programs) {
  ui::FormRef<frmRtuNetwork> self(this);
  const QString status = QStringLiteral("Reading User Program parameters from device ") + QString::number(device);
  ViewAccess* view = CRemoteView(device);
  ConfigSource* config = view ? view->Config() : nullptr;
  if (!config) return false;
  // Clamped at 0 because the count becomes the length of the three lists.
  const int n = std::max<int>(0, config->NumPoints(pointtype::kUserProgram));
  QStringList names(n), versions(n), dates(n);
  std::vector<qint16> listed;
  for (qint16 slot : programs)
    if (slot >= 0 && slot < n) listed.push_back(slot);
  const std::size_t k = listed.size();
  // Every parameter of every listed program in one read.
  ParameterList list(3 * k);
  // The list is laid out by parameter, then by program. With slots 0 and 4, k is 2: entries 0 and
  // 1 ask for the names of points 1 and 5, entries 2 and 3 for their versions, entries 4 and 5 for
  // their dates.
  for (std::size_t i = 0; i < k; ++i)
    for (std::size_t p = 0; p < 3; ++p)
      list[p * k + i].key = {pointtype::kUserProgram, static_cast<qint16>(listed[i] + 1), static_cast<qint16>(p)};
  KivReadWriteSupport::UpdateStatusBar(status);
  if (rtunet::RtuGetParameterValues(route(), accessTo(device), list, status) != 0) {
    if (self) warn(QStringLiteral("Read User Program Configuration FAILED."));
    return false;
  }
  if (!self) return false;
  KivReadWriteSupport::UpdateStatusBar(status);
  // Unpacks with the same p * k + i layout as the request, so the two loops must change together.
  // Slots that were not listed keep empty texts, and an empty name later counts as not in use.
  for (std::size_t i = 0; i < k; ++i) {
    const int slot = listed[i];
    names[slot] = list[i].value.toText(nullptr).trimmed();
    versions[slot] = list[k + i].value.toText(nullptr).trimmed();
    dates[slot] = list[2 * k + i].value.toText(nullptr).trimmed();
  }
  view = CRemoteView(device);
  ConfigDataStore* data = view ? view->ConfigData() : nullptr;
  if (!data) return false;
  storePrograms(*data, names, versions, dates);
  return true;
}

// Asks for the address of each point type's definition and derives the owner from the slot whose
// memory window holds it. It reports its own errors and returns false, leaving in the table the
// owners set up to that point.
bool frmRtuNetwork::UserPointTypeTypeRead_237(qint16 device, const std::vector<qint16>& userPointTypes,
                                              std::vector<std::uint8_t>& table) {
  ui::FormRef<frmRtuNetwork> self(this);
  try {
    if (table.size() < 256) table.resize(256, 255);
    ViewAccess* view = CRemoteView(device);
    ConfigSource* config = view ? view->Config() : nullptr;
    if (!config) return false;
    // Limited to the slots that have an address window, even if the device is configured with
    // more.
    const int slotCount = std::min<int>(config->NumPoints(pointtype::kUserProgram), userpoints::kAddressWindowSlots);
    ParameterList list;
    for (qint16 pt : userPointTypes) {
      const int logical = userpoints::templateIndexOf(pt) + 1;
      if (logical < 1 || logical > 255) continue;
      list.push_back({{kTemplatePointType, static_cast<qint16>(logical), kAddressParameter}, {}});
    }
    // With no definition to ask about, the read counts as successful and the table keeps its 255s.
    if (list.empty()) return true;
    if (rtunet::RtuGetParameterValues(route(), accessTo(device), list, QString()) != 0) return false;
    if (!self) return false;
    view = CRemoteView(device);
    ConfigDataStore* data = view ? view->ConfigData() : nullptr;
    if (!data) return false;
    const UserProgramNames& names = supported(data->as<UserProgramNames>());
    for (const ParameterEntry& row : list) {
      const int pt = userpoints::pointTypeOfTemplatePoint(row.key.PointNumber);
      if (pt < 0 || pt > 255)
        throw rt::Error(rt::kSubscriptOutOfRange, QStringLiteral("Point %1 of point type 21 names no point type.")
                                                      .arg(row.key.PointNumber));
      // Checked before the cast, since converting a NaN or an out-of-range double to an integer is
      // undefined in C++. The upper limit is 2^32 - 1, the largest 32-bit address.
      const double value = leadingNumberOf(row.value);
      if (!std::isfinite(value) || value < 0 || value > 4294967295.0) continue;
      const std::optional<int> slot = userpoints::programSlotOfAddress_237(static_cast<qint64>(value), slotCount);
      if (!slot) continue;
      // The owner depends on whether the slot has a name as well as on its number, which is why
      // the names must already be in the view's store.
      const int owner = userpoints::addressOwner_237(*slot, !names.UserProgramName(*slot).isEmpty());
      // A definition in slot 0's window while slot 0 has no name has no owner to give.
      if (owner < 0)
        throw rt::Error(rt::kSubscriptOutOfRange,
                        QStringLiteral("Point type %1 lies in the memory of program slot 0, which holds no named program.")
                            .arg(pt));
      table[static_cast<std::size_t>(pt)] = static_cast<std::uint8_t>(owner);
    }
    return true;
  } catch (const rt::Error& e) {
    if (self) ui::reportError(Name() + QStringLiteral(":UserPointTypeTypeRead_237 Error "), e, ui::Icon::Warning);
    return false;
  }
}

// Gets all owners with one message. A failed send is reported here and returns false; a malformed
// reply throws, and UserProgramParametersGet catches it.
bool frmRtuNetwork::PointTypeInfoRead(qint16 device, std::vector<std::uint8_t>& table) {
  if (table.size() < 256) table.resize(256, 255);
  QByteArray request;
  request.append(static_cast<char>(kKindPointTypeInfo));
  request.append(static_cast<char>(kFirstOwnedPointType));
  request.append(static_cast<char>(kOwnedPointTypes));
  QByteArray reply;
  ui::FormRef<frmRtuNetwork> self(this);
  if (RtuSendMessage(accessTo(device), opcode::kUserData, request, reply) != 0) {
    if (self) warn(QStringLiteral("Read point type info from device FAILED."));
    return false;
  }
  if (reply.size() <= kInfoCount) throw rt::Error(rt::kSubscriptOutOfRange, QStringLiteral("The point type info is cut short."));
  // The cast to unsigned comes first because char may be signed: a count of 196 would otherwise
  // become -60 and pass both checks below.
  const int count = static_cast<std::uint8_t>(reply[kInfoCount]);
  // The count is checked before it drives the copy: past point type 255, or
  // past the reply, it is not what was asked for.
  if (count > kOwnedPointTypes)
    throw rt::Error(rt::kSubscriptOutOfRange,
                    QStringLiteral("The point type info names %1 point types from 60; 255 is the last.").arg(count));
  // A full reply of 196 owners needs at least 199 bytes.
  if (kInfoOwners + count > reply.size())
    throw rt::Error(rt::kSubscriptOutOfRange, QStringLiteral("The point type info is cut short."));
  // A count below 196 is accepted; the point types after the last one named keep 255.
  for (int i = 0; i < count; ++i)
    table[static_cast<std::size_t>(kFirstOwnedPointType + i)] = static_cast<std::uint8_t>(reply[kInfoOwners + i]);
  return true;
}

// Writes four rows for every slot, including unnamed ones, so a program that has gone from the
// device has its old name, version and date blanked in the file.
bool frmRtuNetwork::UserProgramParametersSave(qint16 device) {
  try {
    if (!netConfig_) return false;
    ViewAccess* view = CRemoteView(device);
    ConfigSource* config = view ? view->Config() : nullptr;
    ConfigDataStore* data = view ? view->ConfigData() : nullptr;
    if (!config || !data) return false;
    const int n = config->NumPoints(pointtype::kUserProgram);
    const UserProgramNames& names = supported(data->as<UserProgramNames>());
    const UserProgramTable& programs = supported(data->as<UserProgramTable>());
    db::Connection& cn = netConfig_->connection();
    ConfigFileTables tables(cn);
    // Taken before any write, so that a row this save creates can be told from one it merely
    // overwrites.
    std::set<std::pair<int, int>> held;
    for (const ConfigFileTables::HeaderValue& v : tables.valuesUnder(device, pointtype::kUserProgram))
      held.insert({v.pointNumber, v.parameter});
    bool added = false;
    db::Transaction transaction(cn);
    for (int s = 0; s < n; ++s) {
      const QString name = names.UserProgramName(s);
      for (int p : kProgramParameters) {
        // Parameter 6 is derived, not read: 1 for a slot with a name, 0 for one without.
        const QString value = p == 0   ? name
                              : p == 1 ? programs.UserProgramVersion(s)
                              : p == 2 ? programs.UserProgramDate(s)
                                       : QString::number(name.isEmpty() ? 0 : 1);
        if (!held.count({s, p})) added = true;
        // The file's point number is the slot itself, counted from 0, unlike the device's slot +
        // 1. UserProgramParametersGetFromNcf relies on this.
        tables.putValueUnder(device, pointtype::kUserProgram, s, p, value);
      }
    }
    transaction.commit();
    if (added) MarkDesignChanged();
    return true;
  } catch (const rt::Error& e) {
    ui::reportError(Name() + QStringLiteral(":UserProgramParametersSave Error "), e, ui::Icon::Warning);
    return false;
  }
}

// The counterpart of UserProgramParametersSave: rebuilds the program table from the file without
// asking the device. A slot with no rows gets empty texts.
void frmRtuNetwork::UserProgramParametersGetFromNcf(qint16 device) {
  ui::FormRef<frmRtuNetwork> self(this);
  try {
    ViewAccess* view = CRemoteView(device);
    ConfigSource* config = view ? view->Config() : nullptr;
    ConfigDataStore* data = view ? view->ConfigData() : nullptr;
    if (!config || !data || !netConfig_) return;
    const int n = std::max<int>(0, config->NumPoints(pointtype::kUserProgram));
    QStringList names(n), versions(n), dates(n);
    QStringList skipped;
    ConfigFileTables tables(netConfig_->connection());
    for (const ConfigFileTables::HeaderValue& row : tables.valuesUnder(device, pointtype::kUserProgram)) {
      if (row.parameter != 0 && row.parameter != 1 && row.parameter != 2) continue;  // the in-use mark is not read back
      // Rows beyond the device's slots would index outside the lists. They are collected and shown
      // in one message after the loop.
      if (row.pointNumber < 0 || row.pointNumber >= n) {
        skipped << QStringLiteral("Point Number %1, Parameter %2").arg(row.pointNumber).arg(row.parameter);
        continue;
      }
      QStringList& column = row.parameter == 0 ? names : row.parameter == 1 ? versions : dates;
      column[row.pointNumber] = row.value.text();
    }
    if (!skipped.isEmpty())
      ui::msgBox(Name() + QStringLiteral(":UserProgramParametersGetFromNcf: device ") + QString::number(device) +
                     QStringLiteral(" has no such program slot; these rows of the network file were skipped:\r\n") +
                     skipped.join(rt::kCrLf),
                 ui::Buttons::OK, ui::Icon::Warning);
    // With no program slots, the table in the store is left as it is.
    if (n > 0) storePrograms(*data, names, versions, dates);
    UserPointTypeGetFromNcf(device);
    if (!self) return;
    view = CRemoteView(device);
    config = view ? view->Config() : nullptr;
    data = view ? view->ConfigData() : nullptr;
    if (!config || !data) return;
    if (const std::optional<rt::Failure> failure = UserProgramDbSupport::UserProgramDbDataGet(*config))
      FormFuncs::tellFailure(&*failure);
    refreshDictionary(*data);
  } catch (const rt::Error& e) {
    if (self) ui::reportError(Name() + QStringLiteral(":UserProgramParametersGetFromNcf Error "), e, ui::Icon::Warning);
  }
}

// Keeps the view's user point types in the file, four rows each. A device without a view, a data
// store or user data points has nothing to save, and that is not an error.
bool frmRtuNetwork::UserPointTypeSave(qint16 device) {
  try {
    if (device < 1 || device >= static_cast<int>(state_.mRemoteViews.size()) || !netConfig_) return true;
    const std::shared_ptr<clsView>& view = state_.mRemoteViews[static_cast<std::size_t>(device)];
    ConfigDataStore* data = view ? view->ConfigData() : nullptr;
    clsUserDataPoints* points = data ? data->UserDataPoints() : nullptr;
    if (!points) return true;
    db::Connection& cn = netConfig_->connection();
    ConfigFileTables tables(cn);
    // Holds the texts as well as the keys, because here, unlike in UserProgramParametersSave, rows
    // that already hold the same text are not written again.
    std::map<std::pair<int, int>, QString> held;
    for (const ConfigFileTables::HeaderValue& v : tables.valuesUnder(device, kTemplatePointType))
      held[{v.pointNumber, v.parameter}] = v.value.text();
    db::Transaction transaction(cn);
    for (const auto& p : *points) {
      if (!p || p->PointType < 0 || p->PointType > 255) continue;
      // The position in the array is the parameter number, so the order must not change. Parameter
      // 1, the definition's address in a 237, is stored as 0.
      const QString values[] = {p->Description, QStringLiteral("0"), QString::number(p->NumberOfParameters),
                                QString::number(p->PointTypeType)};
      for (int k = 0; k < 4; ++k) {
        const auto it = held.find({p->PointType, k});
        // A missing row is written even when its value is empty; only a row that exists with equal
        // text is passed over.
        if (it != held.end() && it->second == values[k]) continue;
        tables.putValueUnder(device, kTemplatePointType, p->PointType, k, values[k]);
      }
    }
    transaction.commit();
  } catch (const rt::Error& e) {
    ui::reportError(Name() + QStringLiteral(":UserPointTypeSave Error "), e, ui::Icon::Warning);
  }
  return true;
}
