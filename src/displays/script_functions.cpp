// The display script functions and the value cache they read.
#include "displays/script_functions.h"
#include "formkit/write_failure.h"

#include <QStringView>
#include <QtAlgorithms>
#include <algorithm>
#include <cmath>
#include <limits>

#include "app/program_session.h"
#include "app/settings.h"
#include "dictionary/config_source.h"
#include "dictionary/db_support.h"
#include "dictionary/view_access.h"
#include "displays/frm_expression_builder.h"
#include "runtime/convert.h"
#include "runtime/error.h"
#include "runtime/line_break.h"
#include "script/script_host_work.h"

using script::Value;
using script::Values;

const ParameterDataCache::Row* ParameterDataCache::find(const QString& tlp) const {
  for (const Row& r : rows_)
    if (r.TLP == tlp) return &r;
  return nullptr;
}

void ParameterDataCache::set(const QString& tlp, const Value& value) {
  for (Row& r : rows_)
    if (r.TLP == tlp) {
      r.Value = value;
      return;
    }
  add(tlp, value);
}

bool ParameterDataCache::remove(const QString& tlp) {
  for (auto it = rows_.begin(); it != rows_.end(); ++it)
    if (it->TLP == tlp) {
      rows_.erase(it);
      return true;
    }
  return false;
}

QString tlpText(qint16 pointType, qint16 pointNumber, qint16 parameter) {
  return QString::number(pointType) + QLatin1Char('.') + QString::number(pointNumber) + QLatin1Char('.') +
         QString::number(parameter);
}

clsScriptFunctions::clsScriptFunctions() = default;
clsScriptFunctions::~clsScriptFunctions() = default;

namespace {

// What the display functions do for a script is charged to it before they
// do it, in the evaluator's work units (about a nanosecond of processor
// each), as measured on the program's own dictionary and a configuration
// file's view: a query of the dictionary for a point type's bit names and
// each set bit looked up in its answer (ActiveAlarms), a tag taken apart
// (MeterHistory), each row of the display's values looked through and a
// parameter read through the view when none holds it (TLP). Their texts
// are charged by the evaluator, as it charges its own functions'.
constexpr qint64 kBitNamesQueryWork = 40'000;
constexpr qint64 kBitNameWork = 10'000;
constexpr qint64 kTagParseWork = 10'000;
constexpr qint64 kValueRowWork = 20;
constexpr qint64 kParameterReadWork = 50'000;

bool is(const QString& member, const char* name) { return member.compare(QLatin1String(name), Qt::CaseInsensitive) == 0; }

void argCount(const Values& args, int n) {
  if (args.size() != n) throw rt::Error(script::kWrongArguments, QStringLiteral("Wrong number of arguments or invalid property assignment"));
}

qint16 int16Of(const Value& v) { return rt::cInt(v.toDouble()); }

// A script's view of the display window: what it is, and nothing to call.
class DisplayWindowObject : public script::HostObject {
 public:
  explicit DisplayWindowObject(qint16 mode) : mode_(mode) {}
  Value invoke(const QString& member, const Values& args) override {
    argCount(args, 0);
    if (is(member, "DisplayMode")) return Value(static_cast<qint32>(mode_));
    throw rt::Error(rt::kObjectDoesNotSupport);
  }

 private:
  qint16 mode_;
};

// A script's view of the object being evaluated: its Tag.
class DisplayObjectView : public script::HostObject {
 public:
  DisplayObjectView(QString key, QString tag) : key_(std::move(key)), tag_(std::move(tag)) {}
  Value invoke(const QString& member, const Values& args) override {
    argCount(args, 0);
    if (is(member, "Tag")) return Value(tag_);
    if (is(member, "Name")) return Value(key_.section(QLatin1Char('|'), 0, 0));
    if (is(member, "Index")) return Value(key_.section(QLatin1Char('|'), 1, 1).toInt());
    throw rt::Error(rt::kObjectDoesNotSupport);
  }

 private:
  QString key_, tag_;
};

}  // namespace

