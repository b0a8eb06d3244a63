// Every version a gate of the program compares a device's protocol version
// against is a dictionary version of each device type the gate applies to,
// listed under its own firmware text: a device reporting that firmware then
// runs as it, so the gate opens at the firmware it names, not at some other
// version the fallback reaches. The gates are read from the program's own
// sources: each version literal, with the device types found around it (a
// flagship feature's three places, a menu rule's types, a type test in the
// same condition, switch case or enclosing block, a named threshold's uses or
// its name). A literal that cannot be placed fails the test until it is
// placed here, as a gate of given types or as no protocol gate at all.
#include <gtest/gtest.h>

#include <QDirIterator>
#include <QFile>
#include <QRegularExpression>
#include <algorithm>
#include <array>
#include <cstdlib>
#include <map>
#include <set>

#include "common/test_databases.h"

namespace {

struct Source {
  QString path;  // relative to src/
  QString text;  // comments blanked, string and character literals kept
};

// Blanks comments (keeping line breaks), so that versions named in comments are no gates.
QString withoutComments(const QString& t) {
  QString out = t;
  const qsizetype n = t.size();
  for (qsizetype i = 0; i < n;) {
    const QChar c = t[i];
    if (c == u'"' || c == u'\'') {
      qsizetype j = i + 1;
      while (j < n && t[j] != c) j += t[j] == u'\\' ? 2 : 1;
      i = j + 1;
    } else if (c == u'/' && i + 1 < n && (t[i + 1] == u'/' || t[i + 1] == u'*')) {
      const bool line = t[i + 1] == u'/';
      qsizetype j = line ? t.indexOf(u'\n', i) : t.indexOf(QStringLiteral("*/"), i);
      j = j < 0 ? n : (line ? j : j + 2);
      for (qsizetype k = i; k < j; ++k)
        if (out[k] != u'\n') out[k] = u' ';
      i = j;
    } else {
      ++i;
    }
  }
  return out;
}

std::vector<Source> programSources() {
  std::vector<Source> sources;
  const QString root = QStringLiteral(VANTREL_SOURCE_DIR "/src");
  QDirIterator it(root, {QStringLiteral("*.cpp"), QStringLiteral("*.h")}, QDir::Files, QDirIterator::Subdirectories);
  while (it.hasNext()) {
    const QString file = it.next();
    QFile f(file);
    if (!f.open(QIODevice::ReadOnly)) continue;
    sources.push_back({file.mid(root.size() + 1), withoutComments(QString::fromUtf8(f.readAll()))});
  }
  std::sort(sources.begin(), sources.end(), [](const Source& a, const Source& b) { return a.path < b.path; });
  return sources;
}

using Types = std::set<int>;

// Named device type codes (constexpr ... kMarlix237 = 10) anywhere in the sources.
std::map<QString, int> namedTypeCodes(const std::vector<Source>& sources) {
  std::map<QString, int> codes;
  static const QRegularExpression decl(QStringLiteral(R"(\b(k[A-Z]\w*)\s*=\s*(\d{1,2})\b)"));
  for (const Source& s : sources)
    for (const QRegularExpressionMatch& m : decl.globalMatch(s.text)) {
      const QString name = m.captured(1);
      if (name.contains(QLatin1String("Marlix")) || name.contains(QLatin1String("Kiv")) ||
          name.contains(QLatin1String("SingleBox")) || name.contains(QLatin1String("Pv4400")))
        codes.emplace(name, m.captured(2).toInt());
    }
  return codes;
}

class GateReader {
 public:
  explicit GateReader(const std::vector<Source>& sources) : sources_(sources), named_(namedTypeCodes(sources)) {}

