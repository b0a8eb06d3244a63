// clsConfigFile_960::OpenFile: validates a ".960" configuration file (or an
// EFM or calibration file, which carry the same tables) and fills the data
// object with what a connected device would tell on connect: device type,
// series and subtype, versions and part number, dictionary, user point
// types, user programs, displays, log sizes and meter-run stations.
#include "views/config_file_960.h"
#include "dictionary/device_families.h"

#include "db/catalog.h"
#include "db/connection.h"
#include "db/file_kind.h"
#include "db/file_lock.h"
#include "db/work_budget.h"
#include "db/recordset.h"
#include "db/statement.h"
#include "device/kiv_identify.h"
#include "dictionary/databases.h"
#include "dictionary/db_support.h"
#include "dictionary/form_funcs_values.h"
#include "dictionary/tlp_text.h"
#include "dictionary/user_data_points.h"
#include "link/device_text.h"
#include "runtime/convert.h"
#include "runtime/error.h"
#include "runtime/version_text.h"
#include "views/config_file_format.h"
#include "device/display_image_info.h"
#include "views/file_data_960.h"
#include "views/config_file_tables.h"

#include <QDir>
#include <QRegularExpression>
#include <array>

namespace {

using ConfigFileFormat::leadingNumber;
using ConfigFileFormat::wholeNumber;

constexpr int kTableEntries = 256;
constexpr std::uint8_t kNone = 255;
// Bytes of a display image's head that hold its menu and tree definitions.
constexpr int kDisplayHeadLastByte = 240;

bool hasUserPointTypes(qint16 kivType) {
  switch (kivType) {
    case 2: case 3: case 6: case 8: case 10: case 11: case 15: case 16: case 18: return true;
    default: return false;
  }
}

// The refusal of a file that is no configuration file, for the caller to say.
rt::Error invalidFile(const QString& path) {
  return rt::Error(rt::kTypeMismatch, path + QStringLiteral(" is not a valid configuration file."));
}

std::uint8_t byteOf(const db::Value& value) {
  const qint16 n = wholeNumber(value.text());
  if (n < 0 || n > 255) throw rt::Error(rt::kOverflow);
  return static_cast<std::uint8_t>(n);
}

// A value read through ReadValues that the file answered.
bool answered(const ParameterEntry& entry) { return !entry.value.fileRowText().isEmpty(); }

}  // namespace

// The open's state and steps. A step's run-time error is noted in words and
// the open goes on with the next step, but the open then does not succeed:
// the file is refused with what could not be read.
class clsConfigFile_960::Opening {
 public:
  Opening(clsConfigFile_960& reader, const QString& path, const QString& title, bool suppressMessage)
      : reader_(reader), file_(reader.data()), path_(path), title_(title), suppress_(suppressMessage) {
    names_.fill(QString());
    types_.fill(kNone);
    pointTypes_.fill(kNone);
    menuDefs_.fill(QString());
    treeDefs_.fill(QString());
    kinds_.fill(kNone);
    pointTypePointTypes_.fill(kNone);
  }

  qint32 run();

 private:
  template <class Step>
  void step(const QString& what, Step&& run) {
    try {
      run();
    } catch (const rt::Error& e) {
      failed_ = true;
      note(what, e);
    }
  }
  // What a step could not read, in words: `what` names the part of the file.
  void note(const QString& what, const rt::Error& e) {
    QString why;
    if (e.number() == rt::kTypeMismatch || e.number() == rt::kOverflow || e.number() == rt::kSubscriptOutOfRange)
      why = e.number() == rt::kTypeMismatch ? QStringLiteral("a value there is not of its type")
                                            : QStringLiteral("a value there is out of its range");
    const QString own = e.description().trimmed();
    // A sentence of the program's own says more than the number's name.
    if (own.endsWith(QLatin1Char('.'))) why = own.left(own.size() - 1);
    if (why.isEmpty()) why = own.isEmpty() ? QStringLiteral("it could not be read") : own;
    unread_ << what + QStringLiteral(": ") + why;
  }
  // The device type the stored configuration names, refused when the
  // dictionary knows no such type.
  bool knownDeviceType();
  // ReadValues, whose failure counts as the open's and is named with the
  // parts that could not be read.
  bool read(ParameterList& list) {
    const rt::Outcome outcome = reader_.ReadValues(list);
    if (outcome.ok()) return true;
    failed_ = true;
    if (const rt::Failure* failure = outcome.failure()) unread_ << failure->sentence;
    return false;
  }

