// clsConfigFile_960: values, point counts and numbering, history segment
// sizes, FST versions, displays, the keypad display and the HART tables of
// an open ".960" configuration file.
#include "views/config_file_960.h"
#include "dictionary/device_families.h"

#include "app/clock.h"
#include "db/catalog.h"
#include "db/connection.h"
#include "db/file_lock.h"
#include "db/statement.h"
#include "db/transaction.h"
#include "device/kiv_point_support.h"
#include "device/kiv_support_960.h"
#include "dictionary/db_support.h"
#include "dictionary/field.h"
#include "dictionary/options.h"
#include "dictionary/parameter_def_cache.h"
#include "dictionary/point_type_numbers.h"
#include "dictionary/tlp_text.h"
#include "link/device_text.h"
#include "runtime/ansi.h"
#include "runtime/error.h"
#include "runtime/version_text.h"
#include "runtime/failure.h"

#include <QFileInfo>
#include "views/config_file_format.h"
#include "views/file_data_960.h"
#include "views/own_data_object.h"
#include "views/views.h"
#include "views/config_file_tables.h"

namespace {

constexpr int kChannelsPerModule = 4;
constexpr int kModuleSlots = 28;
constexpr int kObjectNotSet = 91;

// The point type that holds the history points of a history segment; 0 for none.
qint16 historySegmentPointType(int segment) {
  if (segment >= 0 && segment <= 10) return static_cast<qint16>(125 + segment);
  if (segment == 11) return 142;
  if (segment == 12) return 143;
  return 0;
}

template <class T>
T entryAt(const std::vector<T>& table, int index) {
  if (index < 0 || index >= static_cast<int>(table.size())) throw rt::Error(rt::kSubscriptOutOfRange);
  return table[index];
}

const QString kValue = QStringLiteral("Value");

// The file's connection when the file holds the keypad display's table; null
// when it has none, or when the file cannot be asked.
template <class Data>
db::Connection* keypadDisplayFile(Data&& data) {
  try {
    db::Connection* cn = data().cnConfigDB.get();
    return db::tableExists(*cn, QStringLiteral("tKivKeypadDisplay")) ? cn : nullptr;
  } catch (const rt::Error&) {
    return nullptr;
  }
}

}  // namespace

clsConfigFile_960::clsConfigFile_960() : data_(std::make_shared<clsFileData_960>()) {}

clsConfigFile_960::~clsConfigFile_960() = default;

clsFileData_960& clsConfigFile_960::data() const {
  if (!data_) throw rt::Error(kObjectNotSet);
  return *data_;
}

std::shared_ptr<ConfigDataStore> clsConfigFile_960::ConfigData() const { return data_; }

void clsConfigFile_960::ConfigData(std::shared_ptr<ConfigDataStore> data) {
  data_ = ownDataObject<clsFileData_960>(std::move(data));
  rebuildRowIndex();
}

// ---- the row index -------------------------------------------------------------

void clsConfigFile_960::reloadRows() {
  if (!data_ || !data_->rsConfigData || data_->rsConfigData->State() != db::ObjectState::Open) return;
  data_->rsConfigData->Requery();
  rebuildRowIndex();
  data_->LastPointType = -99;
}

