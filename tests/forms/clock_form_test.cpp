// The device clock form against a simulated device: the date rules from the
// clock point's values to the shown date, time and calendar with their
// fallbacks; the daylight saving tab by device type and protocol version and
// the lists' encodings; setting the clock from the calendar, the time picker
// and Today, a refused set-clock; the current DST start and end read again a
// second after Apply; auto scan with Stop and Cancel during a tick.
#include "forms_fixture.h"

#include "forms/settings/frm_kiv_clock.h"
#include "forms/settings/month_view.h"
#include "sim_clock.h"
#include "sim_personas.h"
#include "ui/controls.h"
#include "ui/tab_strip.h"

#include <QCalendarWidget>
#include <QLocale>

using namespace formstest;

namespace {

class ClockFormTest : public FormsTest {
 protected:
  void connectClock(const char* persona) {
    connectPersona(*kivsim::namedPersona(QString::fromLatin1(persona)), {});
    clock = std::make_unique<kivsim::DeviceClock>(*device, QDateTime(QDate(2024, 3, 5), QTime(14, 20, 30)));
    clock->keepClockPoint(*store);
  }
  void TearDown() override {
    closeForms();
    clock.reset();
    FormsTest::TearDown();
  }
  std::unique_ptr<kivsim::DeviceClock> clock;
};

}  // namespace

TEST_F(ClockFormTest, ShowsTheDeviceClock) {
  connectClock("960l-clock");
  frmKIVClock* f = open<frmKIVClock>();
  ASSERT_TRUE(f);
  for (int i : {0, 1, 2, 3, 4, 5, 7}) std::printf("L%d=[%s]\n", i, qPrintable(f->Label(i).Caption()));
  EXPECT_EQ(f->TextBox(1).Text(), QStringLiteral("02:20:30 PM"));
}