  bool validate();
  void readConfig();
  void deviceHeader();
  void deviceTypeFromProductCode();
  void measurementCanada();
  void versions();
  void userPointTypes();
  void fillHolder();
  void fstTextColumn();
  void userProgramNames();
  void displays(bool withUserPointTypes);
  void userProgramsFromTable();
  void flagshipInformation();
  void otherInformation();
  std::optional<QString> value(qint16 type, qint16 parameter) const { return reader_.firstValue(type, parameter); }

  clsConfigFile_960& reader_;
  clsFileData_960& file_;
  QString path_;
  QString title_;
  bool suppress_;
  bool failed_ = false;
  QStringList unread_;
  std::shared_ptr<db::FileLock> lock_;
  std::shared_ptr<db::Connection> cn_;
  std::shared_ptr<db::Recordset> rows_;
  std::vector<std::uint8_t> config_;
  std::vector<std::uint8_t> position_;
  qint16 rawType_ = 0;
  bool hasDisplays_ = false;
  std::array<QString, kTableEntries> names_;
  std::array<std::uint8_t, kTableEntries> types_;
  std::array<std::uint8_t, kTableEntries> pointTypes_;
  std::array<QString, kTableEntries> menuDefs_;
  std::array<QString, kTableEntries> treeDefs_;
  std::array<std::uint8_t, kTableEntries> kinds_;
  std::array<std::uint8_t, kTableEntries> pointTypePointTypes_;
};

QString clsConfigFile_960::lockTakenOver() const { return lock_ ? lock_->takenOver() : QString(); }

qint32 clsConfigFile_960::OpenFile(const QString& sFile, const QString& sTitle, bool bSuppressMessage) {
  Opening opening(*this, sFile, sTitle, bSuppressMessage);
  return opening.run();
}

// A file from outside is looked at before anything is written into it: it
// must be a sound database with a configuration row and configuration data.
// Only a file that is one gets the dictionary attached.
bool clsConfigFile_960::Opening::validate() {
  // A folder, pipe or device is refused by its kind, before anything opens it.
  if (const QString kind = db::notAPlainFile(path_); !kind.isEmpty()) {
    reader_.refusal_ = rt::Error(rt::kFileNotFound, kind);
    return false;
  }
  // A file cut short (a copy or a save that did not end) is named as such:
  // the database's own header says how long it is.
  if (const QString cut = db::cutShort(path_); !cut.isEmpty()) {
    reader_.refusal_ = rt::Error(rt::kPathFileAccessError, cut);
    return false;
  }
  // A file opened for editing must take its journal beside it: a name that
  // leaves no room for one is refused here, not at every later change.
  if (!reader_.readOnly_) {
    if (const QString tooLong = db::nameTooLongToEdit(path_); !tooLong.isEmpty()) {
      reader_.refusal_ = rt::Error(rt::kPathFileAccessError, tooLong);
      return false;
    }
  }
  // A file open for editing is locked against the other copies of the
  // program, for as long as its view keeps this reader.
  if (!reader_.readOnly_) {
    try {
      lock_ = db::FileLock::take(path_);
    } catch (const rt::Error& e) {
      reader_.refusal_ = e;
      return false;
    }
  }
  try {
    db::ConnectionOptions outside;
    outside.fromOutside = true;
    cn_ = std::make_shared<db::Connection>(path_, reader_.readOnly_ ? db::OpenMode::ReadOnly : db::OpenMode::ReadWrite,
                                           outside);
    // A configuration file is data only: the program reads its tables, and
    // nothing the file brings may run in their place.
    if (const QStringList code = db::codeInSchema(*cn_); !code.isEmpty()) {
      reader_.refusal_ = rt::Error(
          rt::kTypeMismatch, QStringLiteral("%1 is not a configuration file this program can open: it holds %2, and a "
                                            "configuration file holds tables only.")
                                 .arg(QDir::toNativeSeparators(path_), code.mid(0, 3).join(QStringLiteral(", "))));
      return false;
    }
    if (cn_->scalar(QStringLiteral("PRAGMA main.quick_check")).text() != QLatin1String("ok")) return false;
    if (!ConfigFileTables(*cn_).wellFormed()) return false;
    attachDictionary(*cn_);
    return true;
  } catch (const rt::Error& e) {
    // A query past its work budget says so; any other failure is the invalid file.
    if (e.number() == db::kErrWorkBudget) reader_.refusal_ = e;
    return false;
  }
}

