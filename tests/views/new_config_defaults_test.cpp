// File > New with the shipped dictionary: for every writer and device type,
// with the modules and counts that bring in every point type a new file can
// count, the file holds rows for every point it counts of a point type that
// its dictionary defines; and the defaults the dictionary gives new files
// arrive in the file.
#include "new_config_form_fixture.h"

#include "db/connection.h"
#include "db/statement.h"
#include "formkit/bound_form.h"
#include "formkit/common_handlers.h"
#include "dictionary/parameter_value.h"
#include "runtime/version_text.h"
#include "dictionary/databases.h"
#include "ui/interaction.h"
#include "views/config_file_960.h"
#include "views/file_data_960.h"
#include "formkit/frm_new_config_file.h"
#include "views/views.h"

#include <QCoreApplication>
#include <QEvent>
#include <QFile>

#include <functional>
#include <map>
#include <set>
#include <tuple>
#include <vector>

namespace {

using namespace cfgtest;

class NewFileDefaults : public NewConfigFormTest {
 public:
  // What a case chooses on the form.
  ui::TextBox& box(int i) const { return form->control<ui::TextBox>(QStringLiteral("TextBox"), i); }
  void pick(const QString& array, int index, const QString& text) {
    auto& list = form->control<ui::ComboBox>(array, index);
    if (list.GotFocus) list.GotFocus();
    for (int j = 0; j < list.ListCount(); ++j)
      if (list.List(j) == text) return list.setListIndex(j);
    FAIL() << array.toStdString() << "(" << index << ") has no item " << text.toStdString();
  }
  // Slot s (from 1) of the 960 series.
  void pick960(int s, const char* text) { pick(QStringLiteral("ComboBox"), s - 1, QLatin1String(text)); }
  void pick230(int index, const char* text) { pick(QStringLiteral("ComboBox_230"), index, QLatin1String(text)); }
  void option(const char* name) { form->control<ui::OptionButton>(QLatin1String(name)).setValue(true); }

 protected:
  // Presses Start with the file name given to the Save As dialog; the new
  // file is not opened.
  QString create(const QString& name) {
    const QString file = path(name);
    messages->clear();
    messages->queueFileName(file);
    messages->queueAnswer(ui::Answer::No);
    form->Start();
    EXPECT_TRUE(QFile::exists(file)) << messageTexts().join(QLatin1Char('|')).toStdString();
    return file;
  }