Value clsScriptFunctions::invoke(const QString& member, const Values& a) {
  if (is(member, "TLP")) { argCount(a, 3); return TLP(a[0], a[1], a[2]); }
  if (is(member, "myIIF")) { argCount(a, 3); return myIIF(a[0], a[1], a[2]); }
  if (is(member, "myChoose")) { argCount(a, 2); return myChoose(a[0], a[1]); }
  if (is(member, "Bit")) { argCount(a, 2); return Bit(a[0], a[1]); }
  if (is(member, "myActiveAlarms")) { argCount(a, 3); return myActiveAlarms(a[0], a[1], a[2]); }
  if (is(member, "MeterHistory")) { argCount(a, 1); return MeterHistory(a[0]); }
  if (is(member, "UserGroup")) { argCount(a, 0); return UserGroup(); }
  if (is(member, "RemoveExtraTLPs")) { argCount(a, 0); return RemoveExtraTLPs(); }
  if (is(member, "ResetTlpDependency")) { argCount(a, 0); ResetTlpDependency(); return Value(); }
  argCount(a, 0);
  if (is(member, "DisplayType")) return Value(static_cast<qint32>(DisplayType));
  if (is(member, "PointNumber")) return Value(static_cast<qint32>(PointNumber));
  if (is(member, "BuildTlpDependency")) return Value(BuildTlpDependency);
  if (is(member, "UseParameterData")) return Value(UseParameterData);
  if (is(member, "CurrentExprType")) return Value(static_cast<qint32>(CurrentExprType));
  if (is(member, "CurrentObjectId")) return Value(static_cast<qint32>(CurrentObjectId));
  if (is(member, "This")) return This;
  if (is(member, "ThisTLP")) return Value(ThisTLP);
  if (is(member, "ThisObject")) {
    if (ThisObject.isEmpty() || !Display) return Value(std::shared_ptr<script::HostObject>());
    return Value(std::make_shared<DisplayObjectView>(ThisObject, Display->objectTag(ThisObject)));
  }
  if (is(member, "Display")) {
    if (!Display) return Value(std::shared_ptr<script::HostObject>());
    return Value(std::make_shared<DisplayWindowObject>(Display->DisplayMode()));
  }
  throw rt::Error(rt::kObjectDoesNotSupport);
}

void clsScriptFunctions::setProperty(const QString& member, const Value& v) {
  if (is(member, "DisplayType")) DisplayType = int16Of(v);
  else if (is(member, "PointNumber")) PointNumber = int16Of(v);
  else if (is(member, "BuildTlpDependency")) BuildTlpDependency = v.toBool();
  else if (is(member, "UseParameterData")) UseParameterData = v.toBool();
  else if (is(member, "CurrentExprType")) CurrentExprType = int16Of(v);
  else if (is(member, "CurrentObjectId")) CurrentObjectId = int16Of(v);
  else if (is(member, "This")) This = v;
  else if (is(member, "ThisTLP")) ThisTLP = v.toString();
  else throw rt::Error(rt::kObjectDoesNotSupport);
}

Value clsScriptFunctions::TLP(const Value& vPointType, const Value& vPointNumber, const Value& vParameter) {
  // What a TLP that cannot be had shows: a marker while a new display is
  // edited, 0 while one runs.
  Value result = (Display && Display->DisplayMode() == 2) ? Value(QStringLiteral("#TLP#")) : Value(0);
  try {
    const qint16 T = int16Of(vPointType);
    qint16 L = int16Of(vPointNumber);
    const qint16 P = int16Of(vParameter);
    const std::shared_ptr<ViewAccess> view = mParentView.lock();
    ConfigSource* config = view ? view->Config() : nullptr;
    if (!config) return result;
    const qint16 n = config->NumPoints(T, false);
    if (n <= 0) return result;
    if (Display && Display->IsPointTypeForLogicalListings(T) && DisplayType == 2) L = PointNumber;
    else L = config->LogicalPointNumber(T, L);
    if (L < 1 || L > n) return result;
    const QString text = tlpText(T, L, P);
    if (BuildTlpDependency && mTlpDependency) mTlpDependency->push_back({CurrentObjectId, text, CurrentExprType});
    if (mParameterData && !mParameterData->empty()) {
      script::chargeWork(mParameterData->size() * kValueRowWork);
      if (const ParameterDataCache::Row* row = mParameterData->find(text)) return row->Value;
    }
    script::chargeWork(kParameterReadWork);
    // A read of a live device holds the line until it answers: one
    // evaluation makes only as many as its budget of reads allows.
    if (view->ViewType() == kViewOnline) script::chargeDeviceRead();
    ParameterList list = parameterList({{T, L, P}});
    const rt::Outcome read = FormFuncs::tellReadFailure(config->ReadValues(list));
    if (!read.ok()) {
      // A silent line would be waited on again by every read a loop has
      // left: the evaluation ends at this one.
      const rt::Failure* failure = read.failure();
      if (failure && failure->kind == rt::FailureKind::NoResponse)
        script::stopAtSilentDevice(QStringLiteral("TLP %1,%2,%3").arg(T).arg(L).arg(P));
      return result;
    }
    // A script takes the value's text, as the display shows it.
    result = Value(config->ValueText(list[0]));
    if (mParameterData) {
      mParameterData->add(text, result);
      mExtraTlps << text;
    }
  } catch (const script::BudgetExceeded&) {
    throw;  // a limit ends the script, whatever the function makes of its errors
  } catch (const rt::Error&) {
  }
  return result;
}