qint32 clsConfigFile_960::Opening::run() {
  reader_.refusal_.reset();
  reader_.notices_.clear();
  if (!validate()) {
    if (!reader_.refusal_) reader_.refusal_ = invalidFile(path_);
    return -1;
  }
  // The file's user-data tables, created when it lacks them; a table it
  // could not be given is said after the open, which goes on.
  if (!reader_.readOnly_) {
    rt::Failure upkeep;
    DbSupport::UpdateDB960Links(*cn_, &upkeep);
    if (!upkeep.sentence.isEmpty()) reader_.notices_ << upkeep.sentence;
  }

  step(QStringLiteral("The stored device configuration"), [this] { readConfig(); });
  // The configuration data stay open for the life of the view; every
  // look-up of the open reads them.
  try {
    rows_ = std::make_shared<db::Recordset>();
    ConfigFileTables(*cn_).openValues(*rows_);
    if (rows_->RecordCount() < 1) throw rt::Error(3021);
  } catch (const rt::Error& e) {
    reader_.refusal_ = e.number() == db::kErrWorkBudget ? e : invalidFile(path_);
    return -1;
  }
  file_.rsConfigData = rows_;
  file_.cnConfigDB = cn_;
  reader_.lock_ = lock_;
  file_.vConfig = config_;
  reader_.rebuildRowIndex();

  step(QStringLiteral("The device's product code"), [this] { deviceTypeFromProductCode(); });
  if (gAppTypeId() == 1 && devfamily::isMarlix233FirstEdition(file_.KivType)) file_.KivType = devfamily::kMarlix233;
  if (unread_.isEmpty() && !knownDeviceType()) return -1;
  if (!devfamily::isMarlix233(file_.KivType)) {
    step(QStringLiteral("The file's version table"), [this] {
      const db::Value version = cn_->scalar(QStringLiteral("SELECT version FROM tVersion ORDER BY rowid LIMIT 1"));
      if (version.isNull()) throw rt::Error(3021, QStringLiteral("it holds no version."));
      // The version chooses how later steps read the file: it must be one.
      static const QRegularExpression kVersion(QStringLiteral("^[0-9]+(\\.[0-9]+)*[A-Za-z]?$"));
      if (!kVersion.match(version.text().trimmed()).hasMatch())
        throw rt::Error(rt::kTypeMismatch, QStringLiteral("its version \"%1\" is not a version number.")
                                               .arg(version.text().trimmed().left(40)));
      file_.ConfigFileVersion = version.text();
    });
  }
  if (path_.endsWith(QLatin1String(".960"), Qt::CaseInsensitive))
    step(QStringLiteral("The file's device header"), [this] { deviceHeader(); });
  step(QStringLiteral("The device's option flags"), [this] { measurementCanada(); });
  step(QStringLiteral("The device's firmware version"), [this] { versions(); });
  step(QStringLiteral("The user point types"), [this] { userPointTypes(); });
  step(QStringLiteral("The parameter dictionary"), [this] { fillHolder(); });
  if (path_.endsWith(QLatin1String(".960"))) step(QStringLiteral("The FST table"), [this] { fstTextColumn(); });
  step(QStringLiteral("The display table"), [this] { hasDisplays_ = db::tableExists(*cn_, QStringLiteral("tKivDisplay")); });

  const qint16 kivType = file_.KivType;
  if (devfamily::isFlagship(kivType)) {
    step(QStringLiteral("The user program names"), [this] { userProgramNames(); });
    if (hasDisplays_) step(QStringLiteral("The user displays"), [this] { displays(false); });
  } else if (devfamily::isSmallSeries(kivType) && hasDisplays_) {
    step(QStringLiteral("The user displays"), [this] { displays(true); });
    if (devfamily::isMarlix237(kivType)) step(QStringLiteral("The user program names"), [this] { userProgramNames(); });
    if (devfamily::isMarlix233(kivType)) step(QStringLiteral("The user program table"), [this] { userProgramsFromTable(); });
  }

  if (devfamily::isFlagship(file_.KivType)) {
    flagshipInformation();
  } else {
    otherInformation();
  }
  if (!unread_.isEmpty()) {
    failed_ = true;
    // Never a tree that silently lacks what could not be read: the file is
    // refused with the first parts of it that could not be read.
    constexpr int kNamed = 6;
    QStringList named = unread_.mid(0, kNamed);
    if (unread_.size() > kNamed) named << QStringLiteral("and %1 more").arg(unread_.size() - kNamed);
    reader_.refusal_ = rt::Error(
        rt::kTypeMismatch,
        QStringLiteral("%1 could not be read whole, so it is not opened: %2. The file is damaged or was changed "
                       "outside the program: open a copy saved from the device.")
            .arg(QDir::toNativeSeparators(path_), named.join(QStringLiteral("; "))));
  }
  return failed_ ? 1 : 0;
}