void clsConfigFile_960::rebuildRowIndex() {
  rowIndex_.clear();
  if (!data_ || !data_->rsConfigData || data_->rsConfigData->State() != db::ObjectState::Open) return;
  db::Recordset& rs = *data_->rsConfigData;
  const QString filter = rs.Filter();
  if (!filter.isEmpty()) rs.Filter(QString());
  if (rs.RecordCount() > 0) {
    const QStringList names = rs.FieldNames();
    const int typeField = db::fieldIndex(names, QStringLiteral("PointType"));
    const int numberField = db::fieldIndex(names, QStringLiteral("PointNumber"));
    const int parameterField = db::fieldIndex(names, QStringLiteral("Parameter"));
    rs.MoveFirst();
    while (!rs.Eof()) {
      const db::Value type = rs.Fields(typeField).Value();
      const db::Value number = rs.Fields(numberField).Value();
      const db::Value parameter = rs.Fields(parameterField).Value();
      // A row whose numbers do not fit the file's 16-bit columns cannot be
      // addressed by any caller and is left out.
      auto fits = [](const db::Value& v) {
        return v.type() == db::Value::Type::Integer && v.toLongLong() >= -32768 && v.toLongLong() <= 32767;
      };
      if (fits(type) && fits(number) && fits(parameter)) {
        // The first row in reading order answers for its address.
        rowIndex_.emplace(RowKey{static_cast<qint16>(type.toInt()), static_cast<qint16>(number.toInt()),
                                 static_cast<qint16>(parameter.toInt())},
                          rs.Bookmark());
      }
      rs.MoveNext();
    }
  }
  if (!filter.isEmpty()) rs.Filter(filter);
}

std::optional<db::Bookmark> clsConfigFile_960::rowOf(qint16 pointType, qint16 pointNumber, qint16 parameter) const {
  const auto it = rowIndex_.find(RowKey{pointType, pointNumber, parameter});
  if (it == rowIndex_.end()) return std::nullopt;
  return it->second;
}

std::optional<QString> clsConfigFile_960::storedValue(qint16 pointType, qint16 pointNumber, qint16 parameter) const {
  const auto bookmark = rowOf(pointType, pointNumber, parameter);
  if (!bookmark) return std::nullopt;
  db::Recordset& rs = *data().rsConfigData;
  rs.Bookmark(*bookmark);
  return rs.Fields(kValue).Value().text();
}

std::optional<QString> clsConfigFile_960::firstValue(qint16 pointType, qint16 parameter) const {
  // Rows are keyed by point type first, so the point type's rows lie together.
  for (auto it = rowIndex_.lower_bound(RowKey{pointType, -32768, -32768});
       it != rowIndex_.end() && std::get<0>(it->first) == pointType; ++it) {
    if (std::get<2>(it->first) == parameter) return storedValue(pointType, std::get<1>(it->first), parameter);
  }
  return std::nullopt;
}

QString clsConfigFile_960::displayValue(qint16 pointType, qint16 parameter, const QString& stored) const {
  if (gDisplayTLP() != 1 || !DbSupport::IsTlpParameter(data_.get(), pointType, parameter)) return stored;
  const ValueType tlp = ValueType::ofCode(kDataTypeTLP, 3);
  return displayText(data().mParentView(), {{pointType, 0, parameter}, ParameterValue::fromFileRow(tlp, stored)});
}

ValueType clsConfigFile_960::parameterType(qint16 pointType, qint16 parameter, QString& dataType) const {
  qint16 length = 0;
  dataType.clear();
  if (!DbSupport::GetParameterDataDef(data_.get(), pointType, parameter, dataType, length)) return {};
  try {
    return ValueType::of(dataType, length);
  } catch (const rt::Error&) {
    return {kDataTypeUnlisted, length};  // a text longer than any type: kept as the row's text
  }
}

std::optional<qint16> clsConfigFile_960::storedPointNumber(qint16 pointType, qint16 pointNumber) const {
  if (pointType != pointtype::kHartSmart) return pointNumber;
  if (pointNumber < 0 || pointNumber >= static_cast<int>(mPT84LogicalXref.size())) return std::nullopt;
  return mPT84LogicalXref[pointNumber];
}

// ---- values ----------------------------------------------------------------------