  // The device types a type test in `text` names.
  Types typeTests(const QString& text) const {
    static const std::pair<const char*, Types> calls[] = {
        {"isKiv960L(", {15}},       {"isKiv960(", {6}},          {"isPv4400(", {11}},
        {"isMarlix237(", {10}},     {"isMarlix233(", {8}},       {"isMarlix452(", {2}},
        {"isFlagship(", {6, 11, 15}}, {"isMidSeries(", {4, 5}},  {"isSmallSeries(", {8, 10}},
        {"isSingleBox(", {2, 16}},  {"isKiv960Line(", {6, 15}},  {"isMarlix523(", {4}},
        {"isMarlix524(", {5}},      {"is237", {10}}};
    Types types;
    for (const auto& [call, t] : calls) {
      const QRegularExpression whole(QStringLiteral("\\b") + QRegularExpression::escape(QLatin1String(call)) +
                                     (QByteArray(call).endsWith('(') ? QString() : QStringLiteral("\\b")));
      if (whole.match(text).hasMatch()) types.insert(t.begin(), t.end());
    }
    static const QRegularExpression eq(
        QStringLiteral(R"((?:[kK]ivType\b|\bt\b|\btype\b|KivType\(\)|KivType\b)\s*==\s*(\d+|k[A-Z]\w*))"));
    for (const QRegularExpressionMatch& m : eq.globalMatch(text)) {
      bool number = false;
      const int code = m.captured(1).toInt(&number);
      if (number) types.insert(code);
      else if (const auto it = named_.find(m.captured(1)); it != named_.end()) types.insert(it->second);
    }
    return types;
  }

  // The condition clause around `pos`: back to the last ||, statement, block
  // or ternary branch, on to the next ||, statement or block.
  static QString clause(const QString& t, qsizetype pos) {
    qsizetype b = pos;
    while (b > 0) {
      const QChar c = t[b - 1];
      if (c == u';' || c == u'{' || c == u'}') break;
      if (c == u'|' && b > 1 && t[b - 2] == u'|') break;
      if (c == u':' && (b < 2 || t[b - 2] != u':') && t[b] != u':') break;
      --b;
    }
    qsizetype e = pos;
    while (e < t.size() && t[e] != u';' && t[e] != u'{' && t[e] != u'}' && t[e] != u'?' &&
           !(t[e] == u'|' && e + 1 < t.size() && t[e + 1] == u'|') &&
           !(t[e] == u':' && (e + 1 >= t.size() || t[e + 1] != u':') && t[e - 1] != u':'))
      ++e;
    return t.mid(b, e - b);
  }

  static QString statementBefore(const QString& t, qsizetype pos) {
    qsizetype b = pos;
    while (b > 0 && t[b - 1] != u';' && t[b - 1] != u'{' && t[b - 1] != u'}') --b;
    return t.mid(b, pos - b);
  }

  // The type of a switch case over the device type, or of the nearest
  // enclosing block whose condition tests it.
  Types enclosing(const QString& t, qsizetype pos) const {
    int depth = 0;
    for (qsizetype k = pos - 1; k >= 0; --k) {
      if (t[k] == u'}') ++depth;
      else if (t[k] == u'{' && depth > 0) --depth;
      else if (t[k] == u'{') {
        qsizetype h = k;
        while (h > 0 && t[h - 1] != u';' && t[h - 1] != u'{' && t[h - 1] != u'}') --h;
        const QString head = t.mid(h, k - h);
        static const QRegularExpression sw(QStringLiteral(R"(switch\s*\(([^)]*)\))"));
        if (const QRegularExpressionMatch m = sw.match(head); m.hasMatch()) {
          if (!QRegularExpression(QStringLiteral(R"((?i)kivtype)")).match(m.captured(1)).hasMatch()) return {};
          // The last run of case labels before the literal (case 4: case 5: return ...).
          const QString body = t.mid(k, pos - k);
          static const QRegularExpression cs(QStringLiteral(R"(case\s+(\d+)\s*:)"));
          Types cases;
          qsizetype end = -1;
          for (const QRegularExpressionMatch& c : cs.globalMatch(body)) {
            if (end < 0 || !body.mid(end, c.capturedStart() - end).trimmed().isEmpty()) cases.clear();
            cases.insert(c.captured(1).toInt());
            end = c.capturedEnd();
          }
          return cases;
        }
        const Types types = typeTests(head);
        if (!types.empty()) return types;
        static const QRegularExpression control(QStringLiteral(R"(\b(if|for|while|else|do)\b)"));
        if (head.trimmed().endsWith(u')') && !control.match(head).hasMatch()) return {};  // a function's body
        if (head.contains(QLatin1String("namespace"))) return {};
      }
    }
    return {};
  }