Value clsScriptFunctions::myIIF(const Value& value, const Value& TruePart, const Value& FalsePart) {
  try {
    if (value.isNumeric() && value.toBool()) return TruePart;
  } catch (const script::BudgetExceeded&) {
    throw;  // a limit ends the script, whatever the function makes of its errors
  } catch (const rt::Error&) {
  }
  return FalsePart;
}

Value clsScriptFunctions::myChoose(const Value& value, const Value& StringOfValues) {
  try {
    if (!value.isNumeric()) return Value(QString());
    const qint32 k = rt::cLng(value.toDouble());
    const QString list = StringOfValues.toString();
    if (k < 0 || list.isEmpty()) return Value(QString());
    // The entry is found where it stands: the list is read up to its end at
    // most (as the call was charged), never taken apart.
    const QChar* const data = list.constData();
    const qsizetype size = list.size();
    qsizetype start = 0;
    for (qint32 commas = 0; commas < k; ++start) {
      if (start == size) return Value(QString());
      if (data[start] == QLatin1Char(',')) ++commas;
    }
    const qsizetype end = list.indexOf(QLatin1Char(','), start);
    return Value(list.mid(start, end < 0 ? -1 : end - start));
  } catch (const script::BudgetExceeded&) {
    throw;  // a limit ends the script, whatever the function makes of its errors
  } catch (const rt::Error&) {
  }
  return Value(QString());
}

Value clsScriptFunctions::Bit(const Value& BitNumber, const Value& value) {
  try {
    if (!BitNumber.isNumeric() || !value.isNumeric()) return Value(false);
    const double b = BitNumber.toDouble();
    if (b < 0 || b > 15) return Value(false);
    const qint32 bit = rt::cLng(b);
    return Value((rt::cLng(value.toDouble()) & (1 << bit)) != 0);
  } catch (const script::BudgetExceeded&) {
    throw;  // a limit ends the script, whatever the function makes of its errors
  } catch (const rt::Error&) {
  }
  return Value(false);
}

Value clsScriptFunctions::myActiveAlarms(const Value& iPointType, const Value& iParameter, const Value& iValue) {
  try {
    if (!iPointType.isNumeric() || !iParameter.isNumeric() || !iValue.isNumeric()) return Value(QString());
    const qint32 v = rt::cLng(iValue.toDouble());
    if (v == 0) return Value(QString());
    // Only the low eight bits are looked up.
    script::chargeWork(kBitNamesQueryWork + kBitNameWork * qPopulationCount(static_cast<quint32>(v) & 0xFFu));
    return Value(DbSupport::GetBitParameterNames(int16Of(iPointType), rt::cLng(iParameter.toDouble()), v));
  } catch (const script::BudgetExceeded&) {
    throw;  // a limit ends the script, whatever the function makes of its errors
  } catch (const rt::Error&) {
  }
  return Value();
}

Value clsScriptFunctions::MeterHistory(const Value& ArchivePt) {
  QString s = ArchivePt.toString();
  if (ThisObject.isEmpty() || !Display) throw rt::Error(rt::kObjectNotSet);
  const QString oldTag = Display->objectTag(ThisObject);
  if (oldTag != s) {
    script::chargeWork(kTagParseWork);
    Display->setObjectTag(ThisObject, s);
    s = Display->ConvertTLPtoTPL(ThisObject);
    Display->setObjectTag(ThisObject, oldTag);
  }
  return Value(QStringLiteral("MH.") + s);
}

