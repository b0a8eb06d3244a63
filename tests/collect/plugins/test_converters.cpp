// Stand-ins of the converter components for the conversion tests, built as
// plug-in libraries under the components' file names: they check a file as
// the components do (".EFM" in the name, the file's kind, a supported device
// type), list the tags of the file's meter points, and write small output
// files under the base names they are given. The tests steer them through
// the environment: a start that refuses for a file whose name holds
// TEST_CONVERTER_REFUSE, and a start that takes TEST_CONVERTER_SLOW_MS of
// real time after writing its output, while the program's events run.
#include <sqlite3.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <cstring>
#include <set>

#include "collect/efm_converter.h"

namespace {

// The kind decides the supported device types, the extensions written and which of the two start
// methods does the work.
enum class Kind { Rozo, Dorvex, Cfx5, Cfx8 };

// One object carries a file from opening to output. EfmFileOpen stores the device type and tags
// that setSaveFileName and run use later, so the file is opened before the save name and the
// start.
class TestConverter final : public EfmConverter {
 public:
  explicit TestConverter(Kind kind) : kind_(kind) {}

  void setAppPath(const QString& folder) override { appPath_ = folder; }
  void setEfmFileName(const QString& path) override { efm_ = path; }
  QString EfmFileName() const override { return efm_; }