  // The device types a name's threshold applies to, by its uses.
  Types usesOf(const QString& name, const QString& file, qsizetype declared, bool* firmware) const {
    Types types;
    const QRegularExpression use(QStringLiteral(R"(\b%1\b)").arg(name));
    for (const Source& s : sources_) {
      // A threshold of a source file is its own; one of a header may be used anywhere.
      if (file.endsWith(QLatin1String(".cpp")) && s.path != file) continue;
      for (const QRegularExpressionMatch& m : use.globalMatch(s.text)) {
        if (s.path == file && std::abs(m.capturedStart() - declared) < 120) continue;
        const QString c = clause(s.text, m.capturedStart());
        if (c.contains(QLatin1String("irmware"))) *firmware = true;
        Types t = typeTests(c);
        if (t.empty()) t = typeTests(statementBefore(s.text, m.capturedStart()));
        if (t.empty()) t = enclosing(s.text, m.capturedStart());
        types.insert(t.begin(), t.end());
      }
    }
    return types;
  }

  static Types bySuffix(const QString& name) {
    static const std::pair<const char*, int> suffixes[] = {{"960L", 15}, {"Pv4400", 11}, {"960", 6},  {"237", 10},
                                                           {"233", 8},   {"452", 2},     {"523", 4}, {"524", 5},
                                                           {"610", 3}};
    for (const auto& [suffix, type] : suffixes)
      if (name.contains(QLatin1String(suffix))) return {type};
    return {};
  }

  struct Gate {
    QString file;
    int line;
    QString version;
    Types types;           // empty: not compared with a protocol version
    bool placed = true;    // false: the reader found no device type
  };

  std::vector<Gate> gates() const {
    std::vector<Gate> out;
    static const QRegularExpression literal(QStringLiteral(R"re("(\d\.\d\d[A-Za-z]?)")re"));
    for (const Source& s : sources_) {
      const QString& t = s.text;
      for (const QRegularExpressionMatch& m : literal.globalMatch(t)) {
        const QString v = m.captured(1);
        const qsizetype pos = m.capturedStart();
        if (v == QLatin1String("0.00")) continue;  // the number format and the unknown version
        Gate g{s.path, static_cast<int>(t.left(pos).count(u'\n')) + 1, v, {}};
        out.push_back(place(s, pos, g));
      }
    }
    return out;
  }