Value clsScriptFunctions::RemoveExtraTLPs() {
  if (!mExtraTlps.isEmpty() && mParameterData && !mParameterData->empty()) {
    for (const QString& t : mExtraTlps) mParameterData->remove(t);
  }
  mExtraTlps.clear();
  return Value();
}

Value clsScriptFunctions::UserGroup() { return Value(static_cast<qint32>(app::session().userGroup())); }

QStringList displayModuleFunctions() {
  static const char* const pieces[][2] = {
      {"Function Display", "set Display=VANTREL960Script.Display"},
      {"Function PointNumber()", "PointNumber=VANTREL960Script.PointNumber"},
      {"Function This()", "This=VANTREL960Script.This"},
      {"Function ThisTLP()", "ThisTLP=VANTREL960Script.ThisTLP"},
      {"Function ThisObject()", "set ThisObject=VANTREL960Script.ThisObject"},
      {"Function TLP(T,L,P)", "TLP=VANTREL960Script.TLP(T,L,P)"},
      {"Function IIF(V,T,F)", "IIF=VANTREL960Script.myIIF(V,T,F)"},
      {"Function Choose(V,S)", "Choose=VANTREL960Script.myChoose(V,S)"},
      {"Function Bit(B,V)", "Bit=VANTREL960Script.Bit(B,V)"},
      {"Function ActiveAlarms(T,P,V)", "ActiveAlarms=VANTREL960Script.myActiveAlarms(T,P,V)"},
      {"Function MeterHistory(ArchivePt)", "MeterHistory=VANTREL960Script.MeterHistory(ArchivePt)"},
      {"Function UserGroup()", "UserGroup=VANTREL960Script.UserGroup()"},
  };
  QStringList out;
  for (const auto& p : pieces)
    out << QString::fromLatin1(p[0]) + rt::kCrLf + QString::fromLatin1(p[1]) + QStringLiteral("\r\nEnd Function");
  return out;
}

void throwAtWrittenPlace(const script::ScriptError& e, const QString& renamed, const QString& name) {
  int column = e.column();
  const qsizetype grown = kCommonFunction.size() - name.size();
  if (e.line() >= 1 && column > 1 && grown != 0) {
    // The line's start, its breaks counted as the evaluator counts them.
    qsizetype start = 0;
    const qsizetype n = renamed.size();
    for (int line = 1; line < e.line() && start < n; ++line) {
      while (start < n && renamed[start] != QLatin1Char('\r') && renamed[start] != QLatin1Char('\n')) ++start;
      if (start + 1 < n && renamed[start] == QLatin1Char('\r') && renamed[start + 1] == QLatin1Char('\n')) ++start;
      ++start;
    }
    const QStringView before = QStringView(renamed).mid(std::min(start, n), std::min<qsizetype>(column - 1, std::max<qsizetype>(0, n - start)));
    qsizetype names = 0;
    for (qsizetype at = before.indexOf(kCommonFunction, 0, Qt::CaseInsensitive); at >= 0;
         at = before.indexOf(kCommonFunction, at + kCommonFunction.size(), Qt::CaseInsensitive))
      ++names;
    column = static_cast<int>(std::max<qsizetype>(1, column - names * grown));
  }
  if (const auto* limit = dynamic_cast<const script::BudgetExceeded*>(&e))
    throw script::BudgetExceeded(e.number(), e.description(), e.line(), column, limit->limit());
  throw script::ScriptError(e.number(), e.description(), e.line(), column);
}

script::Value EvaluateDisplayExpression(script::Engine& engine, const QString& text, DisplayExpressionCode* code) {
  QString renamed;
  if (const auto it = code ? code->renamed.constFind(text) : QHash<QString, QString>::const_iterator();
      code && it != code->renamed.cend()) {
    renamed = *it;
  } else {
    const QString name = definedFunctionName(text);
    if (!name.isEmpty()) renamed = renameFunction(text, name, kCommonFunction);
    // Only as much as a display holds is worth keeping.
    if (code) {
      code->characters += text.size() + renamed.size();
      if (code->characters > 4 * 1024 * 1024) {
        code->renamed.clear();
        code->characters = text.size() + renamed.size();
      }
      code->renamed.insert(text, renamed);
    }
  }
  if (renamed.isEmpty()) return engine.Eval(text);
  try {
    engine.AddCodeToModule(kCommonModule, renamed);
    return engine.Run(kCommonModule, kCommonFunction);
  } catch (const script::ScriptError& e) {
    throwAtWrittenPlace(e, renamed, definedFunctionName(text));
  }
}

