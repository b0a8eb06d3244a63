// clsScriptFunctions: the object the display scripts reach as
// "VANTREL960Script". It holds what the display window sets before each
// evaluation (the object evaluated, its TLP and value, the kind of
// expression, the display type and the point shown), reads parameters
// through the display's value cache or the view, and gives the display
// functions (TLP, IIF, Choose, Bit, ActiveAlarms, MeterHistory, UserGroup).
// Its members are fixed: a script reaches nothing else through it.
#pragma once

#include <QHash>
#include <QString>
#include <QStringList>
#include <memory>
#include <vector>

#include "script/script_engine.h"

class ViewAccess;

// The display's parameter-value cache: one row per TLP text
// ("pointtype.point.parameter", the point 1-based and logical) with the
// value text last read or written.
class ParameterDataCache {
 public:
  struct Row {
    QString TLP;
    script::Value Value;
  };
  bool empty() const { return rows_.empty(); }
  int size() const { return static_cast<int>(rows_.size()); }
  const Row* find(const QString& tlp) const;
  // Adds a row, or replaces the value of the row of that TLP.
  void set(const QString& tlp, const script::Value& value);
  void add(const QString& tlp, const script::Value& value) { rows_.push_back({tlp, value}); }
  // Deletes the first row of that TLP; false when there is none.
  bool remove(const QString& tlp);
  const std::vector<Row>& rows() const { return rows_; }

 private:
  std::vector<Row> rows_;
};

// One row of the dependency table: which object's expression of which
// kind (1 Visible, 2 Enabled, 3 Expression) read which TLP.
struct TlpDependency {
  qint32 ObjectId = 0;
  QString TLP;
  qint32 ExprType = 0;
  bool operator==(const TlpDependency&) const = default;
};

// What the script functions ask of their display window.
class ScriptDisplay {
 public:
  virtual ~ScriptDisplay() = default;
  virtual qint16 DisplayMode() const = 0;
  virtual bool IsPointTypeForLogicalListings(int pointType) const = 0;
  // The Tag of a display object (by object key), and a new one.
  virtual QString objectTag(const QString& objectKey) const = 0;
  virtual void setObjectTag(const QString& objectKey, const QString& tag) = 0;
  // The object's TLP in point-type-first form ("pt.prmLn").
  virtual QString ConvertTLPtoTPL(const QString& objectKey) = 0;
};

// The TLP text of a cache row: point type, logical point and parameter joined by ".".
QString tlpText(qint16 pointType, qint16 pointNumber, qint16 parameter);

class clsScriptFunctions : public script::HostObject, public std::enable_shared_from_this<clsScriptFunctions> {
 public:
  clsScriptFunctions();
  ~clsScriptFunctions() override;

  std::weak_ptr<ViewAccess> mParentView;
  ScriptDisplay* Display = nullptr;

  script::Value invoke(const QString& member, const script::Values& args) override;
  void setProperty(const QString& member, const script::Value& value) override;

  // The display functions.
  script::Value TLP(const script::Value& vPointType, const script::Value& vPointNumber, const script::Value& vParameter);
  static script::Value myIIF(const script::Value& value, const script::Value& TruePart, const script::Value& FalsePart);
  static script::Value myChoose(const script::Value& value, const script::Value& StringOfValues);
  static script::Value Bit(const script::Value& BitNumber, const script::Value& value);
  static script::Value myActiveAlarms(const script::Value& iPointType, const script::Value& iParameter,
                                      const script::Value& iValue);
  script::Value MeterHistory(const script::Value& ArchivePt);
  script::Value RemoveExtraTLPs();
  static script::Value UserGroup();
  void ResetTlpDependency() { mTlpDependency = std::make_shared<std::vector<TlpDependency>>(); }

  // The state the display window sets.
  qint16 DisplayType = 1;
  qint16 PointNumber = 1;
  bool BuildTlpDependency = false;
  bool UseParameterData = false;
  qint16 CurrentExprType = 0;
  qint16 CurrentObjectId = 0;
  script::Value This;
  QString ThisTLP;
  QString ThisObject;  // the object key of the object evaluated (empty: none)
  // The cache the display window owns (none: every TLP is read).
  void ParameterData(std::shared_ptr<ParameterDataCache> cache) { mParameterData = std::move(cache); }
  const std::shared_ptr<ParameterDataCache>& parameterData() const { return mParameterData; }
  const std::shared_ptr<std::vector<TlpDependency>>& tlpDependency() const { return mTlpDependency; }
  const QStringList& extraTlps() const { return mExtraTlps; }

 private:
  std::shared_ptr<ParameterDataCache> mParameterData;
  std::shared_ptr<std::vector<TlpDependency>> mTlpDependency;
  QStringList mExtraTlps;
};

// The display module: the twelve functions that forward to "VANTREL960Script",
// one code piece each, in the order they are added.
QStringList displayModuleFunctions();
// The named module display expressions written as functions go into, and
// the function's name there.
inline const QString kCommonModule = QStringLiteral("VANTREL960CommonModule");
inline const QString kCommonFunction = QStringLiteral("VANTREL960CommonFunction");
inline const QString kScriptObjectName = QStringLiteral("VANTREL960Script");

// One expression text of a display object. A function definition ("Function
// F()" CR LF ... "End Function") has its name renamed, as a whole identifier,
// to VANTREL960CommonFunction, replaces the common module's function and is run;
// any other text is evaluated. Throws script::ScriptError: a definition that
// does not compile is never run, so no earlier object's function answers.
// `code`, when given, keeps what each text runs as, so that a scan does not
// take each text apart again.
struct DisplayExpressionCode {
  QHash<QString, QString> renamed;  // a definition's text to its renamed code; empty: an expression
  qint64 characters = 0;  // of the texts kept
};
script::Value EvaluateDisplayExpression(script::Engine& engine, const QString& text, DisplayExpressionCode* code = nullptr);
// Throws `e`, an error of a definition run as `renamed` (its function
// `name` renamed to the common function), placed where the person wrote it:
// each renamed name before it on its line counted at its written length.
[[noreturn]] void throwAtWrittenPlace(const script::ScriptError& e, const QString& renamed, const QString& name);
// The message of a script error in the expression of kind `codeName`
// ("Visible", "Enabled", "Expression") of control `controlName`(`index`) of
// the display `displayName` (none: not named).
QString ExpressionErrorMessage(const script::ScriptError& e, const QString& displayName, const QString& controlName,
                               int index, const QString& codeName);

// The limits of the display scripts: the settings of section "Display
// Scripts" ("Steps", "Work", "MemoryMB", "StackKB", "DeviceReads"), each
// missing or unusable one at the evaluator's default. Every evaluator of
// display scripts runs with them.
script::Limits DisplayScriptLimits();
inline const QString kScriptLimitsSection = QStringLiteral("Display Scripts");
// What a person is told of the setting behind a limit reached: "It reached
// the limit of the setting ..." with its value now, and what to do (raise
// it, or `correction`); empty for the evaluator's own bounds.
QString ScriptLimitSettingAdvice(script::Limit limit, const QString& correction);