 private:
  Gate place(const Source& s, qsizetype pos, Gate g) const {
    const QString& t = s.text;
    const QString before = t.mid(std::max<qsizetype>(0, pos - 200), std::min<qsizetype>(pos, 200));
    // A flagship feature: the Kiv960's, the PV4400's and the Kiv960L's versions in that order.
    static const QRegularExpression feature(QStringLiteral(R"((?:FlagshipFeature\s*\w*\s*\{|hasFeature\(\{)([^{}]*)$)"));
    if (const QRegularExpressionMatch m = feature.match(before); m.hasMatch()) {
      const qsizetype place = m.captured(1).count(u',');
      if (place < 3) g.types = {std::array{6, 11, 15}[static_cast<std::size_t>(place)]};
      return g;
    }
    // A menu rule: {{Views::..., {types}, "version"}, ...}.
    static const QRegularExpression menu(QStringLiteral(R"(\{Views::\w+,\s*\{([\d,\s]+)\},\s*$)"));
    if (const QRegularExpressionMatch m = menu.match(before); m.hasMatch()) {
      for (const QString& n : m.captured(1).split(u',', Qt::SkipEmptyParts)) g.types.insert(n.trimmed().toInt());
      return g;
    }
    // A menu rule for a device family: {{Views::..., devfamily::isX, "version"}, ...}.
    static const QRegularExpression menuFamily(QStringLiteral(R"(\{Views::\w+,\s*(?:devfamily::)?(\w+),\s*$)"));
    if (const QRegularExpressionMatch m = menuFamily.match(before); m.hasMatch()) {
      g.types = typeTests(m.captured(1) + QLatin1Char('('));
      return g;
    }
    // A table row {type, "version"}.
    static const QRegularExpression pair(QStringLiteral(R"(\{\s*(\d+)\s*,\s*$)"));
    if (const QRegularExpressionMatch m = pair.match(before); m.hasMatch()) {
      g.types = {m.captured(1).toInt()};
      return g;
    }
    const QString c = clause(t, pos);
    // A comparison of the firmware text itself, of a module's or of a file's version.
    static const QRegularExpression notProtocol(QStringLiteral(R"(irmware|(?i)fileversion|moduleversion)"));
    if (notProtocol.match(c).hasMatch()) return g;
    static const QRegularExpression callee(QStringLiteral(R"((\w+)\s*\(\s*(?:QStringLiteral\()?$)"));
    if (const QRegularExpressionMatch m = callee.match(before); m.hasMatch()) {
      const QRegularExpression lambda(QStringLiteral(R"(auto\s+%1\s*=\s*\[[^\]]*\][^;]*)").arg(m.captured(1)));
      QRegularExpressionMatch last;
      for (const QRegularExpressionMatch& l : lambda.globalMatch(t.left(pos))) last = l;
      static const QRegularExpression firmware(QStringLiteral(R"(\bfw\b|irmware)"));
      if (last.hasMatch() && firmware.match(last.captured(0)).hasMatch()) return g;
    }
    g.types = typeTests(c);
    if (g.types.empty()) g.types = typeTests(statementBefore(t, pos));
    if (g.types.empty()) {
      // A flag of the same function that holds the type test (const bool liquid = kivType == 15).
      static const QRegularExpression word(QStringLiteral(R"(\b([a-z]\w*)\b)"));
      const QString recent = t.mid(std::max<qsizetype>(0, pos - 800), std::min<qsizetype>(pos, 800));
      for (const QRegularExpressionMatch& w : word.globalMatch(c)) {
        const QRegularExpression flag(QStringLiteral(R"(bool\s+%1\s*=([^;]*);)").arg(w.captured(1)));
        QRegularExpressionMatch last;
        for (const QRegularExpressionMatch& f : flag.globalMatch(recent)) last = f;
        if (last.hasMatch()) {
          const Types ft = typeTests(last.captured(1));
          g.types.insert(ft.begin(), ft.end());
        }
      }
    }
    if (!g.types.empty()) return g;
    g.types = enclosing(t, pos);
    if (!g.types.empty()) return g;
    // A named threshold: the types of its uses, else of its name.
    static const QRegularExpression named(QStringLiteral(R"((k\w+)\s*=\s*QStringLiteral\($)"));
    if (const QRegularExpressionMatch m = named.match(before); m.hasMatch()) {
      bool firmware = false;
      g.types = usesOf(m.captured(1), s.path, pos, &firmware);
      if (g.types.empty() && firmware) return g;
      if (g.types.empty()) g.types = bySuffix(m.captured(1));
      if (!g.types.empty()) return g;
    }
    // The flagship series' own forms.
    if (s.path.contains(QLatin1String("_960"))) {
      g.types = {6};
      return g;
    }
    g.placed = false;
    return g;
  }

