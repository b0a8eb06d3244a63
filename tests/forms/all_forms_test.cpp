// Every bound form of the program, checked the same way: the registered
// point forms' bindings are all parameters the dictionary knows for their
// point type, and the registry reports one that is not; each form (the
// registered point forms, and the user data form on a user-defined point
// type) opened as its opener opens it on a simulated device of each family
// it serves reads the point, takes a valid new value in every writable bound
// control, writes them with Apply, and after a re-read the device holds
// exactly those values and the form shows them; page by page no two visible
// controls overlap, no text is wider than its label, box or list, no control
// lies outside what holds it (common/layout_check.h), the form fits a small
// laptop's screen beside the main window's menus and no page leaves much of
// the form's width empty (the sizes go to form_sizes.txt beside the pictures). A new point form is
// covered by registering it.
#include "forms_fixture.h"
#include "common/layout_check.h"

#include "db/recordset.h"
#include "dictionary/device_families.h"
#include "formkit/form_bindings.h"
#include "dictionary/form_funcs_values.h"
#include "dictionary/tlp_text.h"
#include "formkit/frm_user_data.h"
#include "dictionary/user_data_points.h"
#include "forms/points/point_forms.h"
#include "forms/settings/settings_forms.h"
#include "forms/modbus/modbus_forms_520.h"
#include "history/frm_history_segment.h"
#include "history/frm_history_setup_520.h"
#include "history/history_screen.h"
#include "history/history_windows.h"
#include "shell/screen_forms.h"
#include "sim_inputs960.h"
#include "formkit/window_ids.h"
#include "forms/window_ids.h"

#include <QAbstractButton>
#include <QGroupBox>
#include <QLayout>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QPainter>
#include <QPixmap>
#include <QPushButton>
#include <QStyle>
#include <QTabBar>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

using namespace formstest;

namespace {

// The persona the check runs on for each device type a form serves.
QString personaOf(qint16 kivType) {
  switch (kivType) {
    case 2: return QStringLiteral("452");
    case 3: return QStringLiteral("610");
    case 4: return QStringLiteral("523");
    case 5: return QStringLiteral("meter-524-2.41");
    case 6: return QStringLiteral("960");
    case 8: return QStringLiteral("523-as-233");
    case 10: return QStringLiteral("237");
    case 11: return QStringLiteral("960-as-pv4400");
    case 15: return QStringLiteral("960l");
    default: return {};
  }
}

struct ParameterDef {
  QString dataType;
  QString access;
  int length = 0;
  std::optional<double> low;
  std::optional<double> high;
  bool converted = false;
};

std::optional<double> numberOf(const db::Value& v) {
  if (v.isNull() || v.text().trimmed().isEmpty()) return std::nullopt;
  bool ok = false;
  const double d = v.text().toDouble(&ok);
  return ok ? std::optional<double>(d) : std::nullopt;
}

bool isInteger(const QString& type) {
  return type == QLatin1String("UINT8") || type == QLatin1String("INT8") || type == QLatin1String("UINT16") ||
         type == QLatin1String("INT16") || type == QLatin1String("UINT32") || type == QLatin1String("INT32");
}

// Little-endian integer of the device's bytes.
qint64 integerOf(const QByteArray& bytes, bool isSigned) {
  quint64 v = 0;
  for (int i = bytes.size() - 1; i >= 0; --i) v = (v << 8) | static_cast<std::uint8_t>(bytes[i]);
  if (isSigned && !bytes.isEmpty() && (static_cast<std::uint8_t>(bytes.back()) & 0x80))
    return static_cast<qint64>(v) - (qint64(1) << (8 * bytes.size()));
  return static_cast<qint64>(v);
}

// What a bound text box was given, and how the device must hold it.
struct Typed {
  int index;
  qint16 parameter;
  ParameterDef def;
  QString text;
  qint16 pointType = 0;  // the box's point type: the form's, or another the form shows at its point
};
// An option button chosen, by the bits it stands for.
struct Chosen {
  int index;
  TagProperty tag;
};

// Shown on its page: neither it nor a frame around it is hidden.
bool shownOnItsPage(const ui::Control& control) {
  for (const ui::Control* c = &control; c; c = c->Container())
    if (!c->Visible()) return false;
  return true;
}

class AllForms : public FormsTest {
 protected:
  ParameterDef definition(qint16 pointType, qint16 parameter) const {
    ParameterDef d;
    db::Recordset rows = data->rsKivParameters->Clone();
    rows.Filter(QStringLiteral("[PointType]=%1 AND [Parameter]=%2").arg(pointType).arg(parameter));
    if (rows.Eof()) return d;
    d.dataType = rows.Fields(QStringLiteral("DataType")).Value().text().trimmed().toUpper();
    d.access = rows.Fields(QStringLiteral("Access")).Value().text().trimmed().toUpper();
    d.length = rows.Fields(QStringLiteral("Length")).Value().toInt();
    d.low = numberOf(rows.Fields(QStringLiteral("LowLimit")).Value());
    d.high = numberOf(rows.Fields(QStringLiteral("HighLimit")).Value());
    d.converted = !rows.Fields(QStringLiteral("Method")).Value().isNull();
    return d;
  }

