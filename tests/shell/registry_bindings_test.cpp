// The start-up checks the bindings of every registered form against the
// dictionary when it builds the form registry, and names each one the
// dictionary lacks; a registry whose forms are all known shows nothing.
#include "common/program_window_fixture.h"

#include "db/connection.h"

namespace shelltest {
namespace {

// A registered screen whose form reports what its check found.
class CheckedScreen : public PlaceholderScreenForm {
 public:
  explicit CheckedScreen(QStringList found)
      : PlaceholderScreenForm(QStringLiteral("frmChecked"), false, kViewMembers), found_(std::move(found)) {}
  QStringList unknownBindings(db::Connection& kiv) const override {
    ++checks;
    EXPECT_TRUE(kiv.isOpen());  // the dictionary is open when the registry is built
    return found_;
  }
  mutable int checks = 0;

 private:
  QStringList found_;
};

struct BindingCase {
  const char* name;
  QStringList found;
  QString message;  // empty: none
};

std::ostream& operator<<(std::ostream& os, const BindingCase& c) { return os << c.name; }

class RegistryCheck : public ShellFixture, public ::testing::WithParamInterface<BindingCase> {};

TEST_P(RegistryCheck, TheStartUpNamesEveryRegisteredBindingTheDictionaryLacks) {
  const BindingCase& c = GetParam();
  makeWindow();
  auto screen = std::make_shared<CheckedScreen>(c.found);
  window->screenForms().setForm(100, screen);
  ASSERT_TRUE(window->MDIForm_Load(environment(QStringLiteral("/LOGIN:SUK:3846"))))
      << messages->texts().join(QStringLiteral(" | ")).toStdString();
  EXPECT_EQ(screen->checks, 1);
  const QStringList texts = messages->texts();
  if (c.message.isEmpty())
    EXPECT_TRUE(texts.filter(QStringLiteral("bound to parameters")).isEmpty()) << texts.join(QStringLiteral(" | ")).toStdString();
  else
    EXPECT_TRUE(texts.contains(c.message)) << texts.join(QStringLiteral(" | ")).toStdString();
}

INSTANTIATE_TEST_SUITE_P(
    Bindings, RegistryCheck,
    ::testing::Values(
        BindingCase{"AllKnown", {}, {}},
        BindingCase{"TwoUnknown",
                    {QStringLiteral("frmChecked TextBox(1): point type 104 has no parameter 241"),
                     QStringLiteral("frmChecked CheckBox(0): point type 104 has no parameter 250")},
                    QStringLiteral("These windows are bound to parameters that the dictionary does not have; their "
                                   "controls stay hidden:\nfrmChecked TextBox(1): point type 104 has no parameter 241\n"
                                   "frmChecked CheckBox(0): point type 104 has no parameter 250")}),
    [](const ::testing::TestParamInfo<BindingCase>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace shelltest