bool clsConfigFile_960::Opening::knownDeviceType() {
  try {
    const bool known =
        !gcnKivDB().scalar(QStringLiteral("SELECT 1 FROM tKivTypes WHERE KivTypeID = ? LIMIT 1"), {file_.KivType}).isNull();
    if (known) return true;
  } catch (const rt::Error&) {
    return true;  // a dictionary that cannot say is the start-up's to name
  }
  reader_.refusal_ = rt::Error(
      rt::kTypeMismatch,
      QStringLiteral("%1 names device type %2, which this program does not know, so it is not opened. The file is "
                     "damaged or comes from a newer program: open a copy saved from the device.")
          .arg(QDir::toNativeSeparators(path_))
          .arg(file_.KivType));
  return false;
}


// The device type the file's header names (written with the file) must be
// one the program knows, or the stored configuration's own.
void clsConfigFile_960::Opening::deviceHeader() {
  if (!db::tableExists(*cn_, QStringLiteral("tKivHeader"))) return;
  db::Statement st(*cn_, QStringLiteral("SELECT KivType FROM tKivHeader ORDER BY rowid LIMIT 1"));
  if (!st.step() || st.column(0).isNull()) return;
  const QString text = st.column(0).text().trimmed();
  static const QRegularExpression kWhole(QStringLiteral("^-?[0-9]{1,9}$"));
  if (!kWhole.match(text).hasMatch())
    throw rt::Error(rt::kTypeMismatch, QStringLiteral("its device type \"%1\" is not a number.").arg(text.left(40)));
  const qint32 type = text.toInt();
  if (type == rawType_ || type == file_.KivType) return;
  try {
    if (!gcnKivDB().scalar(QStringLiteral("SELECT 1 FROM tKivTypes WHERE KivTypeID = ? LIMIT 1"), {type}).isNull())
      return;
  } catch (const rt::Error&) {
    return;  // a dictionary that cannot say is the start-up's to name
  }
  throw rt::Error(rt::kTypeMismatch,
                  QStringLiteral("it names device type %1, which this program does not know.").arg(type));
}

void clsConfigFile_960::Opening::readConfig() {
  QByteArray config, position;
  if (!ConfigFileTables(*cn_).firstConfig(config, position)) throw rt::Error(3021, QStringLiteral("the file holds none."));
  // The stored reply is 255 bytes (what a cut one lacks reads as 0 until it is refused below).
  config_.assign(ConfigFileFormat::kConfigBytes, 0);
  const int kept = std::min<int>(config.size(), ConfigFileFormat::kConfigBytes);
  std::copy(config.begin(), config.begin() + kept, config_.begin());
  position_.assign(position.begin(), position.end());
  file_.vPosition = position_;

  std::uint8_t type = config_[24];
  if (type == 200) type = 12;
  if (type == 201) type = 13;
  config_[24] = type;
  rawType_ = type;
  file_.KivType = type;
  file_.vConfig = config_;
  file_.as<DeviceIdentity>()->KivSeries(config_[12]);
  if (config.size() > ConfigFileFormat::kConfigBytes)
    throw rt::Error(rt::kSubscriptOutOfRange,
                    QStringLiteral("it is longer than %1 bytes.")
                        .arg(ConfigFileFormat::kConfigBytes));
  // Every file the program writes holds the whole reply: a shorter one was
  // cut, and the counts it lacks would leave nodes out of the tree.
  if (config.size() < ConfigFileFormat::kConfigBytes)
    throw rt::Error(rt::kSubscriptOutOfRange, QStringLiteral("it holds %1 of its %2 bytes, so it was cut short.")
                                                  .arg(config.size())
                                                  .arg(ConfigFileFormat::kConfigBytes));
}

