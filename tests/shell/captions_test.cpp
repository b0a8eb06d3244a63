// The captions of the tree windows (and their root nodes) of each kind of
// view, built from the parts that are there: an online view's key, device
// type name and station name; an older configuration file's name and device
// type name; a ".960" file's name, device type name and station name.
#include "shell_fixture.h"

#include "shell/tree_window.h"

namespace {

struct CaptionCase {
  const char* kind;
  QStringList parts;
  const char* caption;
};

TEST(ViewCaptions, ArePartsThatArePresentJoinedWithoutStraySeparators) {
  const CaptionCase cases[] = {
      {"online, all parts", {"On Line - Ethernet", "Kiv960", "North Station"}, "On Line - Ethernet - Kiv960 - North Station"},
      {"online, no station name", {"On Line - Ethernet", "Kiv960", ""}, "On Line - Ethernet - Kiv960"},
      {"online, blank station name", {"On Line - Com1", "Kiv960", "   "}, "On Line - Com1 - Kiv960"},
      {"online, no type name", {"On Line - Modem", "", "South"}, "On Line - Modem - South"},
      {"online, neither", {"On Line - Modem", "", ""}, "On Line - Modem"},
      {"older file", {"old.cfg", "Marlix 452"}, "old.cfg - Marlix 452"},
      {"older file, no type name", {"old.cfg", ""}, "old.cfg"},
      {"960 file, all parts", {"north.960", "Kiv960", "North"}, "north.960 - Kiv960 - North"},
      {"960 file, no station name", {"north.960", "Kiv960", ""}, "north.960 - Kiv960"},
      {"960 file, only the station", {"north.960", "", " North "}, "north.960 - North"},
      {"nothing", {"", "", ""}, ""},
  };
  for (const CaptionCase& c : cases) EXPECT_EQ(viewCaption(c.parts), QString::fromLatin1(c.caption)) << c.kind;
}

}  // namespace