rt::Result<PointValues> clsConfigFile_960::GetPointData(qint16 iPointType, qint16 iPointNumber,
                                                           bool bDownloadingConfig) {
  [[maybe_unused]] const std::shared_ptr<clsConfigFile_960> self = weak_from_this().lock();
  [[maybe_unused]] const std::shared_ptr<clsFileData_960> keep = data_;
  const qint16 count = NumPoints(iPointType, true);
  if (iPointNumber < 1 || iPointNumber > count) return std::nullopt;
  const std::optional<qint16> number = storedPointNumber(iPointType, iPointNumber);
  if (!number) return std::nullopt;
  // The point's parameters first: a conversion below may wait for the user.
  std::vector<qint16> parameters;
  for (auto it = rowIndex_.lower_bound(RowKey{iPointType, *number, -32768});
       it != rowIndex_.end() && std::get<0>(it->first) == iPointType && std::get<1>(it->first) == *number; ++it)
    parameters.push_back(std::get<2>(it->first));
  PointValues values;
  for (const qint16 parameter : parameters) {
    // Keyed by the row's own parameter number: a parameter missing from the
    // file leaves a gap instead of shifting the parameters after it.
    QString value = storedValue(iPointType, *number, parameter).value_or(QString());
    if (!bDownloadingConfig) value = displayValue(iPointType, parameter, value);
    values.append({QStringLiteral("%1.%2").arg(iPointType).arg(parameter), value});
  }
  if (values.isEmpty()) return std::nullopt;
  return values;
}

rt::Outcome clsConfigFile_960::ReadValues(ParameterList& list) {
  // A reported TLP failure waits for the user: hold this reader and its data
  // object in case their view closes meanwhile.
  [[maybe_unused]] const std::shared_ptr<clsConfigFile_960> self = weak_from_this().lock();
  [[maybe_unused]] const std::shared_ptr<clsFileData_960> keep = data_;
  try {
    for (ParameterEntry& entry : list) {
      const ParameterKey& row = entry.key;
      if (NumPoints(row.PointType, true) < 1) continue;
      const std::optional<qint16> number = storedPointNumber(row.PointType, row.PointNumber);
      if (!number) continue;
      const std::optional<QString> stored = storedValue(row.PointType, *number, row.Parameter);
      if (!stored) continue;
      QString dataType;
      entry.value = ParameterValue::fromFileRow(parameterType(row.PointType, row.Parameter, dataType), *stored);
    }
    return 0;
  } catch (const rt::Error& e) {
    return {-1, rt::failureOfReadError(e, QStringLiteral("clsConfigFile_960:GetParameterValues Error "),
                                       QStringLiteral("The configuration file \"%1\"").arg(data_ ? data_->FileName : QString()))};
  }
}

void clsConfigFile_960::writeRows(const ParameterList& list, ParameterList& tags) {
  clsFileData_960& file = data();
  db::Recordset& rs = *file.rsConfigData;
  ViewAccess* view = file.mParentView();
  // The rows' texts, every value of the list made first: one its
  // parameter's type cannot hold refuses the list before a row changes, as a
  // device refuses it.
  std::vector<std::pair<db::Bookmark, QString>> rows;
  rows.reserve(list.size());
  for (const ParameterEntry& entry : list) {
    const ParameterKey& row = entry.key;
    QString dataType;
    const ValueType type = parameterType(row.PointType, row.Parameter, dataType);
    const QString* text = entry.value.as<QString>();
    if (row.Parameter == 0 && dataType == QLatin1String("AC"))
      tags.push_back({row, ParameterValue(type, text ? *text : entry.value.toText(view, true))});
    if (NumPoints(row.PointType, true) <= 0) continue;
    const std::optional<qint16> number = storedPointNumber(row.PointType, row.PointNumber);
    if (!number) continue;
    const std::optional<db::Bookmark> bookmark = rowOf(row.PointType, *number, row.Parameter);
    if (!bookmark) continue;  // a file is never extended here
    // A row read as the file held it (a text of its parameter's own type) and
    // a parameter the dictionary does not type go back as they stand; every
    // other value becomes its parameter's type and the text the file keeps
    // of that.
    const bool asStored = text && (entry.value.type() == type || type.code == kDataTypeUnlisted);
    QString rowText = asStored ? *text : valueForWrite(view, row, type, entry.value).fileRowText();
    // A text is never stored longer than its parameter, which a device it
    // goes to keeps cut: only a row the file held so already stays as it is.
    if (type.isText() && type.code != kDataTypeUnlisted && type.size > 0 && rt::toAnsi(rowText).size() > type.size &&
        storedValue(row.PointType, *number, row.Parameter) != rowText) {
      throw rt::Error(rt::kOverflow,
                      QStringLiteral("The value \"%1\" of TLP %2,%3,%4 cannot be written: the parameter holds at most %5 "
                                     "characters. Nothing of this change was written.")
                          .arg(rowText)
                          .arg(row.PointType)
                          .arg(row.PointNumber)
                          .arg(row.Parameter)
                          .arg(type.size));
    }
    rows.emplace_back(*bookmark, std::move(rowText));
  }
  for (const auto& [bookmark, value] : rows) {
    rs.Bookmark(bookmark);
    rs.Fields(kValue) = db::Value(value);
    rs.Update();
  }
}

