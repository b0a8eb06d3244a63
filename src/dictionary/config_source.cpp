// ConfigSource: every member a class does not answer fails with error 438;
// the display read with a progress bar falls back on the plain read.
#include "dictionary/config_source.h"
#include "runtime/error.h"
#include "ui/controls.h"

namespace {
[[noreturn]] void unsupported() { throw rt::Error(rt::kObjectDoesNotSupport); }
}  // namespace

qint16 ConfigSource::GetParameterValues(TLP_List&) { unsupported(); }
qint16 ConfigSource::SetParameterValues(TLP_List&) { unsupported(); }
std::optional<PointValues> ConfigSource::GetPointData(qint16, qint16, bool) { unsupported(); }
qint16 ConfigSource::NumPoints(qint16, bool) { unsupported(); }
qint16 ConfigSource::IoPointNumber(qint16, qint16) { unsupported(); }
qint16 ConfigSource::LogicalPointNumber(qint16, qint16) { unsupported(); }
QString ConfigSource::PhysicalLocation(qint16, qint16, qint16) { unsupported(); }
std::shared_ptr<ConfigDataStore> ConfigSource::ConfigData() const { unsupported(); }
void ConfigSource::ConfigData(std::shared_ptr<ConfigDataStore>) { unsupported(); }
qint16 ConfigSource::GetFstVersionInfo(ViewAccess*, qint16, QString&, QString&) { unsupported(); }
void ConfigSource::UpdateSegmentNumPoints(const std::vector<qint16>&) { unsupported(); }
bool ConfigSource::ReadKivDisplay_960(qint16, QByteArray&) { unsupported(); }
bool ConfigSource::ReadKivKeypadDisplay_960(QByteArray&) { unsupported(); }
bool ConfigSource::WriteKivKeypadDisplay_960(const QByteArray&) { unsupported(); }
qint16 ConfigSource::Logical84to85(qint16) { unsupported(); }
qint16 ConfigSource::Logical85to84(qint16) { unsupported(); }
bool ConfigSource::IsSmartHartPoint960(qint16) { unsupported(); }
qint16 ConfigSource::PT84LogicalXref(qint16) { unsupported(); }
qint16 ConfigSource::SmartModuleType960(qint16) { unsupported(); }
bool ConfigSource::Connect(qint32) { unsupported(); }
qint16 ConfigSource::ReadConfig(frame::Buffer&, int&, bool) { unsupported(); }
qint16 ConfigSource::ReadPointTypePosition(frame::Buffer&, int&) { unsupported(); }
qint16 ConfigSource::SendMessage(frame::Buffer&, int, frame::Buffer&, int&) { unsupported(); }
qint16 ConfigSource::SetPointData(qint16, qint16, const PointValues&) { unsupported(); }
qint16 ConfigSource::ReadEvents(qint16, qint16, frame::Buffer&, int&, bool, bool) { unsupported(); }
qint16 ConfigSource::ReadAlarms(qint16, qint16, frame::Buffer&, int&) { unsupported(); }
qint16 ConfigSource::ClearAuditLog() { unsupported(); }
qint16 ConfigSource::KivLogin(const QString&, const QString&) { unsupported(); }
void ConfigSource::KivLogout(const QString&, qint16, const QString&, const QString&) { unsupported(); }
bool ConfigSource::IsMeasurementCanada() const { unsupported(); }
bool ConfigSource::ReadInitialKivInfo(bool) { unsupported(); }
qint16 ConfigSource::KivLoginShort(const QString&, qint16) { unsupported(); }
qint16 ConfigSource::KivLoginLong(const QString&, const QString&) { unsupported(); }
QByteArray ConfigSource::RequestSessionKey() { unsupported(); }
bool ConfigSource::GetHistoryTagAndLocation(qint16, const std::vector<qint16>&, QStringList&, std::vector<qint16>&) {
  unsupported();
}
bool ConfigSource::LogKivEvent(qint16, qint16, qint16, const QString&, const QString&) { unsupported(); }
bool ConfigSource::LogKivEvent_960(qint16, const QString&) { unsupported(); }
bool ConfigSource::ReadKivDisplay_960(qint16 iDisplayNumber, QByteArray& bytes, ui::ProgressBar* progress,
                                      ui::Label* label) {
  if (!ReadKivDisplay_960(iDisplayNumber, bytes)) return false;
  if (progress) progress->setVisible(false);
  if (label) label->setVisible(false);
  return true;
}