  // Gives the bare file name on success and an empty string otherwise. `meters` is changed only
  // for a valid file, and never by the Dorvex kind.
  QString EfmFileOpen(QStringList& meters, bool& valid) override {
    valid = false;
    // The whole path is searched, in either case, so ".efm" passes too.
    if (!efm_.contains(QLatin1String(".EFM"), Qt::CaseInsensitive)) return {};
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(efm_.toUtf8().constData(), &db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
      // SQLite can hand back a handle even when opening fails, and it has to be closed as well.
      sqlite3_close(db);
      return {};
    }
    const QString type = text(db, "SELECT FileType FROM tFileInformation LIMIT 1");
    // A missing row reads as empty text and so as 0, a type that no kind supports.
    const int kivType = text(db, "SELECT KivType FROM tKivHeader ORDER BY KivHeaderID LIMIT 1").toInt();
    if (type == QLatin1String("efm") && supported().count(kivType)) {
      valid = true;
      address_ = static_cast<qint16>(text(db, "SELECT KivAddress FROM tKivHeader ORDER BY KivHeaderID LIMIT 1").toInt());
      group_ = static_cast<qint16>(text(db, "SELECT KivGroup FROM tKivHeader ORDER BY KivHeaderID LIMIT 1").toInt());
      collected_ = QDateTime::fromString(text(db, "SELECT TimeUploaded FROM tConfigHeader ORDER BY ConfigHeaderID LIMIT 1"),
                                         QStringLiteral("yyyy-MM-dd HH:mm:ss"));
      kivType_ = kivType;
      if (kind_ != Kind::Dorvex) {
        meters.clear();
        sqlite3_stmt* st = nullptr;
        // The order fixes what a meter number means later: with two 113 points and one 115 point,
        // index 2 is the 115 point.
        sqlite3_prepare_v2(db,
                           "SELECT Value FROM tConfigData WHERE Parameter = 0 AND PointType IN (113, 115) "
                           "ORDER BY PointType, PointNumber",
                           -1, &st, nullptr);
        // `st` stays null if the query cannot be prepared; the list is then empty and finalizing
        // null does nothing.
        while (st && sqlite3_step(st) == SQLITE_ROW)
          meters << QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, 0))).trimmed();
        sqlite3_finalize(st);
        meters_ = meters;
      }
    }
    // Each statement has been finalized by now; sqlite3_close would refuse with one still open.
    sqlite3_close(db);
    return valid ? QFileInfo(efm_).fileName() : QString();
  }
  qint16 EfmFileKivType() const override { return static_cast<qint16>(kivType_); }
  qint16 EfmFileKivAddress() const override { return address_; }
  qint16 EfmFileKivGroup() const override { return group_; }
  QDateTime EfmFileCollectionDate() const override { return collected_; }

  void setSaveFileName(const QString& basePath) override {
    save_ = basePath;
    // Only the Dorvex kind completes the name itself, and only if neither extension is there. For
    // base name "out", device type 6 gives "out.DET" and type 4 "out.AGA". The type comes from
    // EfmFileOpen; before that it is 0, which gives ".AGA".
    if (kind_ == Kind::Dorvex && !save_.isEmpty() && !save_.contains(QLatin1String(".AGA"), Qt::CaseInsensitive) &&
        !save_.contains(QLatin1String(".DET"), Qt::CaseInsensitive)) {
      const std::set<int> det{2, 3, 6, 10, 15};
      save_ += det.count(kivType_) ? QStringLiteral(".DET") : QStringLiteral(".AGA");
    }
  }
  QString SaveFileName() const override { return save_; }
  void setStartDate(const QDate& day) override { start_ = day; }
  void setEndDate(const QDate& day) override { end_ = day; }
  void setMeterNumber(qint16 meter) override { meter_ = meter; }

  QVariant startConv() override {
    // An empty QVariant, unlike false, means that this start does not apply to the kind.
    if (kind_ == Kind::Cfx8) return {};
    // The Dorvex kind passes one empty extension, since its save name already ends in one, and so
    // writes a single file.
    return run(kind_ == Kind::Cfx5 ? QStringList{QStringLiteral(".cfx")}
               : kind_ == Kind::Rozo
                   ? QStringList{QStringLiteral(".evt"), QStringLiteral(".arm"), QStringLiteral(".ana"), QStringLiteral(".vol")}
                   : QStringList{QString()});
  }
  QVariant startConvCFX8() override {
    if (kind_ != Kind::Cfx8) return {};
    return run({QStringLiteral(".cfx")});
  }

 private:
  std::set<int> supported() const {
    switch (kind_) {
      case Kind::Rozo: return {6, 15};
      case Kind::Dorvex: return {2, 3, 4, 5, 6, 8, 10, 15};
      default: return {6, 11, 15};
    }
  }

  // Gives the first column of the first row. A failed query, no row and a NULL value all end as an
  // empty string, so callers cannot tell them apart.
  static QString text(sqlite3* db, const char* sql) {
    sqlite3_stmt* st = nullptr;
    QString out;
    if (sqlite3_prepare_v2(db, sql, -1, &st, nullptr) == SQLITE_OK && sqlite3_step(st) == SQLITE_ROW &&
        sqlite3_column_text(st, 0))
      out = QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, 0)));
    sqlite3_finalize(st);
    return out;
  }

  // Three results: false for a refused file or an output that cannot be opened, an empty QVariant
  // without a save name, and true when all files are written.
  QVariant run(const QStringList& extensions) {
    const QString refuse = qEnvironmentVariable("TEST_CONVERTER_REFUSE");
    if (!refuse.isEmpty() && efm_.contains(refuse)) return false;
    if (save_.isEmpty()) return {};
    // Each QFile closes at the end of its pass, so the output is complete on disk before the wait
    // below. A failure part-way leaves the earlier files in place.
    for (const QString& ext : extensions) {
      QFile out(save_ + ext);
      if (!out.open(QIODevice::WriteOnly)) return false;
      // A number outside the list, such as the initial -1, writes an empty tag. The Dorvex kind
      // stores no tags, so its field is always empty.
      const QString meter = meter_ >= 0 && meter_ < meters_.size() ? meters_.at(meter_) : QString();
      out.write((QFileInfo(efm_).fileName() + QLatin1Char('|') + meter + QLatin1Char('|') +
                 start_.toString(Qt::ISODate) + QLatin1Char('|') + end_.toString(Qt::ISODate))
                    .toUtf8());
    }
    // A slow component: its output is there, and it goes on working a while.
    const int slow = qEnvironmentVariableIntValue("TEST_CONVERTER_SLOW_MS");
    // Unset or non-numeric text reads as 0 and skips the wait. During it the program's handlers
    // run inside this call, before the start has returned.
    if (slow > 0) {
      QElapsedTimer t;
      t.start();
      while (t.elapsed() < slow) QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    }
    return true;
  }

  Kind kind_;
  QString appPath_, efm_, save_;
  QStringList meters_;
  qint16 address_ = 0, group_ = 0, meter_ = -1;
  int kivType_ = 0;
  QDateTime collected_;
  QDate start_, end_;
};

}  // namespace

// Gives null for another interface or an unknown identifier. A new object is made on each call and
// not kept here.
extern "C" Q_DECL_EXPORT void* vantrel_create_component(const char* identifier, const char* interfaceName) {
  if (std::strcmp(interfaceName, EfmConverter::kInterface) != 0) return nullptr;
  const QString id = QString::fromLatin1(identifier);
#if defined(TEST_COMPONENT_Brennic)
  // The cast comes before the change to void*, so the caller can turn the pointer back into
  // EfmConverter*. Each build answers only to its own component's identifiers.
  if (id == QLatin1String("Brennic.ROZO")) return static_cast<EfmConverter*>(new TestConverter(Kind::Rozo));
#elif defined(TEST_COMPONENT_Dorvex)
  if (id == QLatin1String("Dorvex.ctlDorvex")) return static_cast<EfmConverter*>(new TestConverter(Kind::Dorvex));
#else
  if (id == QLatin1String("CoastalFlowFilter.ZiroVev")) return static_cast<EfmConverter*>(new TestConverter(Kind::Cfx5));
  if (id == QLatin1String("CoastalFlowFilter.cfx8")) return static_cast<EfmConverter*>(new TestConverter(Kind::Cfx8));
#endif
  return nullptr;
}