  const std::vector<Source>& sources_;
  std::map<QString, int> named_;
};

// Literals the reader cannot place, or places wrongly, by file and version:
// the device types of the gate, or none when it is no protocol gate.
struct Placed {
  const char* file;
  const char* version;
  Types types;
  const char* why;
};
const Placed kPlacedByHand[] = {
    {"dictionary/device_families.h", "1.80", {10}, "the 237's network module key"},
    {"devfiles/frm_wihart.cpp", "3.83", {6}, "the WirelessHART form's second gate of the Kiv960"},
    {"devfiles/frm_wihart.cpp", "1.83", {10}, "the WirelessHART form's second gate of the 237"},
    {"devfiles/frm_wihart.cpp", "1.63", {15}, "the WirelessHART form's second gate of the Kiv960L"},
    {"devfiles/frm_wihart_variables.cpp", "1.20", {}, "the WirelessHART module's revision of two burst messages"},
    {"forms/calibration/meter_calibration_families.cpp", "2.00", {}, "a sensor module's version"},
    {"forms/calibration/meter_calibration_families.cpp", "1.10", {2, 16, 15}, "the single-box bias and offset"},
    {"forms/calibration/meter_calibration_families.cpp", "1.12", {2, 16, 11}, "the single-box bias and offset"},
    {"forms/calibration/multi_variable_sensor_gates.cpp", "1.10", {2}, "the single-box RTD bias"},
    {"forms/calibration/multi_variable_sensor_gates.cpp", "1.12", {2}, "the single-box pressure offset"},
    {"forms/calibration/multi_variable_sensor_gates.cpp", "1.61", {10}, "the 237's sensor type"},
    {"forms/calibration/multi_variable_sensor_gates.cpp", "1.14", {}, "a sensor module's version"},
    {"forms/calibration/multi_variable_sensor_gates.cpp", "2.00", {}, "a sensor module's version"},
    {"forms/points/frm_analog_input.cpp", "2.02", {6}, "the Kiv960's adjustable analog input"},
    {"forms/points/frm_meter_values_small.cpp", "1.20", {10}, "the 237's upstream temperature"},
    {"forms/points/frm_meter_values_small.cpp", "1.10", {2}, "the single-box unit sets"},
    {"forms/points/frm_meter_values_small.cpp", "*", {}, "the values forms' Tags, no versions"},
    {"forms/points/frm_meter_setup_230.cpp", "1.40", {10}, "the 237's options of 2013"},
    {"forms/points/frm_meter_setup_230.cpp", "1.50", {10}, "the 237's heating value table"},
    {"forms/points/frm_meter_setup_520.cpp", "2.00", {8}, "the 233's turbine meter and AGA limit events"},
    {"forms/points/frm_pid_loop_230.cpp", "1.10", {10}, "the 237's PID loop EU range"},
    {"forms/settings/frm_user_list_230.cpp", "1.00", {10}, "the 237's user list units, later than its first version"},
    {"reports/cls_efm_report.cpp", "1.50", {6}, "the Kiv960's linear meter input type"},
    {"reports/efm_meter_parameters.cpp", "1.30", {6}, "the Kiv960's linear meter parameters"},
    {"reports/efm_meter_parameters.cpp", "1.50", {6}, "the Kiv960's linear meter parameters"},
    {"reports/efm_meter_parameters.cpp", "2.00", {4, 5}, "the mid series' meter parameters"},
    {"shell/menu_display_defs.cpp", "2.11", {8}, "the 233's scanned displays (the 237 has them always)"},
    {"shell/menu_state_configure.cpp", "1.00", {}, "later than the first version of any type"},
    {"transfer/download_items.cpp", "1.50", {6}, "the Kiv960's keypad display point"},
    {"transfer/download_run.cpp", "2.00", {8}, "the 233's configurable I/O before its first I/O point"},
    {"transfer/frm_download_config.cpp", "1.30", {15}, "the Kiv960L's download items"},
    {"tree/frm_config_tree_modules.cpp", "1.50", {10}, "the 237's network module"},
    {"tree/device_picture_model.h", "1.50", {10}, "the 237's network module"},
    {"forms/settings/frm_kiv_flags_520.cpp", "1.32", {10}, "the 237's free flash configuration bytes"},
    {"forms/settings/frm_kiv_memory.cpp", "*", {}, "the firmware text itself"},
    {"views/config_file_960_open.cpp", "1.00", {}, "the firmware text of a file without one"},
    {"forms/settings/frm_kiv_information_960.cpp", "1.03A", {}, "the firmware text itself"},
    {"device/cls_kiv_request_support.h", "*", {}, "no gate"},
    {"forms/calibration/calibration_run.cpp", "1.12", {}, "a sensor's firmware"},
    {"firmware/cpu_image.cpp", "3.00", {}, "a CPU image's series boundary"},
    {"firmware/cpu_image.cpp", "2.00", {}, "a CPU image's series boundary"},
    {"firmware/frm_update_firmware_233_modules.cpp", "2.12", {8}, "the 233's termination board tab"},
    {"firmware/frm_upgrade_hardware_233.cpp", "2.00", {8}, "the 233's smart termination board"},
    {"firmware/frm_update_firmware_233_modules.cpp", "1.80", {10}, "the 237's network radio module warning"},
    {"device/radio_module_firmware.cpp", "1.00", {}, "a network radio module's firmware"},
    {"firmware/frm_update_firmware_960.cpp", "2.02", {}, "a CPU image's version"},
    {"firmware/frm_update_firmware_960.cpp", "3.30", {}, "a CPU image's version"},
    {"security/frm_user_id_pswd.cpp", "1.40", {10}, "the 237's LCD option and security time-out"},
    {"security/frm_user_id_pswd.h", "1.00", {10}, "the 237's list rights"},
    {"security/frm_user_id_pswd.h", "1.40", {10}, "the 237's security time-out"},
    {"security/frm_kiv_security.cpp", "1.10", {2, 16}, "the 452's access levels and ports"},
    {"security/frm_kiv_security.cpp", "1.40", {10}, "the 237's standard layout"},
    {"security/frm_kiv_security.cpp", "1.90", {10}, "the 237's long-logon layout and its switch"},
};

const Placed* byHand(const QString& file, const QString& version) {
  for (const Placed& p : kPlacedByHand)
    if (file == QLatin1String(p.file) && (version == QLatin1String(p.version) || QLatin1String(p.version) == "*"))
      return &p;
  return nullptr;
}

TEST(VersionGates, EveryGatedVersionIsADictionaryVersionOfItsDeviceTypes) {
  const std::vector<Source> sources = programSources();
  ASSERT_FALSE(sources.empty());
  const GateReader reader(sources);
  const QString kiv = testdb::builtDatabase(QStringLiteral("kiv.mdb"));
  std::set<std::pair<int, QString>> listed;
  for (const QStringList& r : testdb::rows(kiv, QStringLiteral("SELECT a.KivTypeID, a.Version FROM tKivVersionAll AS a "
                                                               "JOIN tKivVersion AS v ON v.KivVersionID = a.KivVersionID "
                                                               "WHERE v.KivTypeID = a.KivTypeID AND v.Version = a.Version")))
    listed.insert({r.value(0).toInt(), r.value(1)});
  ASSERT_FALSE(listed.empty());

  bool stationGate = false;
  for (const GateReader::Gate& g : reader.gates()) {
    SCOPED_TRACE((g.file + QStringLiteral(":%1 \"%2\"").arg(g.line).arg(g.version)).toStdString());
    Types types = g.types;
    if (const Placed* p = byHand(g.file, g.version)) types = p->types;
    else if (!g.placed) {
      ADD_FAILURE() << "no device type found for the gate: place it in kPlacedByHand";
      continue;
    }
    for (const int type : types) {
      stationGate = stationGate || (g.file.endsWith(QLatin1String("frm_station_setup_960.cpp")) && type == 6 &&
                                    g.version == QLatin1String("3.60"));
      EXPECT_TRUE(listed.count({type, g.version}))
          << "device type " << type << " has no dictionary version " << g.version.toStdString()
          << " under that firmware text";
    }
  }
  // The reader finds the gates at all (a change of the sources' layout could
  // hide them): the station setup's AGA3-2013 gate on the Kiv960 among them.
  EXPECT_TRUE(stationGate);
}

}  // namespace