void clsConfigFile_960::Opening::deviceTypeFromProductCode() {
  if (devfamily::isMarlix237(file_.KivType)) {
    file_.KivSubType = 230;
    return;
  }
  if (!devfamily::isMarlix523(file_.KivType)) return;
  const std::optional<QString> code = value(15, 24);
  if (!code) return;
  static const QStringList family8{QStringLiteral("231"), QStringLiteral("233"), QStringLiteral("234"),
                                   QStringLiteral("6094")};
  static const QStringList family10{QStringLiteral("237"), QStringLiteral("1000")};
  if (family8.contains(*code)) {
    file_.KivType = devfamily::kMarlix233;
    file_.KivSubType = wholeNumber(*code);
  } else if (family10.contains(*code)) {
    file_.KivType = devfamily::kMarlix237;
    file_.KivSubType = wholeNumber(*code);
  }
}

void clsConfigFile_960::Opening::measurementCanada() {
  const qint16 kivType = file_.KivType;
  if (!devfamily::mayRunMeasurementCanada(kivType)) return;
  const std::optional<QString> flags = value(15, 23);
  if (!flags) return;
  if (!FormFuncs::IsBitSet(7, wholeNumber(*flags))) return;
  file_.IsMeasurementCanada = true;
  if (devfamily::isMarlix452(kivType)) file_.KivType = rawType_ = devfamily::kMarlix452Mc;
  if (devfamily::isKiv610Standard(kivType)) file_.KivType = rawType_ = devfamily::kKiv610Mc;
}

void clsConfigFile_960::Opening::versions() {
  const std::optional<QString> stored = devfamily::isFlagship(file_.KivType) ? value(91, 3) : value(15, 11);
  QString text = stored.value_or(QStringLiteral("1.00"));
  if (stored && stored->isNull()) text = QStringLiteral("1.00");
  QString copy = text;
  const QString partNumber = KivReadWriteSupport::ParsePartNumber(copy);
  const QString firmware = KivReadWriteSupport::ParseFirmwareVersion(text);
  if (devfamily::isKiv960(file_.KivType) && (firmware == QLatin1String("1.00") || firmware == QLatin1String("1.01A"))) {
    config_[24] = devfamily::kPv4400;
    file_.vConfig = config_;
    file_.KivType = devfamily::kPv4400;
  }
  file_.KivPartNumber(partNumber);
  file_.FirmwareVersion = firmware;
  QString notice;
  file_.KivProtocolVersion = DbSupport::GetKivProtocolVersion(file_, false, suppress_, &notice);
  // No version of the device type is known: the open fails with the look-up's words.
  if (file_.KivProtocolVersion.isEmpty()) throw rt::Error(3021, notice);
  // A firmware not officially supported is said once the file is open.
  if (!notice.isEmpty()) reader_.notices_ << notice;
}