  // A valid value for the parameter other than the one shown; empty when the check cannot choose one.
  static QString newValue(const ParameterDef& d, const QString& shown, int index) {
    if (d.dataType == QLatin1String("AC")) {
      if (d.length < 2) return {};
      QString t = QStringLiteral("T%1").arg(index).left(d.length);
      return t == shown.trimmed() ? QStringLiteral("U%1").arg(index).left(d.length) : t;
    }
    const bool integer = isInteger(d.dataType);
    if (!integer && d.dataType != QLatin1String("FL")) return {};
    const double current = shown.toDouble();
    const std::vector<double> candidates =
        integer ? std::vector<double>{7, 3, 1} : std::vector<double>{7.25, 3.5, 1.5, 0.25};
    for (double c : candidates) {
      if (d.low && c < *d.low) continue;
      if (d.high && c > *d.high) continue;
      if (c == current) continue;
      if (d.dataType.startsWith(QLatin1String("UINT")) && c < 0) continue;
      return QString::number(c);
    }
    return {};
  }

  // The messages shown, less the notice a form gives on every save of some
  // settings: the multivariable sensor's reminder that the sensor itself
  // takes its tag, address and options only through Write.
  QString messagesBeyondNotices(const BoundForm& f) const {
    QStringList texts = messages->texts();
    if (win::frmMultiVariableSensor.is(f.Name()) || win::frmMultiVariableSensor_960.is(f.Name()))
      texts.removeIf([](const QString& t) { return t.startsWith(QStringLiteral("After changing")); });
    return texts.join(QStringLiteral(" | "));
  }

  // Checks the device's bytes of a typed box against the value typed.
  void expectHeld(qint16 pointType, int point, const Typed& t, const char* when) {
    const QByteArray bytes = value(t.pointType ? t.pointType : pointType, static_cast<qint16>(point), t.parameter);
    const QString where = QStringLiteral("%1 TextBox(%2) parameter %3 %4")
                              .arg(QString::fromLatin1(when))
                              .arg(t.index)
                              .arg(t.parameter)
                              .arg(t.text);
    if (t.def.dataType == QLatin1String("AC")) {
      EXPECT_EQ(bytes, textBytes(t.text.toLatin1().constData(), t.def.length)) << where.toStdString();
    } else if (t.def.dataType == QLatin1String("FL")) {
      if (!t.def.converted) { EXPECT_FLOAT_EQ(floatOf(bytes), t.text.toFloat()) << where.toStdString(); }
    } else if (!t.def.converted) {
      EXPECT_EQ(integerOf(bytes, !t.def.dataType.startsWith(QLatin1Char('U'))), t.text.toLongLong())
          << where.toStdString();
    }
  }

  // Types a new value into every writable bound text box of the form's first point.
  std::vector<Typed> typeNewValues(BoundForm& f, qint16 pointType) {
    std::vector<Typed> typed;
    for (const BoundForm::BoundControl& c : f.boundControls()) {
      if (c.name != QLatin1String("TextBox") || c.tag.NumFields != 2 || c.tag.Parameter >= 997) continue;
      auto& box = f.control<ui::TextBox>(QStringLiteral("TextBox"), c.index);
      if (!shownOnItsPage(box) || !box.Enabled() || box.Locked()) continue;
      const ParameterDef d = definition(c.tag.PointType, c.tag.Parameter);
      if (d.dataType.isEmpty() || d.access == QLatin1String("R/O")) continue;
      const QString text = newValue(d, box.Text(), c.index);
      if (text.isEmpty()) continue;
      box.setText(text);
      typed.push_back({c.index, c.tag.Parameter, d, text, c.tag.PointType});
    }
    return typed;
  }

  // Chooses, in every group of option buttons bound to the same bits, a button not selected.
  static std::vector<Chosen> chooseOtherOptions(BoundForm& f) {
    std::vector<Chosen> chosen;
    std::map<std::pair<int, int>, bool> groups;
    for (const BoundForm::BoundControl& c : f.boundControls()) {
      if (c.name != QLatin1String("OptionButton") || c.tag.NumFields != 4) continue;
      auto& o = f.control<ui::OptionButton>(QStringLiteral("OptionButton"), c.index);
      if (!shownOnItsPage(o) || !o.Enabled() || o.Value()) continue;
      auto& done = groups[{c.tag.PointType * 256 + c.tag.Parameter, c.tag.Mask}];
      if (done) continue;
      done = true;
      o.setValue(true);
      chosen.push_back({c.index, c.tag});
    }
    return chosen;
  }