void clsConfigFile_960::writeValuesOrThrow(const ParameterList& list) {
  clsFileData_960& file = data();
  // Hold the data object: a tree refresh may close the view.
  const std::shared_ptr<clsFileData_960> keep = data_;
  ParameterList tags;
  {
    db::Transaction transaction(*file.cnConfigDB);
    try {
      writeRows(list, tags);
      transaction.commit();
    } catch (...) {
      // The rows written before the failure are undone in the file; the
      // recordset is read again so that it shows the file as it is.
      transaction.rollback();
      try {
        file.rsConfigData->CancelUpdate();  // the refused change is not written again
        file.rsConfigData->Requery();
        rebuildRowIndex();
      } catch (...) {
      }
      throw;
    }
  }
  if (!tags.empty()) {
    // The captions belong to the tree of this file's own view.
    if (auto* view = dynamic_cast<clsView*>(file.mParentView()); view && view->ConfigTree())
      view->ConfigTree()->UpdatePointTag(tags);
  }
}

rt::Outcome clsConfigFile_960::WriteValues(const ParameterList& list) {
  // The rows are undone in the file by the write itself; a value its type
  // cannot hold names itself, a file that would not take the change says so
  // in words, with its name.
  try {
    writeValuesOrThrow(list);
    return {};
  } catch (const rt::Error& e) {
    const auto code = static_cast<qint16>(e.number());
    if (e.number() == rt::kOverflow || e.number() == rt::kTypeMismatch)
      return {code, rt::Failure{rt::FailureKind::ValueRefused, e.number(), e.description(), 0, list.size()}};
    const auto* fileData = data_.get();
    rt::Failure failure =
        rt::failureOfError(e, QStringLiteral("SetParameterValues: Error "),
                           QStringLiteral("The configuration file \"%1\"").arg(fileData ? fileData->FileName : QString()));
    failure.count = list.size();
    return {code, std::move(failure)};
  }
}

// ---- point counts and numbering ---------------------------------------------------