void clsConfigFile_960::Opening::userPointTypes() {
  if (!hasUserPointTypes(file_.KivType)) return;
  // A file read without change that lacks the user-data tables has no user point types.
  if (reader_.readOnly_ && (!db::tableExists(*cn_, QStringLiteral("tPointTypesUserData")) ||
                            !db::tableExists(*cn_, QStringLiteral("tParametersUserData"))))
    return;
  clsUserDataPoints* points = file_.UserDataPoints();
  if (!points) throw rt::Error(91);
  {
    db::Statement st(*cn_, QStringLiteral("SELECT PointType, Description FROM tPointTypesUserData ORDER BY rowid"));
    for (int k = 0; st.step(); ++k) {
      const qint16 t = wholeNumber(st.column(0).text());
      const QString text = st.column(1).text();
      rt::Failure refused;
      auto point = points->Add(QStringLiteral("UDP") + QString::number(k), t, text, 0, &refused);
      if (!point) {
        failed_ = true;
        unread_ << refused.sentence;
        continue;
      }
      qint16 kind = 255;
      if (const std::optional<QString> stored = reader_.storedValue(21, static_cast<qint16>(t - 21), 3);
          stored && !stored->isEmpty()) {
        kind = wholeNumber(*stored);
        if (kind == 0) kind = 255;
      }
      point->Description = text;
      point->PointType = t;
      point->PointTypeType = 0;
      point->PointTypePointType = kind;
    }
  }
  std::shared_ptr<db::Recordset> target = points->rsParameters();
  if (!target) throw rt::Error(91);
  db::Statement st(*cn_, QStringLiteral("SELECT * FROM tParametersUserData ORDER BY rowid"));
  // Both tables are copies of the template's: columns move by position.
  const int columns = std::min(st.columnCount(), target->FieldCount());
  while (st.step()) {
    target->AddNew();
    for (int i = 0; i < columns; ++i) target->Fields(i) = st.column(i);
    target->Update();
  }
}

void clsConfigFile_960::Opening::fillHolder() {
  file_.FileName = path_;
  file_.FileTitle = title_;
  file_.vConfig = config_;
  file_.vPosition = position_;
  file_.cnConfigDB = cn_;
  file_.rsConfigData = rows_;
  rt::Failure parameters;
  rt::Failure pointTypes;
  rt::Failure extraFst;
  file_.rsKivParameters = DbSupport::GetKivParameterDef(file_, &parameters);
  file_.rsKivPointTypes = DbSupport::GetKivPointTypes(file_, &pointTypes);
  file_.rsExtraFstParameters = DbSupport::GetExtraFstParameters(file_, &extraFst);
  file_.LastPointType = -99;
  // A dictionary the look-ups could not read fails the open in their words;
  // one that read but could not be brought up to date (the parameter list's
  // link rows, the extra FST parameters) is said after the open.
  auto open = [](const std::shared_ptr<db::Recordset>& rs) { return rs && rs->State() == db::ObjectState::Open; };
  const auto tell = [this](const rt::Failure& failure, bool opened) {
    if (failure.sentence.isEmpty()) return;
    QStringList& list = opened ? reader_.notices_ : unread_;
    if (!list.contains(failure.sentence)) list << failure.sentence;
  };
  tell(parameters, open(file_.rsKivParameters));
  tell(pointTypes, open(file_.rsKivPointTypes));
  tell(extraFst, true);
  if (!open(file_.rsKivParameters) || !open(file_.rsKivPointTypes)) failed_ = true;
}

void clsConfigFile_960::Opening::fstTextColumn() {
  file_.FstHasTextField = false;
  const std::vector<db::ColumnInfo> columns = db::tableColumns(*cn_, QStringLiteral("tFST"));
  if (columns.empty()) throw rt::Error(3078, QStringLiteral("the file has none."));
  for (const db::ColumnInfo& column : columns) {
    if (column.name == QLatin1String("Text")) {
      file_.FstHasTextField = true;
      return;
    }
  }
  if (devfamily::isSingleBoxOrKiv610(rawType_)) return;
  db::addColumn(*cn_, QStringLiteral("tFST"), QStringLiteral("Text"), QStringLiteral("TEXT"));
  file_.FstHasTextField = true;
}

void clsConfigFile_960::Opening::userProgramNames() {
  const qint16 n = reader_.NumPoints(94, true);
  if (n < 1) return;
  QStringList names;
  for (int i = 0; i < n; ++i) names << QString();
  ParameterList list(static_cast<std::size_t>(2 * n));
  for (qint16 i = 0; i < n; ++i) {
    list[i].key = {94, static_cast<qint16>(i + 1), 0};
    if (hasDisplays_) list[n + i].key = {94, static_cast<qint16>(i + 1), 6};
  }
  if (read(list)) {
    for (int i = 0; i < n; ++i) {
      if (leadingNumber(list[n + i].value) != 0) names[i] = list[i].value.fileRowText().trimmed();
    }
  }
  file_.as<UserProgramNames>()->StoreUserProgramName(names);
}