  void expectBits(qint16 pointType, int point, const std::vector<Chosen>& chosen, const char* when) const {
    for (const Chosen& c : chosen) {
      // The button's point type: the form's, or another the form shows at its point.
      const qint16 type = c.tag.PointType ? c.tag.PointType : pointType;
      const QByteArray bytes = value(type, static_cast<qint16>(point), c.tag.Parameter);
      ASSERT_FALSE(bytes.isEmpty()) << c.tag.Parameter;
      // The whole value by its data type: a bit field is a byte, a baud rate a 16-bit number or a float.
      const ParameterDef d = definition(type, static_cast<qint16>(c.tag.Parameter));
      const qint64 held = d.dataType == QLatin1String("FL")
                              ? static_cast<qint64>(floatOf(bytes))
                              : integerOf(bytes, isInteger(d.dataType) && !d.dataType.startsWith(QLatin1Char('U')));
      EXPECT_EQ(held & c.tag.Mask, c.tag.Value)
          << when << " OptionButton(" << c.index << ") parameter " << c.tag.Parameter;
    }
  }

  // Checks on each page of the form that its texts fit, its controls lie
  // inside what holds them and none overlap; the pages side by side into one
  // picture when pictures are asked for.
  static void renderAndCheck(BoundForm& f, const QString& fileName) {
    f.adjustSize();
    QList<QPixmap> pages;
    auto* tabStrip = dynamic_cast<ui::TabStrip*>(f.findControl(QStringLiteral("SSTab"), 0));
    const int tabs = tabStrip ? tabStrip->Tabs() : 1;
    checkSize(f, fileName);
    std::optional<int> leastUnused;
    for (int tab = 0; tab < tabs; ++tab) {
      // A page whose tab is hidden is never shown, and takes no room.
      if (tabStrip && !tabStrip->TabVisible(tab)) continue;
      if (tabStrip) tabStrip->setTab(tab);
      QCoreApplication::processEvents();
      checkLayout(f, tab);
      if (tabStrip) {
        const int unused = checkUnusedWidth(f, *tabStrip, tab, fileName);
        leastUnused = std::min(leastUnused.value_or(unused), unused);
      }
      pages << f.grab();
    }
    // The form is as wide as its widest page, not as its row of buttons.
    if (leastUnused) { EXPECT_LE(*leastUnused, kMostUnusedOnWidestPage) << fileName.toStdString(); }
    savePagesSideBySide(pages, fileName);
  }

  // A screen of 1366 by 768 less the main window's title and menu bar and
  // the form's own title bar and frame: the room a form has below the menus.
  static constexpr int kRoomWidth = 1366 - 16;
  static constexpr int kRoomHeight = 768 - 52 - 30;
  // The most width a tab page may leave empty at its right. A form is as
  // wide as its widest page or its row of seven or eight buttons, each as
  // wide as its caption (about 470 pixels); a page much narrower than the
  // form's widest one leaves the difference (the flagship comm port form's
  // SRBX page beside its General page).
  static constexpr int kMostUnusedWidth = 330;
  // The most the widest page leaves. The point selector above the pages and
  // the row of buttons below them (each button as wide as its caption) are
  // about 390 pixels wide; only on the forms of one narrow column of fields
  // are they a little wider than the widest page.
  static constexpr int kMostUnusedOnWidestPage = 40;

  static void checkSize(BoundForm& f, const QString& what) {
    report(QStringLiteral("%1 %2x%3").arg(what).arg(f.width()).arg(f.height()));
    EXPECT_LE(f.width(), kRoomWidth) << what.toStdString();
    EXPECT_LE(f.height(), kRoomHeight) << what.toStdString();
  }