QString ExpressionErrorMessage(const script::ScriptError& e, const QString& displayName, const QString& controlName,
                               int index, const QString& codeName) {
  QString m = QStringLiteral("Expression Compiler Error.  VBScript Error Number: ") + QString::number(e.number()) +
              QStringLiteral(" in \r\n") + controlName + QLatin1Char('(') + QString::number(index) + QStringLiteral(") ") +
              codeName + QStringLiteral(" property.\r\n") + e.description() + QStringLiteral(" at line ") +
              QString::number(e.line()) + QStringLiteral(", column ") + QString::number(e.column());
  if (!displayName.isEmpty()) m += QStringLiteral(" of display ") + displayName;
  m += QLatin1Char('.');
  // A limit stops the whole pass: the person is told what stands, which
  // limit it was and what to do.
  const auto* limit = dynamic_cast<const script::BudgetExceeded*>(&e);
  if (!limit) return m;
  m += QStringLiteral("\r\nThe display's other expressions were not evaluated this time");
  const QString setting = ScriptLimitSettingAdvice(limit->limit(), QStringLiteral("correct this expression in the display editor"));
  if (setting.isEmpty()) return m + QStringLiteral("; correct this expression in the display editor.");
  return m + QStringLiteral(". ") + setting;
}

QString ScriptLimitSettingAdvice(script::Limit limit, const QString& correction) {
  const script::Limits set = DisplayScriptLimits(), standard;
  const char* key = nullptr;
  qint64 now = 0, usual = 0, unit = 1;
  switch (limit) {
    case script::Limit::Steps: key = "Steps", now = set.steps, usual = standard.steps; break;
    case script::Limit::Work: key = "Work", now = set.work, usual = standard.work; break;
    case script::Limit::Memory: key = "MemoryMB", now = set.memory, usual = standard.memory, unit = 1024 * 1024; break;
    case script::Limit::Stack: key = "StackKB", now = set.stack, usual = standard.stack, unit = 1024; break;
    case script::Limit::Reads: key = "DeviceReads", now = set.reads, usual = standard.reads; break;
    case script::Limit::Line: return QStringLiteral("Check the connection to the device, then try again.");
    case script::Limit::Fixed: break;
  }
  if (!key) return QString();
  const QString m = QStringLiteral("It reached the limit of the setting \"%1\" of the \"%2\" settings, now %3")
                        .arg(QString::fromLatin1(key), kScriptLimitsSection)
                        .arg(now / unit);
  if (now < usual)
    return m + QStringLiteral(", below its default of %1: raise the setting, or %2.").arg(usual / unit).arg(correction);
  // A display may rightly read more of its device than the default allows:
  // the setting is the way to let it.
  if (limit == script::Limit::Reads)
    return m + QStringLiteral(": raise the setting to let one evaluation read more, or %1.").arg(correction);
  return m + QStringLiteral("; ") + correction + QLatin1Char('.');
}

script::Limits DisplayScriptLimits() {
  script::Limits limits;
  auto setting = [](const char* key, qint64 fallback, qint64 unit) {
    bool ok = false;
    const qint64 v = app::getSetting(kScriptLimitsSection, QString::fromLatin1(key)).trimmed().toLongLong(&ok);
    // A value too small to run any display, or too large to count, is no limit: the default holds.
    if (!ok || v <= 0 || v > std::numeric_limits<qint64>::max() / unit) return fallback;
    return v * unit;
  };
  limits.steps = setting("Steps", limits.steps, 1);
  limits.work = setting("Work", limits.work, 1);
  limits.memory = setting("MemoryMB", limits.memory, 1024 * 1024);
  limits.stack = setting("StackKB", limits.stack, 1024);
  limits.reads = setting("DeviceReads", limits.reads, 1);
  return limits;
}