void clsConfigFile_960::Opening::displays(bool withUserPointTypes) {
  db::Statement st(*cn_, QStringLiteral("SELECT DisplayNumber, Name, Type, PointType, Data FROM tKivDisplay "
                                        "ORDER BY rowid"));
  int row = 1;
  while (st.step()) {
    // A damaged row is noted and dropped; the other rows still count.
    step(QStringLiteral("The user display of row %1").arg(row++), [&] {
      const qint16 d = wholeNumber(st.column(0).text());
      if (d < 0 || d >= kTableEntries) throw rt::Error(rt::kSubscriptOutOfRange);
      const QString name = st.column(1).text();
      const std::uint8_t type = byteOf(st.column(2));
      const std::uint8_t pointType = byteOf(st.column(3));
      names_[d] = name;
      types_[d] = type;
      pointTypes_[d] = pointType;
      const QByteArray data = ConfigFileFormat::bytesOf(st.column(4));
      const int m = std::min<int>(data.size() - 1, kDisplayHeadLastByte);
      if (m >= 1) {
        QString menu, tree;
        rt::Failure unread;
        if (GetMenuAndTreeDefinition(data.left(m + 1), menu, tree, &unread)) {
          menuDefs_[d] = menu;
          treeDefs_[d] = tree;
        } else {
          // The display itself is kept whole: the open goes on and says so after.
          reader_.notices_ << QStringLiteral("User display %1 \"%2\" of %3: %4")
                                  .arg(d + 1)
                                  .arg(name, QDir::toNativeSeparators(path_), unread.sentence);
        }
      }
      if (withUserPointTypes && FormFuncs::IsUserDefinedPointType(rawType_, pointType)) {
        ParameterList list = parameterList({{21, static_cast<qint16>(pointType - 21), 3}});
        if (read(list) && answered(list[0])) {
          const double number = rt::roundHalfEven(leadingNumber(list[0].value));
          if (number != 0) {
            if (number < 0 || number > 255) throw rt::Error(rt::kOverflow);
            pointTypePointTypes_[pointType] = static_cast<std::uint8_t>(number);
          }
        }
      }
    });
  }
  auto bytes = [](const std::array<std::uint8_t, kTableEntries>& a) {
    return std::vector<std::uint8_t>(a.begin(), a.end());
  };
  auto texts = [](const std::array<QString, kTableEntries>& a) { return QStringList(a.begin(), a.end()); };
  if (withUserPointTypes) {
    file_.as<UserDisplayTables>()->StoreKivDisplayType(bytes(types_));
    file_.as<UserDisplayTables>()->StoreKivDisplayPointType(bytes(pointTypes_));
    file_.as<UserDisplayTables>()->StoreKivPointTypeType(bytes(kinds_));
    file_.as<UserDisplayTables>()->StoreKivPointTypePointType(bytes(pointTypePointTypes_));
    file_.as<UserDisplayTables>()->StoreKivDisplayName(texts(names_));
  } else {
    file_.as<UserDisplayTables>()->StoreKivDisplayName(texts(names_));
    file_.as<UserDisplayTables>()->StoreKivDisplayType(bytes(types_));
    file_.as<UserDisplayTables>()->StoreKivDisplayPointType(bytes(pointTypes_));
  }
  file_.as<UserDisplayTables>()->StoreKivDisplayMenuDef(texts(menuDefs_));
  file_.as<UserDisplayTables>()->StoreKivDisplayTreeDef(texts(treeDefs_));
}

void clsConfigFile_960::Opening::userProgramsFromTable() {
  if (!db::tableExists(*cn_, QStringLiteral("tUserProgram"))) return;
  const qint64 rows = cn_->scalar(QStringLiteral("SELECT count(*) FROM tUserProgram")).toLongLong();
  if (rows < 1) return;
  QStringList names;
  for (qint64 i = 0; i < rows; ++i) names << QString();
  db::Statement st(*cn_, QStringLiteral("SELECT ProgramNumber, Name FROM tUserProgram ORDER BY rowid"));
  int row = 1;
  while (st.step()) {
    step(QStringLiteral("The user program of row %1").arg(row++), [&] {
      const qint16 number = wholeNumber(st.column(0).text());
      if (number < 0 || number >= rows) throw rt::Error(rt::kSubscriptOutOfRange);
      names[number] = st.column(1).text();
    });
  }
  file_.as<UserProgramNames>()->StoreUserProgramName(names);
}