  // The width a page leaves empty right of its rightmost visible control.
  static int checkUnusedWidth(BoundForm& f, ui::TabStrip& tabs, int tab, const QString& what) {
    QWidget* page = tabs.page(tab);
    int right = 0;
    for (QWidget* w : page->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
      if (w->isVisibleTo(&f)) right = std::max(right, w->geometry().right() + 1);
    int margin = 0;
    if (page->layout()) margin = page->layout()->contentsMargins().right();
    const int unused = page->width() - margin - right;
    report(QStringLiteral("%1 page %2: %3 px unused").arg(what).arg(tab).arg(unused));
    EXPECT_LE(unused, kMostUnusedWidth) << what.toStdString() << " page " << tab;
    return unused;
  }

  // The sizes measured, beside the pictures, for a person to read.
  static void report(const QString& line) {
    if (testui::rendersFolder().isEmpty()) return;
    QFile file(testui::rendersFolder() + QStringLiteral("/form_sizes.txt"));
    if (file.open(QIODevice::Append | QIODevice::Text)) file.write((line + QLatin1Char('\n')).toUtf8());
  }

  // On the page shown: every text fits its control, every control lies
  // inside what holds it, and no two visible controls overlap.
  static void checkLayout(BoundForm& f, int tab) {
    EXPECT_EQ(testui::layoutFaults(f).join(QLatin1Char('\n')), QString()) << "page " << tab << " of " << f.Name().toStdString();
  }

  // Every bound form of the program: the registered point forms, and the
  // user data form that the tree opens on a user-defined point type.
  struct FormCase {
    QString name;
    std::vector<qint16> kivTypes;
    int slot = 0;                // the registry slot of a point form
    PointScreen::Factory make;   // empty for the user data form
  };
  // The settings forms of the device's own point, which carries no tag: the
  // device information forms and the flags; each has a check of its own below.
  // The other families' flags and the I/O setup of the 233 and the 237 (one
  // point of their own, opened on it) have theirs in flags_io_setup_test.cpp.
  static bool deviceWideForm(const QString& name) {
    return win::frmKIVInformation_960.is(name) || win::frmKIVInformation.is(name) || win::frmKivFlags_960.is(name) ||
           win::frmKivFlags_520.is(name) || win::frmIoSetup_233.is(name) || win::frmIoSetup_230.is(name);
  }
  static std::vector<FormCase> everyBoundForm() {
    std::vector<FormCase> cases;
    for (const PointFormEntry& e : pointFormEntries()) cases.push_back({e.name, e.kivTypes, e.slot, e.make});
    // The settings forms of one point of their own point type; the device
    // information form, whose values are of point 1 of other point types,
    // has a check of its own below, and the device clock, whose clock point
    // is 136 or 12 by device type and whose date and time go out as a
    // set-clock request, has tests of its own (clock_form_test.cpp).
    for (const PointFormEntry& e : settingsFormEntries())
      if (!deviceWideForm(e.name) && !win::frmKIVClock.is(e.name)) cases.push_back({e.name, e.kivTypes, e.slot, e.make});
    for (const PointFormEntry& e : modbusFormEntries520()) cases.push_back({e.name, e.kivTypes, e.slot, e.make});
    // Every family has user-defined point types.
    cases.push_back({QStringLiteral("frmUserData"), {2, 3, 4, 8, 10, 6, 11, 15}, 0, {}});
    return cases;
  }

  // A user-defined point type of the family: one parameter of each kind a device reports.
  struct UserParameter {
    qint16 parameter;
    const char* name;
    bool writable;
    const char* dataType;
    qint16 length;
    int olderCode;  // the data type as an older device reports it
  };
  static const std::vector<UserParameter>& userParameters() {
    static const std::vector<UserParameter> p = {
        {0, "Point Tag ID", true, "AC", 10, 9}, {1, "Flow Rate", true, "FL", 4, 7},
        {2, "Mode", true, "UINT8", 1, 2},       {3, "Offset", true, "INT16", 2, 3},
        {4, "Total", true, "UINT32", 4, 6},     {5, "Counter", false, "UINT16", 2, 4},
        {6, "Source", true, "TLP", 3, 13},
    };
    return p;
  }
  static qint16 userPointType(qint16 kivType) { return devfamily::isFlagship(kivType) ? 200 : 22; }

  // The user point type in the device and in the view's user data points, as the device readers leave them.
  void defineUserPointType(qint16 kivType, qint16 pointType) {
    clsUserDataPoints& udp = *data->UserDataPoints();
    const auto& params = userParameters();
    std::shared_ptr<clsUserDataPoint> entry =
        udp.Add(QStringLiteral("K%1").arg(pointType), pointType, QStringLiteral("Well Data"), static_cast<qint16>(params.size()));
    ASSERT_TRUE(entry);
    entry->PointType = pointType;
    entry->Description = QStringLiteral("Well Data");
    entry->NumberOfParameters = static_cast<qint16>(params.size());
    userDataIndex = static_cast<qint16>(udp.Count());
    std::vector<kivsim::ParameterDef> defs;
    for (const UserParameter& p : params) {
      UserParameterDef v;
      v[0] = pointType;
      v[1] = 0;
      v[2] = 0;
      v[5] = p.parameter;
      v[6] = 20;
      v[7] = p.parameter;
      v[8] = QStringLiteral("P%1").arg(p.parameter);
      v[9] = QString::fromLatin1(p.name);
      if (devfamily::isFlagship(kivType)) {
        v[3] = QLatin1String(p.writable ? "R/W" : "R/O");
        v[4] = QString::fromLatin1(p.dataType);
        v[1] = p.length;
        udp.StoreParameterDef_960(userDataIndex, v);
      } else {
        v[3] = p.writable ? 1 : 0;
        v[4] = p.olderCode;
        udp.StoreParameterDef(userDataIndex, v);
      }
      defs.push_back({p.parameter, QString::fromLatin1(p.dataType), p.length});
    }
    store->definePointType(pointType, defs);
    ASSERT_TRUE(device->setNumPoints(pointType, 2));
    frame::Buffer rx{};
    int rxLen = 0;
    ASSERT_EQ(kiv->ReadConfig(rx, rxLen, true), 0);
    data->rsKivParameters = DbSupport::GetKivParameterDef(*data);
    data->rsKivPointTypes = DbSupport::GetKivPointTypes(*data);
    data->LastPointType = -99;
  }

  // Opens the form of the case on its first point as its opener does; null when it did not open.
  BoundForm* openOnFirstPoint(const FormCase& c) {
    if (c.make) {
      ScreenFormRegistry registry;
      registerPointForms(registry);
      registerSettingsForms(registry);
      registerModbusForms520(registry);
      auto* screen = dynamic_cast<PointScreen*>(registry.form(c.slot));
      if (!screen) return nullptr;
      screen->mParentView = view;
      screen->mReadOnly = false;
      screen->ShowTheForm(1, 0);
      PointForm* f = screen->openForm();
      if (f) forms.emplace_back(f);
      return f;
    }
    auto* f = new frmUserData;
    ui::FormRef<BoundForm> ref(f);
    forms.emplace_back(f);
    f->mParentView = view;
    f->mReadOnly = false;
    f->mUserDataPointIndex = userDataIndex;
    f->mUserDataPoints = data->UserDataPoints();
    f->ShowTheForm(1, 0);
    return ref.get();
  }

  // The tag the form shows: the text of its box bound to parameter 0.
  static QString tagShown(const BoundForm& f) {
    for (const BoundForm::BoundControl& c : f.boundControls())
      if (c.name == QLatin1String("TextBox") && c.tag.NumFields == 2 && c.tag.Parameter == 0 &&
          (f.pointType() < 0 || c.tag.PointType == f.pointType()))
        return f.control<ui::TextBox>(c.name, c.index).Text().trimmed();
    return {};
  }

  // True when the device's I/O position table places points of the type.
  bool placedByPersona(qint16 pointType) const {
    for (int i = 0; i < device->ioPositionCount(); ++i)
      if (device->ioPosition(i) == pointType) return true;
    return false;
  }
  // The slot where input points that a persona does not place are seated.
  static constexpr int kSeatSlot = 5;

  qint16 userDataIndex = 0;
};

TEST_F(AllForms, EveryBindingIsAParameterOfTheFormsPointType) {
  EXPECT_EQ(unknownPointFormBindings(gcnKivDB()).join(QLatin1Char('\n')), QString());
  QStringList settings;
  for (const PointFormEntry& e : settingsFormEntries()) settings << PointScreen(e.name, e.make).unknownBindings(gcnKivDB());
  for (const PointFormEntry& e : modbusFormEntries520()) settings << PointScreen(e.name, e.make).unknownBindings(gcnKivDB());
  EXPECT_EQ(settings.join(QLatin1Char('\n')), QString());
}

TEST_F(AllForms, TheDeviceInformationFormOpensAndFitsOnEachFlagshipType) {
  for (qint16 kivType : devfamily::kFlagshipTypes) {
    const QString personaName = personaOf(kivType);
    SCOPED_TRACE(personaName.toStdString());
    // The device's own points and the Ethernet port's, one each.
    connectPersona(*kivsim::namedPersona(personaName), {{91, 1}, {137, 1}, {87, 1}, {139, 2}});
    ScreenFormRegistry registry;
    registerSettingsForms(registry);
    auto* screen = dynamic_cast<PointScreen*>(registry.form(kSlotKivInformation960));
    ASSERT_TRUE(screen);
    screen->mParentView = view;
    screen->ShowTheForm(1, 0);
    PointForm* f = screen->openForm();
    ASSERT_TRUE(f) << messages->texts().join(QStringLiteral(" | ")).toStdString();
    forms.emplace_back(f);
    EXPECT_EQ(messages->texts().join(QStringLiteral(" | ")), QString());
    // The station name is point 1's of the device's own point.
    setValue(91, 1, 2, textBytes("North Yard", 20));
    f->cmdButtonClick(kButtonUpdate);
    EXPECT_EQ(f->TextBox(0).Text().trimmed(), QStringLiteral("North Yard"));
    renderAndCheck(*f, QStringLiteral("frmKIVInformation_960_") + personaName + QStringLiteral(".png"));
    closeForms();
  }
}

TEST_F(AllForms, TheFlagsAndTheOlderDeviceInformationOpenAndFitOnEachFamily) {
  struct Case {
    int slot;
    qint16 pointType;
    int parameter;  // a parameter the form shows in TextBox(box)
    int box;
    std::vector<qint16> kivTypes;
  };
  const Case cases[] = {
      {kSlotKivFlags960, 91, 36, 1, {6, 11, 15}},
      {kSlotKivInformation, 15, 2, 0, {2, 3, 4, 8, 10}},
  };
  for (const Case& c : cases) {
    for (qint16 kivType : c.kivTypes) {
      const QString personaName = personaOf(kivType);
      SCOPED_TRACE(QStringLiteral("slot %1 on %2").arg(c.slot).arg(personaName).toStdString());
      std::vector<std::pair<int, int>> counts;
      if (c.pointType == 91) counts.push_back({91, 1});
      // The module revisions where the form shows them.
      if (kivType == 4 || kivType == 8) counts.push_back({58, 6});
      connectPersona(*kivsim::namedPersona(personaName), counts);
      ScreenFormRegistry registry;
      registerSettingsForms(registry);
      registerModbusForms520(registry);
      auto* screen = dynamic_cast<PointScreen*>(registry.form(c.slot));
      ASSERT_TRUE(screen);
      screen->mParentView = view;
      screen->ShowTheForm(1, 0);
      PointForm* f = screen->openForm();
      ASSERT_TRUE(f) << messages->texts().join(QStringLiteral(" | ")).toStdString();
      forms.emplace_back(f);
      EXPECT_EQ(messages->texts().join(QStringLiteral(" | ")), QString());
      const QByteArray shown = c.pointType == 91 ? floatBytes(15.0f) : textBytes("North Yard", 20);
      setValue(c.pointType, 1, static_cast<qint16>(c.parameter), shown);
      f->cmdButtonClick(kButtonUpdate);
      EXPECT_EQ(f->TextBox(c.box).Text().trimmed(), c.pointType == 91 ? QStringLiteral("15.0") : QStringLiteral("North Yard"));
      EXPECT_EQ(messages->texts().join(QStringLiteral(" | ")), QString());
      renderAndCheck(*f, f->Name() + QLatin1Char('_') + personaName + QStringLiteral(".png"));
      closeForms();
    }
  }
}

// The history configuration forms, each opened through its screen slot on
// every family it serves: its bindings known to the dictionary, a value
// written and read back, and the form drawn without overlaps or cut captions.
TEST_F(AllForms, TheHistoryFormsOpenWriteAndFitOnEachTypeTheyServe) {
  struct Case {
    int slot;
    const char* persona;
  };
  const Case cases[] = {
      {kSlotHistorySegment, "960-history-3.60"},   {kSlotHistorySegment, "960-history-2.00"},
      {kSlotHistorySegment, "960l-history-1.30"},  {kSlotHistorySegment, "pv4400-history-1.10"},
      {kSlotHistorySetup520, "523"},               {kSlotHistorySetup520, "lattor-history"},
      {kSlotHistorySetup520, "lattor-lpp-history"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(QStringLiteral("slot %1 on %2").arg(c.slot).arg(QString::fromLatin1(c.persona)).toStdString());
    connectPersona(*kivsim::namedPersona(QString::fromLatin1(c.persona)), {});
    ScreenFormRegistry registry;
    registerHistoryWindows(registry);
    auto* screen = dynamic_cast<HistoryScreen*>(registry.form(c.slot));
    ASSERT_TRUE(screen);
    EXPECT_EQ(screen->unknownBindings(gcnKivDB()).join(QLatin1Char('\n')), QString());
    screen->mParentView = view;
    screen->ShowTheForm(1, 0);
    HistoryForm* f = screen->openForm();
    ASSERT_TRUE(f) << messages->texts().join(QStringLiteral(" | ")).toStdString();
    forms.emplace_back(f);
    EXPECT_EQ(messages->texts().join(QStringLiteral(" | ")), QString());
    if (auto* segments = dynamic_cast<frmHistorySegment*>(f)) {
      segments->TextBox(frmHistorySegment::tagBox(1)).setText(QStringLiteral("Orifice 1"));
      segments->cmdButtonClick(kButtonApply);
      EXPECT_EQ(value(124, 2, 0), textBytes("Orifice 1"));
      EXPECT_EQ(segments->TextBox(frmHistorySegment::tagBox(1)).Text().trimmed(), QStringLiteral("Orifice 1"));
    } else if (auto* setup = dynamic_cast<frmHistorySetup_520*>(f)) {
      // A change the device holds shows after Update.
      setValue(8, 1, 50, QByteArray(1, char(130)));
      setValue(8, 1, 51, QByteArray(1, '\0'));
      setup->cmdButtonClick(kButtonUpdate);
      EXPECT_EQ(setup->MSHFlexGrid().TextMatrix(13, 1), QStringLiteral("Current Value"));
    }
    EXPECT_EQ(messages->texts().join(QStringLiteral(" | ")), QString());
    renderAndCheck(*f, f->Name() + QLatin1Char('_') + QString::fromLatin1(c.persona) + QStringLiteral(".png"));
    closeForms();
  }
}

TEST_F(AllForms, AMisboundParameterIsReported) {
  class frmMisbound : public PointForm {
   public:
    frmMisbound() : PointForm(QStringLiteral("frmMisbound"), QStringLiteral("Misbound"), 103) {
      pointSelector(QStringLiteral("Analog &Inputs :"));
      box(0, 21, QStringLiteral("&Value :"));
      box(1, 240, QStringLiteral("Nothing :"));
      finish();
    }
  };
  frmMisbound* f = new frmMisbound();
  const QStringList problems = FormBindings::unknownParameters(*f, gcnKivDB());
  f->Unload();
  ASSERT_EQ(problems.size(), 1) << problems.join(QLatin1Char('\n')).toStdString();
  EXPECT_EQ(problems[0], QStringLiteral("frmMisbound TextBox(1): point type 103 has no parameter 240"));
}

TEST_F(AllForms, TheRegistryReportsAMisboundFormWhenItIsBuilt) {
  class frmMisbound : public PointForm {
   public:
    frmMisbound() : PointForm(QStringLiteral("frmMisbound"), QStringLiteral("Misbound"), 104) {
      pointSelector(QStringLiteral("Analog &Outputs :"));
      box(0, 12, QStringLiteral("&Value :"));
      box(1, 241, QStringLiteral("Nothing :"));
      finish();
    }
  };
  // The program's own registry: every form's bindings are known.
  ScreenFormRegistry registry;
  registerPointForms(registry);
  registry.fill();
  EXPECT_EQ(registry.unknownBindingsMessage(gcnKivDB()), QString());

  // A form registered in a free slot is checked with the others.
  registry.setForm(100, std::make_shared<PointScreen>(QStringLiteral("frmMisbound"), [] { return new frmMisbound(); }));
  EXPECT_EQ(registry.unknownBindingsMessage(gcnKivDB()),
            QStringLiteral("These windows are bound to parameters that the dictionary does not have; their controls "
                           "stay hidden:\nfrmMisbound TextBox(1): point type 104 has no parameter 241"));
}

// Every bound form on each family it serves, a case of its own.
class EachForm : public AllForms, public ::testing::WithParamInterface<std::size_t> {
 public:
  struct Case {
    FormCase form;
    qint16 kivType;
    std::string name;  // the form's and the device type's
  };
  static const std::vector<Case>& cases() {
    static const std::vector<Case> all = [] {
      std::vector<Case> list;
      std::set<std::string> names;
      for (const FormCase& c : everyBoundForm())
        for (qint16 kivType : c.kivTypes) {
          const std::string name = c.name.toStdString() + "_on" + std::to_string(kivType);
          std::string unique = name;
          for (int n = 2; !names.insert(unique).second; ++n) unique = name + "_" + std::to_string(n);
          list.push_back({c, kivType, unique});
        }
      return list;
    }();
    return all;
  }
  // The pictures' list of sizes is written anew by each run.
  static void SetUpTestSuite() {
    if (!testui::rendersFolder().isEmpty()) QFile::remove(testui::rendersFolder() + QStringLiteral("/form_sizes.txt"));
  }
};

TEST_P(EachForm, WritesEveryBoundControlOnTheFamily) {
  const FormCase& c = cases()[GetParam()].form;
  const qint16 kivType = cases()[GetParam()].kivType;
  const QString personaName = personaOf(kivType);
  ASSERT_FALSE(personaName.isEmpty()) << "no persona for device type " << kivType;
  const std::optional<kivsim::Persona> persona = kivsim::namedPersona(personaName);
  ASSERT_TRUE(persona) << personaName.toStdString();
  const std::string where = c.name.toStdString() + " on persona " + personaName.toStdString();
  SCOPED_TRACE(where);

  qint16 pointType = 0;
  if (c.make) {
    PointForm* probe = c.make();
    pointType = probe->pointType();
    // The points of the point types the form shows beside its own (a meter run's values).
    std::vector<std::pair<int, int>> counts{{pointType, 2}};
    for (int also = 1; also < 256; ++also)
      // The system variables are the one point every device has (the meter setups' unit system).
      if (probe->showsAlso(static_cast<qint16>(also)) && also != 15) counts.push_back({also, 2});
    probe->Unload();
    connectPersona(*persona, counts);
    if (devfamily::isFlagship(kivType) && FormFuncs::IsIoPointType(pointType, kivType) &&
        !placedByPersona(pointType)) {
      // Input points the persona has none of sit on a thermocouple module's slot of their own.
      kivsim::seatOnSlot(*device, static_cast<int>(pointType), kSeatSlot, 2);
      kivsim::setSlotModule(*store, kSeatSlot, kivsim::kThermocoupleModuleCode);
      for (int i = 0; i < 2; ++i)
        store->setValue(pointType, kSeatSlot * kivsim::kChannelsPerSlot + i,
                        0, textBytes(QStringLiteral("SEAT %1").arg(i + 1).toLatin1().constData()));
      frame::Buffer rx{};
      int rxLen = 0;
      ASSERT_EQ(kiv->ReadConfig(rx, rxLen, true), 0);
      ASSERT_EQ(kiv->ReadPointTypePosition(rx, rxLen), 0);
    }
    if (!devfamily::isFlagship(kivType)) {
      // The older I/O points are logical points of their places in the I/O table.
      device->setIoPosition(0, static_cast<std::uint8_t>(pointType));
      device->setIoPosition(1, static_cast<std::uint8_t>(pointType));
      frame::Buffer rx{};
      int rxLen = 0;
      ASSERT_EQ(kiv->ReadPointTypePosition(rx, rxLen), 0);
    }
  } else {
    connectPersona(*persona, {});
    pointType = userPointType(kivType);
    defineUserPointType(kivType, pointType);
  }

  // Points without a tag of the persona's get one, so that each can be told apart.
  const int points = std::max(2, device->numPoints(pointType));
  // A point type whose parameter 0 is no text (a sampler's mode) has no tags.
  const bool tagged = definition(pointType, 0).dataType == QLatin1String("AC");
  for (int i = 1; tagged && i <= points; ++i) {
    if (!QString::fromLatin1(value(pointType, static_cast<qint16>(i), 0)).remove(QChar(0)).trimmed().isEmpty()) continue;
    setValue(pointType, static_cast<qint16>(i), 0, textBytes(QStringLiteral("PT%1").arg(i).toLatin1().constData()));
  }

  BoundForm* f = openOnFirstPoint(c);
  ASSERT_TRUE(f) << messages->texts().join(QStringLiteral(" | ")).toStdString();
  // The device's point behind the form's first point: the one whose tag the form shows.
  const QString tag = tagShown(*f);
  ASSERT_EQ(tag.isEmpty(), !tagged);
  // Without tags the form's first point is the device's first.
  int point = tagged ? 0 : 1;
  for (int i = 1; tagged && i <= 240 && point == 0; ++i)
    if (QString::fromLatin1(value(pointType, static_cast<qint16>(i), 0)).remove(QChar(0)).trimmed() == tag) point = i;
  ASSERT_NE(point, 0) << tag.toStdString();
  messages->clear();

  // Buttons and boxes of every page, as the layout steps left them shown:
  // the buttons first, so that a box is typed into in the layout its
  // form shows after them (a box the new layout hides writes nothing).
  const std::vector<Chosen> chosen = chooseOtherOptions(*f);
  const std::vector<Typed> typed = typeNewValues(*f, pointType);
  const ui::Control& apply = f->control(QStringLiteral("cmdButton"), kButtonApply);
  if (!apply.Visible()) {
    // A display form (its Apply there for the engine only) offers nothing
    // to type or choose, and its re-read writes nothing.
    EXPECT_TRUE(typed.empty());
    EXPECT_TRUE(chosen.empty());
    sim->clearRequests();
    f->cmdButtonClick(kButtonUpdate);
    EXPECT_FALSE(wroteSomething());
  } else {
    EXPECT_FALSE(typed.empty());
    if (!typed.empty() || !chosen.empty()) { EXPECT_TRUE(apply.Enabled()); }

    f->cmdButtonClick(kButtonApply);
    EXPECT_EQ(messagesBeyondNotices(*f), QString());
    EXPECT_FALSE(f->mDataChanged);
    for (const Typed& t : typed) expectHeld(pointType, point, t, "after Apply");
    expectBits(pointType, point, chosen, "after Apply");

    // A re-read shows what the device holds, and writes nothing.
    sim->clearRequests();
    f->cmdButtonClick(kButtonUpdate);
    EXPECT_FALSE(wroteSomething());
    for (const Typed& t : typed) {
      expectHeld(pointType, point, t, "after the re-read");
      const QString text = f->control<ui::TextBox>(QStringLiteral("TextBox"), t.index).Text().trimmed();
      if (t.def.dataType == QLatin1String("AC")) EXPECT_EQ(text, t.text) << t.index;
      else if (!t.def.converted) { EXPECT_DOUBLE_EQ(FormFuncs::StringToDouble(text), t.text.toDouble()) << t.index; }
    }
    for (const Chosen& o : chosen)
      EXPECT_TRUE(f->control<ui::OptionButton>(QStringLiteral("OptionButton"), o.index).Value()) << o.index;
  }
  renderAndCheck(*f, c.name + QStringLiteral("_") + personaName + QStringLiteral(".png"));
  closeForms();
}

INSTANTIATE_TEST_SUITE_P(Forms, EachForm, ::testing::Range<std::size_t>(0, EachForm::cases().size()),
                         [](const ::testing::TestParamInfo<std::size_t>& info) { return EachForm::cases()[info.param].name; });

}  // namespace
