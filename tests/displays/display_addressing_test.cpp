// The three forms of a display object's parameter: a display file's TLP
// entry into a Tag (with an option's mask and value), a Tag into the TLP
// text the property grid shows and back, numbered by the display's own view
// (its I/O points ranked as the device ranks them), never the active view.
#include "common/config_source_double.h"
#include "dictionary/view_access.h"
#include "display_fixture.h"

using namespace displaytest;

namespace {

constexpr qint16 kIoType = 101;     // ranked: Tag point n is device point 10 + 2n
constexpr qint16 kPlainType = 113;  // counted: Tag point n is device point n - 1

class RankedConfig : public testsupport::ConfigSourceDouble {
 public:
  qint16 NumPoints(qint16 pointType, bool = false) override { return pointType == kIoType || pointType == kPlainType ? 4 : 0; }
  qint16 IoPointNumber(qint16 pointType, qint16 point) override {
    return pointType == kIoType ? static_cast<qint16>(10 + 2 * point) : static_cast<qint16>(point - 1);
  }
  qint16 LogicalPointNumber(qint16 pointType, qint16 logical) override {
    if (pointType == kIoType) return (logical >= 10 && logical % 2 == 0) ? static_cast<qint16>((logical - 10) / 2) : 0;
    return static_cast<qint16>(logical + 1);
  }
};

class FakeView : public ViewAccess {
 public:
  explicit FakeView(qint16 kivType) : kivType_(kivType) {}
  qint16 ViewType() const override { return kViewConfigFile960; }
  qint16 KivType() const override { return kivType_; }
  QString KivProtocolVersion() const override { return QStringLiteral("3.30"); }
  ConfigSource* Config() const override { return &config_; }
  // No dictionary: TLP texts stay in numbers.
  ConfigDataStore* ConfigData() const override { return nullptr; }

 private:
  qint16 kivType_;
  mutable RankedConfig config_;
};

class DisplayAddressing : public DisplayFileTest {};

TEST_F(DisplayAddressing, FileEntriesBecomeTags) {
  const struct {
    const char* what;
    qint16 formType;
    int pointType, point, parameter;
    double maskValue;  // < 0: no mask (not an option or check box)
    bool checkBoxOfVersion1;
    const char* tag;
  } cases[] = {
      {"a fixed point", 1, 103, 2, 7, -1, false, "103.7L2"},
      {"point 0 counts as point 1", 1, 103, 0, 7, -1, false, "103.7L1"},
      {"a listed type follows the window's point", 2, 103, 2, 7, -1, false, "103.7"},
      {"a type the display does not list keeps its point", 2, 104, 2, 7, -1, false, "104.7L2"},
      {"mask x 1000 + value", 1, 103, 1, 4, 3005, false, "103.4.3.5L1"},
      {"no mask: 255", 1, 103, 1, 4, 7, false, "103.4.255.7L1"},
      {"a first-format check box without mask has bit value 1", 1, 103, 1, 4, 0, true, "103.4.255.1L1"},
      {"... whatever value it kept", 1, 103, 1, 4, 7, true, "103.4.255.1L1"},
      {"a listed option", 2, 103, 3, 4, 3005, false, "103.4.3.5"},
  };
  for (const auto& c : cases) {
    auto doc = newDocument();
    doc->mFormType = c.formType;
    doc->mPointTypes = QByteArray(1, static_cast<char>(103));
    const QString tag = c.maskValue < 0
                            ? ConvertTLPtoTAG(*doc, c.pointType, c.point, c.parameter)
                            : ConvertTLPtoTagWithMask(*doc, c.pointType, c.point, c.parameter, c.maskValue, c.checkBoxOfVersion1);
    EXPECT_EQ(tag, QString::fromLatin1(c.tag)) << c.what;
  }
  EXPECT_TRUE(shown().isEmpty()) << shown().join('|').toStdString();
}

TEST_F(DisplayAddressing, TagsAndTlpTextsConvertByTheDisplaysView) {
  const FakeView view(6);
  const struct {
    const char* what;
    const char* tag;
    const char* tlpText;
  } cases[] = {
      {"an I/O point by its rank", "101.17L3", "101,16,17"},
      {"no point part: point 1", "101.17", "101,12,17"},
      {"a counted point type", "113.0L2", "113,1,0"},
      {"a TLP text stays as it is", "7,0,3", "7,0,3"},
      {"no Tag", "", ""},
  };
  for (const auto& c : cases)
    EXPECT_EQ(GetObjectTlpText(QString::fromLatin1(c.tag), const_cast<FakeView*>(&view)), QString::fromLatin1(c.tlpText))
        << c.what;
  // Back: the device's numbers into the Tag's point numbers.
  EXPECT_EQ(DisplayTagPointOfLogical(const_cast<FakeView*>(&view), kIoType, 16), 3);
  EXPECT_EQ(DisplayTagPointOfLogical(const_cast<FakeView*>(&view), kPlainType, 1), 2);
  const FakeView family8(8);
  EXPECT_EQ(DisplayTagPointOfLogical(const_cast<FakeView*>(&family8), 56, 4), 5) << "point type 56 of device type 8";
  EXPECT_EQ(DisplayTagPointOfLogical(nullptr, kIoType, 4), 5) << "no view: counted";
}

// A TLP text written to a display file and read back lands on the same
// device point: the writer and the reader number points the same way.
TEST_F(DisplayAddressing, ATlpTextSurvivesTheFileOnAView) {
  FakeView view(6);
  DisplayDeviceFacts f = facts();
  f.view = &view;
  auto doc = newDocument();
  doc->mFormType = 1;
  addObject(*doc, QStringLiteral("Chart"), {}, 100, 100, 3000, 2000,
            {{QStringLiteral("Header"), QStringLiteral("Inputs")}, {QStringLiteral("TLP1"), QStringLiteral("101,16,17")},
             {QStringLiteral("TLP2"), QStringLiteral("113,1,0")}});
  const QByteArray bytes = WriteDisplay2(*doc, doc->mFormType, f, QStringLiteral("3.30"), 0);
  auto back = newDocument();
  qint16 formType = 0;
  ASSERT_TRUE(ReadDisplay2(*back, bytes, formType, f)) << shown().join('|').toStdString();
  ASSERT_EQ(back->mObjectCount, 2);
  EXPECT_EQ(back->objectAt(1).Values.value(QStringLiteral("TLP1")), QStringLiteral("101,16,17"));
  EXPECT_EQ(back->objectAt(1).Values.value(QStringLiteral("TLP2")), QStringLiteral("113,1,0"));
}

}  // namespace