void clsConfigFile_960::Opening::flagshipInformation() {
  step(QStringLiteral("The device's address, group and station name"), [this] {
    ParameterList list = parameterList({{91, 1, 0}, {91, 1, 1}, {91, 1, 2}, {91, 1, 8}, {91, 1, 9}});
    if (!read(list)) return;
    if (answered(list[0])) file_.as<DeviceIdentity>()->RealKivAddress(wholeNumber(list[0].value));
    if (answered(list[1])) file_.as<DeviceIdentity>()->RealKivGroup(wholeNumber(list[1].value));
    if (answered(list[2])) file_.StationName(list[2].value.fileRowText().trimmed());
    if (answered(list[3])) file_.as<LogSizes>()->NumEvents(wholeNumber(list[3].value));
    if (answered(list[4])) file_.as<LogSizes>()->NumAlarms(wholeNumber(list[4].value));
  });
  step(QStringLiteral("The size of the weights and measures event log"), [this] {
    const qint16 kivType = file_.KivType;
    if (!devfamily::keepsWmEventLog(kivType, file_.KivProtocolVersion)) return;
    ParameterList list = parameterList({{91, 1, 52}});
    file_.as<LogSizes>()->NumEvents_WM(0);
    if (reader_.ReadValues(list) == 0 && answered(list[0])) file_.as<LogSizes>()->NumEvents_WM(wholeNumber(list[0].value));
  });
  step(QStringLiteral("The meter stations"), [this] {
    // The stations stay with this file: another view's lists are not touched.
    const qint16 o = std::max<qint16>(reader_.NumPoints(113, true), 0);
    const qint16 t = std::max<qint16>(reader_.NumPoints(115, true), 0);
    if (o + t < 1) return;
    ParameterList list;
    for (qint16 i = 0; i < o; ++i) list.push_back({{113, static_cast<qint16>(i + 1), 11}, {}});
    for (qint16 i = 0; i < t; ++i) list.push_back({{115, static_cast<qint16>(i + 1), 10}, {}});
    if (!read(list)) return;
    auto station = [](const ParameterEntry& row) -> qint16 { return answered(row) ? wholeNumber(row.value) : 0; };
    std::vector<qint16> orifice, turbine;
    for (qint16 i = 0; i < o; ++i) orifice.push_back(station(list[i]));
    for (qint16 i = 0; i < t; ++i) turbine.push_back(station(list[o + i]));
    if (o >= 1) file_.OrificeMeterStation = orifice;
    if (t >= 1) file_.TurbineMeterStation = turbine;
  });
  step(QStringLiteral("The HART module information"), [this] { reader_.loadHartModuleInfo(); });
  step(QStringLiteral("The smart module types"), [this] { reader_.LoadSmartModuleTypes(); });
}

void clsConfigFile_960::Opening::otherInformation() {
  step(QStringLiteral("The device's address, group and station name"), [this] {
    ParameterList list = parameterList({{15, 1, 0}, {15, 1, 1}, {15, 1, 2}});
    if (!read(list)) return;
    if (answered(list[0])) file_.as<DeviceIdentity>()->RealKivAddress(wholeNumber(list[0].value));
    if (answered(list[1])) file_.as<DeviceIdentity>()->RealKivGroup(wholeNumber(list[1].value));
    if (answered(list[2])) file_.StationName(list[2].value.fileRowText().trimmed());
  });
  file_.as<LogSizes>()->NumEvents(240);
  file_.as<LogSizes>()->NumAlarms(240);
  const qint16 kivType = file_.KivType;
  if (devfamily::hasMeasurementCanadaEvents(kivType) && file_.IsMeasurementCanada) {
    if (devfamily::isMarlix237(kivType)) file_.as<LogSizes>()->NumEvents_MC(1000);
    if (devfamily::isMarlix452Mc(kivType))
      file_.as<LogSizes>()->NumEvents_MC(
          devfamily::atLeast(file_.FirmwareVersion, devfamily::version::kEvents240Marlix452Mc) ? 240 : 100);
    if (devfamily::isKiv610Mc(kivType)) file_.as<LogSizes>()->NumEvents_MC(240);
  } else if (!devfamily::isMarlix237(kivType)) {
    file_.as<LogSizes>()->NumEvents_MC(0);
  }
}