 public:
};

// The point types the dictionary defines for a device type at or below a version.
std::set<int> definedPointTypes(int kivType, const QString& version) {
  db::Statement query(gcnKivDB(),
                      QStringLiteral("SELECT DISTINCT p.PointType FROM tParameters p "
                                     "JOIN tLinkParameterKivTypeVersion l ON l.ParameterID = p.ParameterID "
                                     "JOIN tKivVersion v ON v.KivVersionID = l.KivVersionID "
                                     "WHERE v.KivTypeID = ? AND v.Version <= ?"));
  query.bind({kivType, version});
  std::set<int> types;
  while (query.step()) types.insert(query.column(0).toInt());
  return types;
}

using Address = std::tuple<int, int, int>;

std::map<Address, QString> rowsOf(const QString& file) {
  db::Connection cn(file, db::OpenMode::ReadOnly);
  db::Statement rows(cn, QStringLiteral("SELECT PointType, PointNumber, Parameter, Value FROM tConfigData"));
  std::map<Address, QString> values;
  while (rows.step())
    values[{rows.column(0).toInt(), rows.column(1).toInt(), rows.column(2).toInt()}] = rows.column(3).text();
  return values;
}

struct Spot {
  int pointType, pointNumber, parameter;
  const char* value;
};

struct WriterCase {
  const char* name;
  int option;
  std::function<void(NewFileDefaults&)> choose;
  int kivType;
  std::vector<int> mustCount;  // point types this choice counts points of
  std::vector<Spot> spots;     // default values the file holds
};
void PrintTo(const WriterCase& c, std::ostream* os) { *os << c.name; }

class EveryCountedPoint : public NewFileDefaults, public ::testing::WithParamInterface<WriterCase> {};

// The Kiv971 file holds the newest firmware of the first series the dictionary
// knows, a Kiv960's.
const WriterCase kWriters[] = {
    {"Kiv971",
     2,
     [](NewFileDefaults& t) {
       t.box(0).setText(QStringLiteral("2"));
       t.box(1).setText(QStringLiteral("2"));
       t.box(2).setText(QStringLiteral("1"));
       t.box(3).setText(QStringLiteral("1"));
       t.box(4).setText(QStringLiteral("1"));
       t.box(5).setText(QStringLiteral("1"));
       t.pick960(1, "MVS");
       t.pick960(4, "DI");
       t.pick960(5, "DO");
       t.pick960(6, "AI");
       t.pick960(7, "AO");
       t.pick960(8, "PI");
       t.pick960(9, "HART");
     },
     6,
     {85, 90, 91, 95, 96, 97, 98, 99, 100, 101, 102, 103, 104, 105, 108, 109, 110, 111, 118, 119, 120, 121, 122, 124,
      125, 136, 137},
     {{95, 1, 0, "Local Port"}, {95, 2, 3, "8"}, {95, 2, 2, "1"}, {91, 1, 0, "1"}, {91, 1, 1, "2"},
      {101, 8, 0, "DI Default"}, {102, 1, 0, "DO Default"}, {102, 5, 1, "Percent"}, {103, 4, 0, "AI Default"},
      {104, 1, 1, "Percent"}, {105, 2, 0, "PI Default"}, {108, 6, 0, "MVS Deflt"}, {85, 4, 0, ""},
      {99, 16, 0, "0"}, {118, 3, 0, "Reg Map 3"}, {120, 2, 0, "Modem 2"}, {121, 15, 0, "MastTbl 15"},
      {137, 1, 179, "0"}}},
    {"Series1Expanded",
     6,
     [](NewFileDefaults& t) {
       t.box(1).setText(QStringLiteral("1"));
       t.form->control<ui::OptionButton>(QStringLiteral("op960"), 0).setValue(true);
       t.pick(QStringLiteral("ComboBox2"), 0, QStringLiteral("1"));
       t.pick960(1, "MVS-IO");
       t.pick960(2, "HART");
       t.pick960(4, "RTD");
       t.pick960(5, "TC");
       t.pick960(6, "ACIO");
       t.pick960(7, "APM");
     },
     6,
     {85, 87, 96, 97, 106, 107, 108, 139, 140, 141},
     {{87, 1, 0, "1"}, {108, 1, 65, "1"}, {124, 1, 0, "General 00"}, {106, 2, 0, "RTD Deflt"},
      {107, 5, 0, "TC Default"}, {140, 6, 0, "ACIO"}, {140, 1, 32, "Percent"}, {141, 1, 0, "Apm Deflt"},
      {141, 1, 62, "Apm Default PI 1 Tag"}, {141, 1, 65, "Apm Default PI 4 Tag"}, {97, 1, 0, ""}}},
    {"Series2",
     7,
     [](NewFileDefaults& t) {
       t.box(6).setText(QStringLiteral("2"));
       t.box(3).setText(QStringLiteral("2"));
       t.box(4).setText(QStringLiteral("1"));
       t.form->control<ui::OptionButton>(QStringLiteral("op960"), 3).setValue(true);
       t.pick960(1, "NRM");
       t.pick960(4, "HART2 (Extended)");
       t.pick960(5, "IEC62591");
       t.pick960(6, "DO Solid State");
       t.pick960(7, "TC 4 Point");
     },
     6,
     {82, 84, 85, 92, 102, 107, 113, 114, 115, 116, 124, 125, 139, 172, 173, 174, 175, 177},
     {{124, 13, 0, "Segment 12"}, {102, 1, 25, "1"}, {84, 4, 0, "0"}, {177, 60, 0, ""}, {173, 25, 0, ""},
      {107, 4, 0, "TC Default"}, {82, 2, 0, ""}}},
    {"MX233",
     3,
     [](NewFileDefaults& t) { t.option("opt4PointWithIo"); },
     8,
     {1, 2, 3, 4, 7, 8, 14, 15, 16, 17, 21},
     {{14, 1, 0, "Local Port"}, {14, 3, 0, "COMM2"}, {14, 2, 3, "8"}, {16, 2, 0, "FST 2"}, {17, 16, 0, "Soft Pt 16"},
      {8, 3, 0, "Hist 3"}, {15, 1, 0, "1"}}},
    {"MX234",
     4,
     [](NewFileDefaults& t) { t.option("opt6PointWithIo"); },
     8,
     {2, 3, 4, 5, 15},
     {}},
    {"VU237",
     5,
     [](NewFileDefaults& t) {
       t.box(0).setText(QStringLiteral("1"));
       t.box(2).setText(QStringLiteral("1"));
       t.pick230(1, "PIM");
       t.pick230(4, "On-Board 6-Pt IO");
       t.pick230(5, "NRM");
       t.pick230(6, "Modem");
       t.pick230(7, "MVS");
       t.pick230(8, "HART");
       t.pick230(9, "IEC62591");
     },
     10,
     {3, 5, 14, 15, 40, 44, 48, 85, 98, 117, 118, 120, 121, 172, 173, 174, 175, 177},
     // A parameter without a default holds what zero bytes read as: "0", a
     // text parameter nothing.
     {{44, 1, 17, "0"}, {40, 6, 9, "0"}, {14, 2, 3, "8"}, {44, 1, 0, "LOI Radio"}, {44, 2, 0, "COM1 Radio"},
      {40, 6, 0, "MVS 6"}, {85, 4, 0, "HART 4"}, {44, 3, 0, "COM2 Radio"}, {118, 12, 0, "Reg Map 12"}, {120, 2, 0, "Modem 2"},
      {121, 6, 0, "MastTbl 6"}}},
};

TEST_P(EveryCountedPoint, HasRowsInTheNewFile) {
  const WriterCase& c = GetParam();
  form->chooseDeviceType(c.option);
  c.choose(*this);
  const QString file = create(QStringLiteral("%1.960").arg(QLatin1String(c.name)));
  const std::map<Address, QString> values = rowsOf(file);

  const OpenedFile opened = openFileView(file);
  ASSERT_EQ(opened.result, 0) << messageTexts().join(QLatin1Char('|')).toStdString();
  ASSERT_EQ(opened.data().KivType, c.kivType);
  const std::set<int> defined = definedPointTypes(c.kivType, opened.data().KivProtocolVersion);

  std::set<int> counted;
  std::map<int, std::vector<int>> pointsWithoutRows;
  for (int type = 0; type <= 255; ++type) {
    const int count = opened.reader->NumPoints(static_cast<qint16>(type));
    if (count <= 0) continue;
    counted.insert(type);
    // The 230 series lists the twenty user point type slots of its count
    // table, where the reader counts the slots of the series' newer firmware.
    if (!defined.count(type) || (type == 21 && c.kivType == 10)) continue;
    for (int n = 1; n <= count; ++n) {
      const auto first = values.lower_bound({type, n, 0});
      if (first == values.end() || std::get<0>(first->first) != type || std::get<1>(first->first) != n)
        pointsWithoutRows[type].push_back(n);
    }
  }
  for (const auto& [type, points] : pointsWithoutRows) {
    ADD_FAILURE() << "point type " << type << ": " << points.size() << " counted points have no rows, the first "
                  << points.front();
  }
  for (int type : c.mustCount) {
    EXPECT_TRUE(counted.count(type)) << "point type " << type << " is not counted";
    EXPECT_TRUE(defined.count(type)) << "point type " << type << " is not in the dictionary of device type "
                                     << c.kivType;
  }
  for (const Spot& s : c.spots) {
    const auto it = values.find({s.pointType, s.pointNumber, s.parameter});
    EXPECT_EQ((it == values.end() ? QStringLiteral("<none>") : it->second).toStdString(), std::string(s.value))
        << s.pointType << "." << s.pointNumber << "." << s.parameter;
  }
  releaseView(opened.view);
}

// The parameters the dictionary lists for a point type of a device type at or
// below a version, with their types.
std::map<int, ValueType> listedParameters(int kivType, const QString& version, int pointType) {
  db::Statement query(gcnKivDB(),
                      QStringLiteral("SELECT p.Parameter, p.DataType, p.Length, v.Version FROM tParameters p "
                                     "JOIN tLinkParameterKivTypeVersion l ON l.ParameterID = p.ParameterID "
                                     "JOIN tKivVersion v ON v.KivVersionID = l.KivVersionID "
                                     "WHERE v.KivTypeID = ? AND p.PointType = ? "
                                     "AND p.Parameter = CAST(p.Parameter AS INTEGER) ORDER BY v.Version"));
  query.bind({kivType, pointType});
  std::map<int, ValueType> listed;
  while (query.step()) {
    if (rt::compareVersionText(query.column(3).text(), version) > 0) continue;
    listed.insert_or_assign(static_cast<int>(query.column(0).toDouble()),
                            ValueType::of(query.column(1).text(), static_cast<qint16>(query.column(2).toInt())));
  }
  return listed;
}

// Read back through the file's reader, every parameter the dictionary lists
// for every point the new file holds is a value of the parameter's type: no
// "#TLP#" for a row the file lacks, no empty text for a number.
TEST_P(EveryCountedPoint, HoldsAValueOfItsTypeInEveryListedParameter) {
  const WriterCase& c = GetParam();
  form->chooseDeviceType(c.option);
  c.choose(*this);
  const QString file = create(QStringLiteral("%1.960").arg(QLatin1String(c.name)));
  const OpenedFile opened = openFileView(file);
  ASSERT_EQ(opened.result, 0) << messageTexts().join(QLatin1Char('|')).toStdString();
  // The rows of the firmware the file names, as a device of it lists them.
  const QString version = opened.data().FirmwareVersion.isEmpty() ? opened.data().KivProtocolVersion
                                                                  : opened.data().FirmwareVersion;

  std::set<std::pair<int, int>> points;
  for (const auto& [address, value] : rowsOf(file)) points.insert({std::get<0>(address), std::get<1>(address)});
  int checked = 0;
  std::map<int, int> typeFaults;
  for (const auto& [type, n] : points) {
    const std::map<int, ValueType> listed = listedParameters(c.kivType, version, type);
    if (listed.empty()) continue;
    ParameterList list;
    for (const auto& entry : listed)
      list.push_back({{static_cast<qint16>(type), static_cast<qint16>(n), static_cast<qint16>(entry.first)}, {}});
    opened.reader->ReadValues(list);
    for (const ParameterEntry& e : list) {
      const ValueType expected = listed.at(e.key.Parameter);
      const bool failed = e.value.isReadFailed() || e.value.isEmpty();
      const QString* text = e.value.as<QString>();
      const bool keptAsText = !expected.isText() && text != nullptr && text->trimmed().isEmpty();
      // A TLP or a time holds a value that reads as one (a bare "0" does not).
      const bool notItsType =
          text != nullptr && (expected.isTlp() || expected.code == kDataTypeTIME) && !keptAsText;
      if ((failed || keptAsText || notItsType) && typeFaults[type]++ < 3) {
        ADD_FAILURE() << type << "." << n << "." << e.key.Parameter << " holds "
                      << (failed ? std::string("no value") : "the text \"" + e.value.as<QString>()->toStdString() + "\"");
      }
      ++checked;
    }
  }
  EXPECT_GT(checked, 0);
  releaseView(opened.view);
}

INSTANTIATE_TEST_SUITE_P(Writers, EveryCountedPoint, ::testing::ValuesIn(kWriters),
                         [](const ::testing::TestParamInfo<WriterCase>& info) { return std::string(info.param.name); });

// A discrete input form bound to the tag and to parameters the dictionary
// gives no default.
class frmNewFileDiscreteInput : public BoundForm {
 public:
  frmNewFileDiscreteInput() : BoundForm(QStringLiteral("frmNewFileDiscreteInput")) {
    addComboBox(QStringLiteral("ComboBox"), 0, ControlBinding::pointList(101), QStringLiteral("Point :"));
    addTextBox(QStringLiteral("TextBox"), 0, ControlBinding::parameter(101, 0), QStringLiteral("Tag :"));
    addTextBox(QStringLiteral("TextBox"), 1, ControlBinding::parameter(101, 2), QStringLiteral("Filter :"));
    addTextBox(QStringLiteral("TextBox"), 2, ControlBinding::parameter(101, 7), QStringLiteral("Accumulated :"));
    addPointFormButtons();
    wireStandardEvents();
  }
};

class NoTree : public ConfigTreeWindow {
 public:
  void UpdatePointTag(const ParameterList&) override {}
};

// A point form opened on a new 960-series file shows a value in every box
// and its Apply writes into the file.
TEST_F(NewFileDefaults, PointFormOnANewFlagshipFileSaves) {
  form->chooseDeviceType(2);
  pick960(4, "DI");
  const QString file = create(QStringLiteral("form.960"));
  OpenedFile opened = openFileView(file);
  ASSERT_EQ(opened.result, 0) << messageTexts().join(QLatin1Char('|')).toStdString();
  opened.view->ConfigTree(std::make_shared<NoTree>());

  auto* point = new frmNewFileDiscreteInput;
  point->mParentView = opened.view;
  messages->clear();
  ASSERT_TRUE(point->ShowBound(101, 1, 0)) << messageTexts().join(" | ").toStdString();
  for (int i = 0; i < 3; ++i) {
    const QString shown = point->control<ui::TextBox>(QStringLiteral("TextBox"), i).Text();
    EXPECT_NE(shown, QStringLiteral("#TLP#")) << "box " << i;
    if (i > 0) {
      EXPECT_EQ(shown.toDouble(), 0.0) << "box " << i;
      EXPECT_FALSE(shown.isEmpty()) << "box " << i;
    }
  }
  point->control<ui::TextBox>(QStringLiteral("TextBox"), 0).setText(QStringLiteral("WELLHEAD"));
  point->control<ui::TextBox>(QStringLiteral("TextBox"), 1).setText(QStringLiteral("2.5"));
  point->cmdButtonClick(kButtonApply);
  EXPECT_FALSE(point->mDataChanged) << messageTexts().join(" | ").toStdString();
  EXPECT_TRUE(messageTexts().isEmpty()) << messageTexts().join(" | ").toStdString();
  if (!point->Unload()) delete point;
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  releaseView(opened.view);

  const std::map<Address, QString> values = rowsOf(file);
  EXPECT_EQ(values.at({101, 1, 0}), QStringLiteral("WELLHEAD"));
  EXPECT_EQ(values.at({101, 1, 2}).toDouble(), 2.5);
  EXPECT_EQ(values.at({101, 1, 7}), QStringLiteral("0"));
}

}  // namespace
