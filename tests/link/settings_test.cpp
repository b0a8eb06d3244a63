// The stored forms of the link settings.
#include <gtest/gtest.h>

#include "common/scoped_test_context.h"
#include "link/cls_comm.h"

// Reads the link settings back through the getters of clsComm: first the values present in a fresh
// context, then the form in which its setters keep usable and unusable input. The defaults come
// from the shared gComm(), so that test holds its own context. The other tests build a new clsComm
// for each case, so no value carries over from the case before.
TEST(LinkSettings, Defaults) {
  testctx::ScopedTestContext context;
  const clsComm& c = gComm();
  EXPECT_FLOAT_EQ(c.TotalTimeoutConstant(), 2.0f);
  EXPECT_EQ(c.DataBits(), 8);
  EXPECT_FLOAT_EQ(c.StopBits(), 1.0f);
  EXPECT_EQ(c.Parity(), QStringLiteral("None"));
  EXPECT_EQ(c.BaudRate(), 9600);
  EXPECT_EQ(c.CommPort(), 1);
  EXPECT_EQ(c.NumRetries(), 0);
  EXPECT_FLOAT_EQ(c.KeyOnDelay(), 0.0f);
  EXPECT_TRUE(c.CrcCheck());
  EXPECT_EQ(c.TcpIpPort(), 0);
  EXPECT_EQ(c.UseInitString(), 0);
  EXPECT_EQ(c.LastOpcodeError(), 0);
}

TEST(LinkSettings, BaudRatesOutsideTheTableAreKeptAs9600) {
  struct Case { qint32 in, out; };
  for (Case c : {Case{300, 300}, Case{14400, 14400}, Case{115200, 115200}, Case{256000, 256000},
                 Case{12345, 9600}, Case{0, 9600}, Case{230400, 9600}}) {
    clsComm comm;
    comm.BaudRate(c.in);
    EXPECT_EQ(comm.BaudRate(), c.out) << c.in;
  }
}

TEST(LinkSettings, StopBitsParityAndTimes) {
  struct StopCase { float in, out; };
  // Only 1.0, 1.5 and 2.0 read back as given here; 3.0 and 0.0 read back as 1.0.
  for (StopCase c : {StopCase{1.5f, 1.5f}, StopCase{2.0f, 2.0f}, StopCase{1.0f, 1.0f}, StopCase{3.0f, 1.0f},
                     StopCase{0.0f, 1.0f}}) {
    clsComm comm;
    comm.StopBits(c.in);
    EXPECT_FLOAT_EQ(comm.StopBits(), c.out) << c.in;
  }
  struct ParityCase { const char* in; const char* out; };
  // Case does not matter and one letter is enough, but the getter gives the full word: "e" reads
  // back as "Even".
  for (ParityCase c : {ParityCase{"Odd", "Odd"}, ParityCase{"even", "Even"}, ParityCase{"e", "Even"},
                       ParityCase{"None", "None"}, ParityCase{"", "None"}, ParityCase{"Mark", "None"},
                       ParityCase{"o", "Odd"}}) {
    clsComm comm;
    comm.Parity(QString::fromLatin1(c.in));
    EXPECT_EQ(comm.Parity(), QString::fromLatin1(c.out)) << c.in;
  }
  struct TimeCase { float in, out; };
  // Kept in whole milliseconds, to the nearest.
  for (TimeCase c : {TimeCase{2.5f, 2.5f}, TimeCase{0.0004f, 0.0f}, TimeCase{0.0016f, 0.002f},
                     TimeCase{0.0024f, 0.002f}, TimeCase{10.0f, 10.0f}}) {
    clsComm comm;
    // 0.0016 s is 1.6 ms and reads back as 0.002, which cutting off the fraction would miss.
    comm.TotalTimeoutConstant(c.in);
    EXPECT_FLOAT_EQ(comm.TotalTimeoutConstant(), c.out) << c.in;
    comm.KeyOnDelay(c.in);
    EXPECT_FLOAT_EQ(comm.KeyOnDelay(), c.out) << c.in;
  }
}