qint16 clsConfigFile_960::numPointsOrThrow(qint16 iPointType, bool bConvert) const {
  const clsFileData_960& file = data();
  const qint16 kivType = file.KivType;
  // A byte of the configuration reply counts only inside the reply's data.
  auto lookUp = [&file](int index) -> qint16 {
    if (index < 0) return 0;
    if (index >= file.KivConfig(5) + 6) return 0;
    return file.KivConfig(index);
  };
  if (devfamily::isFlagship(kivType)) {
    const qint16 a = bConvert ? FormFuncs::ConvertKivToKivPlusPointType(iPointType) : iPointType;
    if (devfamily::isPv4400(kivType) && a >= 112 && a <= 116) return 0;
    if (a < 60) return 0;
    return lookUp(a - 35);
  }
  if (devfamily::isMarlix237(kivType)) return KivSupport_230::NumPoints_230(file, iPointType);

  const qint16 t = iPointType;
  if (t == 86 && devfamily::isMarlix233(kivType)) return 1;
  if (t == 6 && devfamily::isDistrictRegulator(kivType)) return 0;
  if (t == 21) return (devfamily::isSingleBoxOrKiv610(kivType) || devfamily::isMarlix233(kivType)) ? 20 : 0;
  if (t >= 22) return lookUp(t + 24);
  switch (t) {
    case 0: return lookUp(25);
    case 1: return lookUp(6);
    case 2: return lookUp(8);
    case 3: return lookUp(7);
    case 4: return lookUp(9);
    case 5: return lookUp(11);
    case 6: return lookUp(12);
    case 7:
    case 10: return lookUp(10);
    case 8:
      if (devfamily::isMarlix233(kivType))
        return devfamily::atLeast(file.KivProtocolVersion, devfamily::version::kHistoryPoints233) ? 3 : 1;
      return 1;
    case 9: return devfamily::isKiv610(kivType) ? 8 : lookUp(0);
    case 12:
    case 13:
    case 15: return 1;
    case 14: return lookUp(23);
    case 16: return lookUp(18);
    case 17: return lookUp(22);
    case 19:
      if (devfamily::isMarlix233(kivType)) return lookUp(14);
      {
        const int sum = lookUp(14) + lookUp(15) + lookUp(16);
        return static_cast<qint16>(sum);
      }
    default: return 0;  // 11, 18, 20 and below 0
  }
}

qint16 clsConfigFile_960::NumPoints(qint16 iPointType, bool bConvertKivToKivPlusPointType) {
  try {
    return numPointsOrThrow(iPointType, bConvertKivToKivPlusPointType);
  } catch (const rt::Error&) {
    // A count the file's rows cannot give shows no points; the point reads
    // name the damaged rows themselves.
    return 0;
  }
}

std::optional<int> clsConfigFile_960::positionOf(qint16 pointType, int logical, int length) const {
  const clsFileData_960& file = data();
  qint16 searched = pointType;
  int occurrence = logical;
  if (pointType == pointtype::kHartSmart) {
    searched = pointtype::kHart;
    occurrence = entryAt(mPT84LogicalXref, logical);
  }
  int seen = 0;
  for (int i = 0; i < length; ++i) {
    if (file.PointTypePosition(i) == searched && ++seen == occurrence) return i;
  }
  return std::nullopt;
}

qint16 clsConfigFile_960::IoPointNumber(qint16 iPointType, qint16 iLogicalPoint) {
  const clsFileData_960& file = data();
  const qint16 type = iPointType == 56 ? 3 : iPointType;
  if (iLogicalPoint < 1 || iLogicalPoint > numPointsOrThrow(type, true)) return 0;
  // The file's own device type and position table decide, whichever view is active.
  if (!FormFuncs::IsIoPointType(type, file.KivType)) return static_cast<qint16>(iLogicalPoint - 1);
  const int length = KivPointSupport::positionScanLength(file.KivType);
  return static_cast<qint16>(positionOf(type, iLogicalPoint, length).value_or(0));
}

qint16 clsConfigFile_960::LogicalPointNumber(qint16 iPointType, qint16 iPhysicalPoint) {
  const clsFileData_960& file = data();
  const qint16 type = iPointType == 56 ? 3 : iPointType;
  int d = 0;
  if (FormFuncs::IsIoPointType(type, file.KivType)) {
    if (iPhysicalPoint >= 0 && iPhysicalPoint <= 239 && file.PointTypePosition(iPhysicalPoint) == type) {
      for (int i = 0; i <= iPhysicalPoint; ++i) {
        if (file.PointTypePosition(i) == type) ++d;
      }
    }
  } else {
    d = iPhysicalPoint + 1;
  }
  return (d >= 1 && d <= numPointsOrThrow(type, true)) ? static_cast<qint16>(d) : 0;
}

