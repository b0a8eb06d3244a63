// ConfigDataStore: the members every view's metadata answers, and the
// default of every other member: the object does not support it (error 438).
#include "dictionary/config_data_store.h"
#include "db/recordset.h"
#include "dictionary/user_data_points.h"
#include "runtime/error.h"

namespace {
[[noreturn]] void unsupported() { throw rt::Error(rt::kObjectDoesNotSupport); }
}  // namespace

ConfigDataStore::ConfigDataStore() = default;
ConfigDataStore::~ConfigDataStore() = default;

qint16 ConfigDataStore::AppAddress() const { unsupported(); }
void ConfigDataStore::AppAddress(qint16) { unsupported(); }
qint16 ConfigDataStore::AppGroup() const { unsupported(); }
void ConfigDataStore::AppGroup(qint16) { unsupported(); }
qint16 ConfigDataStore::KivAddress() const { unsupported(); }
void ConfigDataStore::KivAddress(qint16) { unsupported(); }
qint16 ConfigDataStore::KivGroup() const { unsupported(); }
void ConfigDataStore::KivGroup(qint16) { unsupported(); }
qint32 ConfigDataStore::KivID() const { unsupported(); }
void ConfigDataStore::KivID(qint32) { unsupported(); }
ViewAccess* ConfigDataStore::mParentView() const { unsupported(); }
void ConfigDataStore::mParentView(ViewAccess*) { unsupported(); }

std::uint8_t ConfigDataStore::KivConfig(int) const { unsupported(); }
void ConfigDataStore::StoreKivConfig(std::span<const std::uint8_t>) { unsupported(); }
std::uint8_t ConfigDataStore::PointTypePosition(int) const { unsupported(); }
void ConfigDataStore::StorePointTypePosition(std::span<const std::uint8_t>) { unsupported(); }
const QMap<QString, QVariant>& ConfigDataStore::colParameters() const { unsupported(); }

qint16 ConfigDataStore::NumAlarms() const { unsupported(); }
void ConfigDataStore::NumAlarms(qint16) { unsupported(); }
qint16 ConfigDataStore::NumEvents() const { unsupported(); }
void ConfigDataStore::NumEvents(qint16) { unsupported(); }
qint16 ConfigDataStore::NumEvents_WM() const { unsupported(); }
void ConfigDataStore::NumEvents_WM(qint16) { unsupported(); }
qint16 ConfigDataStore::NumEvents_MC() const { unsupported(); }
void ConfigDataStore::NumEvents_MC(qint16) { unsupported(); }

QString ConfigDataStore::UserProgramName(int) const { unsupported(); }
QString ConfigDataStore::UserProgramVersion(int) const { unsupported(); }
QString ConfigDataStore::UserProgramDate(int) const { unsupported(); }
qint32 ConfigDataStore::UserProgramId(int) const { unsupported(); }
void ConfigDataStore::SetUserProgramId(int, qint32) { unsupported(); }
QString ConfigDataStore::UserProgramPointTypes(int) const { unsupported(); }
void ConfigDataStore::StoreUserProgramName(const QStringList&) { unsupported(); }
void ConfigDataStore::StoreUserProgramVersion(const QStringList&) { unsupported(); }
void ConfigDataStore::StoreUserProgramDate(const QStringList&) { unsupported(); }
void ConfigDataStore::StoreUserProgramId(const QList<qint32>&) { unsupported(); }

std::uint8_t ConfigDataStore::KivDisplayType(int) const { unsupported(); }
void ConfigDataStore::StoreKivDisplayType(const std::vector<std::uint8_t>&) { unsupported(); }
QString ConfigDataStore::KivDisplayName(int) const { unsupported(); }
void ConfigDataStore::StoreKivDisplayName(const QStringList&) { unsupported(); }
qint16 ConfigDataStore::KivDisplayPointType(int) const { unsupported(); }
void ConfigDataStore::StoreKivDisplayPointType(const std::vector<std::uint8_t>&) { unsupported(); }
qint16 ConfigDataStore::KivPointTypeType(int) const { unsupported(); }
void ConfigDataStore::StoreKivPointTypeType(const std::vector<std::uint8_t>&) { unsupported(); }
qint16 ConfigDataStore::KivPointTypePointType(int) const { unsupported(); }
void ConfigDataStore::StoreKivPointTypePointType(const std::vector<std::uint8_t>&) { unsupported(); }
QString ConfigDataStore::KivDisplayMenuDef(int) const { unsupported(); }
void ConfigDataStore::KivDisplayMenuDef(int, const QString&) { unsupported(); }
void ConfigDataStore::StoreKivDisplayMenuDef(const QStringList&) { unsupported(); }
QString ConfigDataStore::KivDisplayTreeDef(int) const { unsupported(); }
void ConfigDataStore::KivDisplayTreeDef(int, const QString&) { unsupported(); }
void ConfigDataStore::StoreKivDisplayTreeDef(const QStringList&) { unsupported(); }

bool ConfigDataStore::IsCachedDisplay(int) const { unsupported(); }
void ConfigDataStore::CachedDisplayAdd(int) { unsupported(); }
void ConfigDataStore::CachedDisplayRemove(int) { unsupported(); }
void ConfigDataStore::ClearCachedDisplays() { unsupported(); }

qint16 ConfigDataStore::RealKivAddress() const { unsupported(); }
void ConfigDataStore::RealKivAddress(qint16) { unsupported(); }
qint16 ConfigDataStore::RealKivGroup() const { unsupported(); }
void ConfigDataStore::RealKivGroup(qint16) { unsupported(); }
bool ConfigDataStore::InFirmwareUpdateMode() const { unsupported(); }
void ConfigDataStore::InFirmwareUpdateMode(bool) { unsupported(); }
qint16 ConfigDataStore::KivSeries() const { unsupported(); }
void ConfigDataStore::KivSeries(qint16) { unsupported(); }
QString ConfigDataStore::StationName() const { unsupported(); }
void ConfigDataStore::StationName(const QString&) { unsupported(); }
qint16 ConfigDataStore::KivCommPort() const { unsupported(); }
void ConfigDataStore::KivCommPort(qint16) { unsupported(); }
QString ConfigDataStore::KivPartNumber() const { unsupported(); }
void ConfigDataStore::KivPartNumber(const QString&) { unsupported(); }
bool ConfigDataStore::IsLongLogons() const { unsupported(); }
void ConfigDataStore::IsLongLogons(bool) { unsupported(); }