QString clsConfigFile_960::PhysicalLocation(qint16 iKivType, qint16 iPointType, qint16 iLogical) {
  const clsFileData_960& file = data();
  const qint16 type = iPointType == 56 ? 3 : iPointType;
  const bool flagship = devfamily::isFlagship(iKivType);
  if (flagship ? !FormFuncs::IsIoPointType(type, iKivType) : (type < 1 || type > 5)) return {};
  const int length = flagship ? 240 : 70;
  const qint16 count = numPointsOrThrow(type, true);
  if (count == 0 || iLogical < 1 || iLogical > count) return {};
  const std::optional<int> g = positionOf(type, iLogical, length);
  if (flagship) {
    const int k = FormFuncs::GetPointsPerModule(&file);
    const int module = g ? *g / k : 0;
    const int channel = g ? *g % k + 1 : 0;
    return QStringLiteral("%1-%2").arg(module).arg(channel);
  }
  const int module = g ? *g / 16 : 0;
  const int channel = g ? *g % 16 + 1 : 0;
  return QChar(65 + module) + QString::number(channel);
}

// ---- history segment sizes -----------------------------------------------------------

void clsConfigFile_960::UpdateSegmentNumPoints(const std::vector<qint16>& iNumPoints) {
  // Hold this reader and its data object through the yields below: their
  // view may close meanwhile.
  [[maybe_unused]] const std::shared_ptr<clsConfigFile_960> self = weak_from_this().lock();
  const std::shared_ptr<clsFileData_960> file = data_;
  if (!file) throw rt::Error(kObjectNotSet);

  struct Change {
    qint16 pointType;
    int configIndex;
    int from;
    int to;
  };
  std::vector<Change> changes;
  for (std::size_t i = 0; i < iNumPoints.size(); ++i) {
    app::doEvents();
    const qint16 t = historySegmentPointType(static_cast<int>(i));
    if (t == 0) throw rt::Error(rt::kSubscriptOutOfRange);
    const int index = t - 35;
    const int stored = file->KivConfig(index);
    const int wanted = iNumPoints[i];
    if (wanted < 0 || wanted > 255) throw rt::Error(rt::kOverflow);
    if (wanted != stored) changes.push_back({t, index, stored, wanted});
  }
  if (changes.empty()) return;
  // The file's view may have closed during the yields: then nothing is written.
  if (data_ != file)
    throw rt::Error(kObjectNotSet, QStringLiteral("The file was closed before its history segments were resized."));

  std::vector<std::uint8_t> config = file->vConfig;
  db::Connection& cn = *file->cnConfigDB;
  {
    // All segments and the configuration bytes in one transaction: the
    // file's counts and its history point rows always agree.
    db::Transaction transaction(cn);
    ConfigFileTables tables(cn);
    for (const Change& c : changes) {
      if (c.to < c.from) {
        tables.removePointsAbove(c.pointType, c.to);
      } else {
        for (int point = c.from + 1; point <= c.to; ++point) {
          for (int parameter = 0; parameter <= 6; ++parameter) {
            const QString value = parameter <= 1   ? QString()
                                  : parameter == 2 ? QStringLiteral("0,0,0")
                                                   : QStringLiteral("0");
            tables.addValue(0, c.pointType, point, parameter, value);
          }
        }
      }
      config[c.configIndex] = static_cast<std::uint8_t>(c.to);
    }
    const QByteArray bytes(reinterpret_cast<const char*>(config.data()), static_cast<qsizetype>(config.size()));
    tables.setFirstConfig(ConfigFileFormat::valueOf(bytes));
    transaction.commit();
  }
  // Only now do the counts in memory follow the file.
  file->vConfig = config;
  file->rsKivParameters->Requery();
  file->rsConfigData->Requery();
  rebuildRowIndex();
  file->LastPointType = -99;
  file->PointTypeBookmark = QVariant::fromValue<qint16>(0);
  file->parameterDefs().clear();
}

// ---- FST versions -------------------------------------------------------------------

QString clsConfigFile_960::fileNamed() const {
  return QStringLiteral("The configuration file \"%1\"").arg(data_ ? QFileInfo(data_->FileName).fileName() : QString());
}

rt::Outcome clsConfigFile_960::GetFstVersionInfo(ViewAccess*, qint16 iFstNumber, QString& sVersion,
                                                 QString& sDescription) {
  sVersion.clear();
  sDescription.clear();
  try {
    db::Statement st(*data().cnConfigDB,
                     QStringLiteral("SELECT version, Description FROM tFST WHERE FstNumber = ? "
                                    "ORDER BY rowid LIMIT 1"));
    st.bind({iFstNumber});
    if (st.step()) {
      sVersion = st.column(0).text();
      sDescription = st.column(1).text();
    }
  } catch (const rt::Error& e) {
    sVersion.clear();
    sDescription.clear();
    return {static_cast<qint16>(e.number()),
            rt::failureOfReadError(e, QStringLiteral("clsConfigFile_960:GetFstVersionInfo Error "), fileNamed())};
  }
  return 0;
}

// ---- displays and the keypad display ---------------------------------------------------

rt::Outcome clsConfigFile_960::ReadKivDisplay_960(qint16 iDisplayNumber, QByteArray& image) {
  try {
    db::Connection& cn = *data().cnConfigDB;
    const bool hasData2 = db::columnExists(cn, QStringLiteral("tKivDisplay"), QStringLiteral("Data2"));
    db::Statement st(cn,
                     hasData2 ? QStringLiteral("SELECT Data, Data2 FROM tKivDisplay WHERE DisplayNumber = ? "
                                               "ORDER BY rowid LIMIT 1")
                              : QStringLiteral("SELECT Data, NULL FROM tKivDisplay WHERE DisplayNumber = ? "
                                               "ORDER BY rowid LIMIT 1"));
    st.bind({iDisplayNumber});
    if (!st.step()) return {};  // no such display: the image stays as it was
    const db::Value data = st.column(0);
    if (data.isNull()) throw rt::Error(94, QStringLiteral("The file's row of this display holds no image."));
    const QByteArray first = ConfigFileFormat::bytesOf(data);
    if (first.isEmpty()) {
      image = QByteArray(1, '\0');
      return {};
    }
    image = ConfigFileFormat::joinDisplayImage(first, ConfigFileFormat::bytesOf(st.column(1)));
    return {};
  } catch (const rt::Error& e) {
    // A row that holds no whole display says so, with the file named.
    const std::shared_ptr<clsFileData_960> file = data_;
    return {static_cast<qint16>(e.number()),
            rt::Failure{rt::FailureKind::FileRefused, e.number(),
                        QStringLiteral("Display %1 of the configuration file \"%2\" cannot be read: %3")
                            .arg(iDisplayNumber + 1)
                            .arg(file ? file->FileName : QString(), e.description())}};
  }
}

bool clsConfigFile_960::ReadKivKeypadDisplay_960(QByteArray& image) {
  image = QByteArray(1, '\0');
  keypadFailure_.reset();
  db::Connection* cn = keypadDisplayFile([this]() -> clsFileData_960& { return data(); });
  if (!cn) return false;
  try {
    db::Statement st(*cn, QStringLiteral("SELECT Data FROM tKivKeypadDisplay ORDER BY rowid LIMIT 1"));
    if (!st.step()) return false;
    const QByteArray bytes = ConfigFileFormat::bytesOf(st.column(0));
    if (!bytes.isEmpty()) image = bytes;
    return true;
  } catch (const rt::Error& e) {
    keypadFailure_ = rt::failureOfReadError(e, QStringLiteral("ReadKivKeypadDisplay_960 Error "), fileNamed());
    return false;
  }
}

bool clsConfigFile_960::WriteKivKeypadDisplay_960(const QByteArray& image) {
  keypadFailure_.reset();
  db::Connection* cn = keypadDisplayFile([this]() -> clsFileData_960& { return data(); });
  if (!cn) return false;
  try {
    db::Transaction transaction(*cn);
    const db::Value first = cn->scalar(QStringLiteral("SELECT min(rowid) FROM tKivKeypadDisplay"));
    if (first.isNull()) {
      cn->execute(QStringLiteral("INSERT INTO tKivKeypadDisplay (ConfigHeaderID, Data) VALUES (0, ?)"),
                  {ConfigFileFormat::valueOf(image)});
    } else {
      cn->execute(QStringLiteral("UPDATE tKivKeypadDisplay SET Data = ? WHERE rowid = ?"),
                  {ConfigFileFormat::valueOf(image), first});
    }
    transaction.commit();
    return true;
  } catch (const rt::Error& e) {
    keypadFailure_ = rt::failureOfError(e, QStringLiteral("WriteKivKeypadDisplay_960 Error "), fileNamed());
    return false;
  }
}

// ---- HART and module tables ---------------------------------------------------------

qint16 clsConfigFile_960::Logical84to85(qint16 iLogical84) { return entryAt(mPT84LogicalXref, iLogical84); }

qint16 clsConfigFile_960::Logical85to84(qint16 iLogical85) {
  if (mPT84LogicalXref.empty()) throw rt::Error(rt::kSubscriptOutOfRange);
  for (std::size_t i = 1; i < mPT84LogicalXref.size(); ++i) {
    if (mPT84LogicalXref[i] == iLogical85) return static_cast<qint16>(i);
  }
  return 0;
}

bool clsConfigFile_960::IsSmartHartPoint960(qint16 iPointNumber) {
  // (p - 1) / 4 rounded down: point 0 and below lie before module 0.
  const int p = iPointNumber - 1;
  const int module = p >= 0 ? p / kChannelsPerModule : -1;
  return entryAt(mSmartHartModule, module) == 1;
}

qint16 clsConfigFile_960::SmartModuleType960(qint16 iSlot) {
  if (mSmartModuleType.empty()) throw rt::Error(rt::kSubscriptOutOfRange);
  if (iSlot < 0 || iSlot >= static_cast<int>(mSmartModuleType.size())) return 0;
  return mSmartModuleType[iSlot];
}

void clsConfigFile_960::LoadSmartModuleTypes() {
  mSmartModuleType.assign(kModuleSlots, 0);
  const qint16 n = NumPoints(139, true);
  if (n <= 0) return;
  // Only the slots the table has are read; a file claiming more modules
  // than slots is damaged.
  if (n > kModuleSlots) throw rt::Error(rt::kSubscriptOutOfRange);
  ParameterList list;
  for (qint16 i = 0; i < n; ++i) list.push_back({{139, static_cast<qint16>(i + 1), 0}, {}});
  if (ReadValues(list) != 0) return;
  // A file that keeps only some of the device's points (a calibration
  // file's snapshot) has no module rows: their slots hold no module.
  for (qint16 i = 0; i < n; ++i) {
    const ParameterValue& type = list[i].value;
    mSmartModuleType[i] = type.fileRowText().isEmpty() ? 0 : ConfigFileFormat::wholeNumber(type);
  }
}

void clsConfigFile_960::loadHartModuleInfo() {
  // The survey the device object makes of a connected device, on the file's
  // own rows: a HART module's kind is the module code of its slot, the slot
  // its channels' I/O places name. Module types the file does not hold leave
  // the tables as they were; a run-time error is the open's step's, which
  // names it.
  const rt::Outcome survey = KivSupport_960::GetHartModuleInfo_960(*this, mSmartHartModule, mPT84LogicalXref);
  if (const rt::Failure* failure = survey.failure(); failure && failure->kind == rt::FailureKind::Program)
    throw rt::Error(failure->code, failure->sentence);
}
