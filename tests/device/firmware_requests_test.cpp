// The firmware update's raw requests against a simulated flagship device
// identified under an online view: the frames of opcodes 166, 167 and 149
// byte for byte, the values read back typed, the replies whose count does
// not fit, the requests refused before anything is sent, a configuration
// file's view, the parameter types held to the dictionary, and the header
// text cleaning.
#include <gtest/gtest.h>

#include <QDir>
#include <QTemporaryDir>
#include <cmath>
#include <functional>
#include <memory>

#include "common/config_file_builder.h"
#include "common/file_view.h"
#include "common/scoped_test_context.h"
#include "common/scripted_services.h"
#include "common/sim_session.h"
#include "common/test_databases.h"
#include "device/firmware_requests.h"
#include "dictionary/data_environments.h"
#include "dictionary/databases.h"
#include "dictionary/db_support.h"
#include "dictionary/parameter_values.h"
#include "link/cls_comm.h"
#include "runtime/error.h"
#include "sim_firmware.h"
#include "sim_personas.h"
#include "views/views.h"

namespace {

using firmware::ParamValue;

// Each int is narrowed to one char, so values above 127 keep their bit pattern: 200 is stored as
// 0xC8. Frames can therefore be written as the unsigned numbers seen on the wire.
QByteArray bytes(std::initializer_list<int> values) {
  QByteArray out;
  for (int v : values) out.append(static_cast<char>(v));
  return out;
}

// Each test gets its own temporary directory of database copies, with scripted services recording
// the messages shown. A test calls connect() first to get a simulated device and a
// FirmwareRequests over its view; the configuration file test opens its own view instead and
// leaves requests null.
class FirmwareRequestsTest : public ::testing::Test,
                             protected testctx::ScopedTestContext,
                             public testui::ScriptedServices<>,
                             protected testsim::OnlineSession {
 protected:
  // The copies have to be in place before connect(), which starts the persona from kiv.mdb in the
  // same directory. A fatal failure here makes the test framework skip the test body.
  void SetUp() override {
    ASSERT_TRUE(testdb::openDatabaseCopies(dir));
    installScriptedServices();
  }
  // The order runs from user to used: the requests go before the view they were made over, the
  // views before the data environments, and the databases last. detachOnlineView() also runs when
  // nothing is attached, as after the configuration file test.
  void TearDown() override {
    requests.reset();
    detachOnlineView();
    for (const std::shared_ptr<clsView>& v : gViews().NewEnum()) releaseView(v);
    endDataEnvironments();
    closeProgramDatabases();
  }
  QString path(const QString& name) const { return QDir(dir.path()).filePath(name); }

  // The persona's device identified under the online view, as a connect
  // does, and the firmware requests over that view.
  void connect(const QString& persona) {
    // The lookup gives an optional, so an unknown persona name has to stop here, before the value
    // is dereferenced below.
    const std::optional<kivsim::Persona> p = kivsim::namedPersona(persona);
    ASSERT_TRUE(p.has_value()) << persona.toStdString();
    startPersona(*p, path(QStringLiteral("kiv.mdb")));
    ASSERT_TRUE(attachIdentifiedView({})) << messages->texts().join(QLatin1Char('|')).toStdString();
    requests = std::make_unique<FirmwareRequests>(view);
    // Whatever the attaching sent or showed is dropped, so that a test's counts of requests and
    // messages start at zero and cover only the firmware requests.
    sim->clearRequests();
    messages->clear();
  }

  // The request the device received last, from its opcode on, without the CRC.
  QByteArray lastRequestBody() const {
    // Four bytes stand ahead of the opcode and two CRC bytes close the frame, so both are cut off.
    // With no request recorded the result is empty, which keeps last() from being called on an
    // empty list.
    const QList<QByteArray> r = sim->requests();
    return r.isEmpty() ? QByteArray() : r.last().mid(4, r.last().size() - 4 - 2);
  }

  QTemporaryDir dir;
  std::unique_ptr<FirmwareRequests> requests;
};

// Golden frames: what each builder sends, from the opcode on.
TEST_F(FirmwareRequestsTest, TheRequestsAreBuiltByteForByte) {
  connect(QStringLiteral("960"));
  QByteArray block;
  // The product wraps from i = 37 on (259 is stored as 3). As 7 is odd, the 240 bytes are all
  // different, so a shifted, swapped or repeated byte shows in the comparison.
  for (int i = 0; i < 240; ++i) block.append(static_cast<char>(i * 7));
  // The send is a callable rather than a result, so that it runs inside the loop, after the
  // request log has been cleared for its case.
  struct Case {
    const char* name;
    std::function<qint16()> send;
    QByteArray body;
  };
  // The byte after the opcode counts what follows it. For three values from parameter 2 that is 4
  // header bytes (point type, 0, count, first parameter) plus 2 + 4 + 1 value bytes, hence 11.
  // Values go low byte first: 300000 is 0x000493E0, sent as 224, 147, 4, 0, and 40000 is 0x9C40,
  // sent as 64, 156. -25536 is 40000 - 65536 and so has the same 16 bits. The image block counts 4
  // offset bytes plus 240 data bytes, 244, with 512 sent as 0, 2, 0, 0.
  const Case cases[] = {
      {"no parameters", [&] { return requests->SetValues(90, 0, 0, 0, {}); }, bytes({166, 4, 90, 0, 0, 0})},
      {"300000 among three",
       [&] { return requests->SetValues(90, 0, 3, 2, {ParamValue{qint64(10)}, ParamValue{qint64(300000)}, ParamValue{qint64(1)}}); },
       bytes({166, 11, 90, 0, 3, 2, 10, 0, 224, 147, 4, 0, 1})},
      {"40000 as an unsigned 16-bit", [&] { return requests->SetValues(90, 0, 1, 2, {ParamValue{qint64(40000)}}); },
       bytes({166, 6, 90, 0, 1, 2, 64, 156})},
      {"-25536 gives the same bytes", [&] { return requests->SetValues(90, 0, 1, 2, {ParamValue{qint64(-25536)}}); },
       bytes({166, 6, 90, 0, 1, 2, 64, 156})},
      {"a single rounds half to even", [&] { return requests->SetValues(90, 0, 1, 0, {ParamValue{2.5f}}); },
       bytes({166, 5, 90, 0, 1, 0, 2})},
      {"the flash clear", [&] { return requests->SetValues(91, 0, 1, 20, {ParamValue{qint64(1)}}); },
       bytes({166, 5, 91, 0, 1, 20, 1})},
      {"a read of two", [&] {
         // The vector must have room for the two values asked for, or the read would fail; what it
         // receives is not looked at here.
         std::vector<ParamValue> v(2);
         return requests->GetValues(90, 0, 2, 0, v);
       },
       bytes({167, 4, 90, 0, 2, 0})},
      {"240 bytes at 512", [&] { return requests->SendImageBlock(512, block); }, bytes({149, 244, 0, 2, 0, 0}) + block},
  };
  // Exactly one request must have been recorded before its body is compared: none would leave
  // nothing to compare, and more than one would mean a case was split or repeated.
  for (const Case& c : cases) {
    sim->clearRequests();
    EXPECT_EQ(c.send(), 0) << c.name << ": " << messages->texts().join(QLatin1Char('|')).toStdString();
    ASSERT_EQ(sim->requestCount(), 1) << c.name;
    EXPECT_EQ(lastRequestBody().toHex(' ').toStdString(), c.body.toHex(' ').toStdString()) << c.name;
  }
  // The last case's body is 6 + 240 = 246 bytes; the four bytes ahead of the opcode bring it to
  // 250, with the CRC not counted.
  EXPECT_EQ(lastRequestBody().size() + 4, 250) << "the 240-byte block's request is 250 bytes long";
  EXPECT_TRUE(messages->texts().isEmpty());
}

TEST_F(FirmwareRequestsTest, ValuesWrittenReadBackInTheirTypes) {
  connect(QStringLiteral("960l"));
  // The write starts at parameter 2, so the four values land in parameters 2 to 5, whose widths
  // are 2, 4, 1 and 4 bytes.
  ASSERT_EQ(requests->SetValues(90, 0, 4, 2,
                                {ParamValue{qint64(40000)}, ParamValue{qint64(3000000000LL)}, ParamValue{qint64(255)}, ParamValue{qint64(7)}}),
            0);
  // Parameters 0 and 1 are put straight into the device's store, so their reading does not depend
  // on SetValues. The byte 254 has to come back as -2, since parameter 1 is signed (254 - 256).
  store->setValue(90, 0, 0, bytes({200}));
  store->setValue(90, 0, 1, bytes({254}));
  // The prefilled -1 equals none of the expected values, so a slot the read left unfilled would
  // show up.
  std::vector<ParamValue> v(6, ParamValue{qint64(-1)});
  ASSERT_EQ(requests->GetValues(90, 0, 6, 0, v), 0) << messages->texts().join(QLatin1Char('|')).toStdString();
  // 3000000000 is beyond the signed 32-bit range and would come back as -1294967296 if parameter 3
  // were read as signed.
  const std::vector<ParamValue> expected{ParamValue{qint64(200)}, ParamValue{qint64(-2)}, ParamValue{qint64(40000)},
                                    ParamValue{qint64(3000000000LL)}, ParamValue{qint64(255)}, ParamValue{qint64(7)}};
  EXPECT_EQ(v, expected) << "UINT8, INT8, UINT16, UINT32 (above 2^31 too), UINT8, UINT32";
}

// The reply, not the request, says how many values there are, from which
// parameter, and of which point type; a count that does not fit fails the
// read and leaves the caller's values as they were.
TEST_F(FirmwareRequestsTest, TheRepliesCountIsCheckedAgainstTheReplyAndTheValues) {
  connect(QStringLiteral("960"));
  // 200 is chosen because its byte 0xC8 reads differently by type: 200 as the unsigned parameter
  // 0, -56 as a signed byte. That makes it visible which parameter's type the read applied.
  store->setValue(90, 0, 0, bytes({200}));
  store->setValue(90, 0, 1, bytes({5}));
  // spoil runs just before the read and sets up the bad reply, asked is the count sent in the
  // request, and room is the size of the caller's vector. The last two differ so that each limit
  // can be crossed alone.
  struct Case {
    const char* name;
    std::function<void()> spoil;
    qint16 asked;
    std::size_t room;
    qint16 result;
    std::vector<ParamValue> values;  // the caller's values afterwards
  };
  const ParamValue untouched{qint64(99)};
  // The failing counts each cross a chosen limit. A count of 3 for two values sent fits the room
  // of 3 but not the reply, and a count of 200 fits the room of 255, so only the reply's own
  // length can expose them. A count of 3 against two slots also crosses the caller's limit. In the
  // last case two values are asked for with one slot, and even that slot stays at 99: no value is
  // stored before the count is accepted.
  const Case cases[] = {
      {"as asked", [] {}, 2, 2, 0, {ParamValue{qint64(200)}, ParamValue{qint64(5)}}},
      {"fewer asked than room", [] {}, 1, 2, 0, {ParamValue{qint64(200)}, untouched}},
      {"the first parameter the reply names types the value",
       [&] { store->injectFault({kivsim::PointFaultKind::WrongParameter}); }, 1, 1, 0, {ParamValue{qint64(-56)}}},
      {"one more than the reply holds", [&] { store->injectFault({kivsim::PointFaultKind::WrongCount}); }, 2, 3,
       rt::kSubscriptOutOfRange, {untouched, untouched, untouched}},
      {"a count far past the frame", [&] { kivsim::overstatePointReadCounts(*device, 200); }, 2, 255,
       rt::kSubscriptOutOfRange, std::vector<ParamValue>(255, untouched)},
      {"a count past the caller's values", [&] { kivsim::overstatePointReadCounts(*device, 3); }, 1, 2,
       rt::kSubscriptOutOfRange, {untouched, untouched}},
      {"more values than room", [] {}, 2, 1, rt::kSubscriptOutOfRange, {untouched}},
  };
  for (const Case& c : cases) {
    messages->clear();
    c.spoil();
    std::vector<ParamValue> v(c.room, untouched);
    // The whole outcome is kept, not just its code, because a failed read must also carry its kind
    // and its sentence.
    const rt::Outcome read = requests->GetValues(90, 0, c.asked, 0, v);
    EXPECT_EQ(read.code(), c.result) << c.name;
    EXPECT_EQ(v, c.values) << c.name;
    EXPECT_TRUE(messages->texts().isEmpty()) << c.name << ": the read shows nothing";
    if (c.result != 0) {
      // A reply that does not hold what it counts is the device's, in words.
      ASSERT_NE(read.failure(), nullptr) << c.name;
      // The code alone is a plain subscript error; the kind is what marks it as a bad reply. Its
      // sentence is worded without "Error", unlike that of a refused request, which begins with
      // the place and the error number.
      EXPECT_EQ(read.failure()->kind, rt::FailureKind::BadReply) << c.name;
      EXPECT_FALSE(read.failure()->sentence.contains(QStringLiteral("Error"))) << read.failure()->sentence.toStdString();
    }
  }
}

// A request that cannot be built as asked is refused whole, with its
// message: nothing goes to the device, no zeros in place of a value.
TEST_F(FirmwareRequestsTest, ARequestThatCannotBeBuiltIsRefusedWhole) {
  connect(QStringLiteral("960"));
  struct Case {
    const char* name;
    std::function<rt::Outcome()> send;
    qint16 result;
    const char* place;
  };
  // The numbers lie just outside what each width takes: 256 and -1 for a byte, 65536 and -32769
  // for 16 bits, 4294967296 for 32. In the first case the leading 1 would fit, yet it is not sent
  // either. Header fields are held to a byte too: cut down, point type 290 would address 34 and
  // parameter 256 would address 0. A block of 241 bytes would still fit the count byte (245), so
  // the limit of 240 is a rule of its own.
  const Case cases[] = {
      {"a byte above 255", [&] { return requests->SetValues(90, 0, 2, 0, {ParamValue{qint64(1)}, ParamValue{qint64(256)}}); },
       rt::kOverflow, "SetValues"},
      {"a negative byte", [&] { return requests->SetValues(90, 0, 1, 4, {ParamValue{qint64(-1)}}); }, rt::kOverflow,
       "SetValues"},
      {"65536 in 16 bits", [&] { return requests->SetValues(90, 0, 1, 6, {ParamValue{qint64(65536)}}); }, rt::kOverflow,
       "SetValues"},
      {"-32769 in 16 bits", [&] { return requests->SetValues(90, 0, 1, 2, {ParamValue{qint64(-32769)}}); }, rt::kOverflow,
       "SetValues"},
      {"2^32 in 32 bits", [&] { return requests->SetValues(90, 0, 1, 3, {ParamValue{qint64(4294967296LL)}}); },
       rt::kOverflow, "SetValues"},
      {"a single that is no number", [&] { return requests->SetValues(90, 0, 1, 5, {ParamValue{std::nanf("")}}); },
       rt::kOverflow, "SetValues"},
      {"a parameter without a type", [&] { return requests->SetValues(90, 0, 1, 7, {ParamValue{qint64(0)}}); },
       rt::kInvalidArgument, "SetValues"},
      {"fewer values than parameters", [&] { return requests->SetValues(90, 0, 2, 0, {ParamValue{qint64(0)}}); },
       rt::kSubscriptOutOfRange, "SetValues"},
      {"a point type beyond a byte", [&] { return requests->SetValues(290, 0, 0, 0, {}); }, rt::kOverflow,
       "SetValues"},
      {"a read of a parameter beyond a byte", [&] {
         std::vector<ParamValue> v(1);
         return requests->GetValues(90, 0, 1, 256, v);
       },
       rt::kOverflow, "GetValues"},
      {"a block of 241 bytes", [&] { return requests->SendImageBlock(0, QByteArray(241, 'x')); }, rt::kOverflow,
       "SendImageBlock"},
  };
  // Both logs are cleared per case, so the zero request count and the empty message list speak for
  // this request alone.
  for (const Case& c : cases) {
    sim->clearRequests();
    messages->clear();
    const rt::Outcome sent = c.send();
    EXPECT_EQ(sent.code(), c.result) << c.name;
    EXPECT_EQ(sim->requestCount(), 0) << c.name;
    EXPECT_TRUE(messages->texts().isEmpty()) << c.name << ": the request shows nothing";
    ASSERT_NE(sent.failure(), nullptr) << c.name;
    // Only the start of the sentence is compared: the place names the method that refused, and the
    // number is the outcome's own code. What follows the number is left open.
    const QString head =
        QStringLiteral("frmUpdateFirmware_960:%1 Error %2").arg(QLatin1String(c.place)).arg(c.result);
    EXPECT_TRUE(sent.failure()->sentence.startsWith(head)) << c.name << ": " << sent.failure()->sentence.toStdString();
  }
}

// A failed exchange is the caller's to word: its result comes back, no
// message of the requests' own, and a read leaves the values untouched.
TEST_F(FirmwareRequestsTest, AFailedExchangeGivesItsResult) {
  connect(QStringLiteral("960"));
  // Without retries one injected fault decides the exchange; a retry could get a good reply and
  // turn the expected failure into a success.
  gComm().NumRetries(0);
  const ParamValue untouched{qint64(99)};
  // The fault is injected anew before each of the three calls, so that each meets it. Only a
  // nonzero result is required, since the code may differ between a silence, a short reply and an
  // error reply.
  for (const kivsim::Fault& fault : {kivsim::Fault{kivsim::FaultKind::NoReply}, kivsim::Fault{kivsim::FaultKind::ShortReply},
                                     kivsim::Fault{kivsim::FaultKind::ErrorReply, 3}}) {
    sim->injectFault(fault);
    EXPECT_NE(requests->SetValues(90, 0, 1, 0, {ParamValue{qint64(1)}}), 0);
    std::vector<ParamValue> v(1, untouched);
    sim->injectFault(fault);
    EXPECT_NE(requests->GetValues(90, 0, 1, 0, v), 0);
    EXPECT_EQ(v, std::vector<ParamValue>{untouched});
    sim->injectFault(fault);
    EXPECT_NE(requests->SendImageBlock(0, QByteArray(16, 'x')), 0);
  }
  // Messages from other layers are allowed here; only those carrying the requests' own prefix
  // would mean that the failure had been worded twice.
  for (const QString& m : messages->texts()) EXPECT_FALSE(m.startsWith(QStringLiteral("frmUpdateFirmware_960"))) << m.toStdString();
}

TEST_F(FirmwareRequestsTest, FlashBlocksAreKeptByTheirAddress) {
  connect(QStringLiteral("960-as-pv4400"));
  // The flash writes are installed on the device that connect() started, so this has to come after
  // it. The shared blocks object is then read to see what arrived.
  const std::shared_ptr<kivsim::FlashBlocks> flash = kivsim::installFlashWrites(*device);
  const QByteArray first(240, 'a');
  const QByteArray last = QByteArrayLiteral("tail");
  ASSERT_EQ(requests->SendImageBlock(0x00400000, first), 0);
  // The caller advances the address by the size of the block before, here to 0x004000F0. The last
  // block has four bytes and must be kept at that length, without padding to 240.
  ASSERT_EQ(requests->SendImageBlock(0x00400000 + 240, last), 0);
  const std::map<quint32, QByteArray> expected{{0x00400000u, first}, {0x00400000u + 240, last}};
  EXPECT_EQ(flash->blocks, expected);
}

// A configuration file takes no requests: each fails with its message.
TEST_F(FirmwareRequestsTest, AConfigurationFileTakesNoRequests) {
  cfgtest::OpenedFile opened =
      cfgtest::openFileView(cfgtest::flagshipFile(6).write(path(QStringLiteral("device.960"))), true);
  ASSERT_EQ(opened.result, 0);
  FirmwareRequests onFile(opened.view);
  std::vector<ParamValue> v(1);
  // The three calls run while the array is initialised, so the check for an empty message list
  // after it covers all of them.
  const struct {
    const char* place;
    rt::Outcome result;
  } results[] = {{"SetValues", onFile.SetValues(90, 0, 1, 0, {ParamValue{qint64(1)}})},
                 {"GetValues", onFile.GetValues(90, 0, 1, 0, v)},
                 {"SendImageBlock", onFile.SendImageBlock(0, QByteArray(16, 'x'))}};
  EXPECT_TRUE(messages->texts().isEmpty());
  for (const auto& r : results) {
    EXPECT_EQ(r.result.code(), rt::kObjectDoesNotSupport) << r.place;
    ASSERT_NE(r.result.failure(), nullptr) << r.place;
    EXPECT_TRUE(r.result.failure()->sentence.startsWith(
        QStringLiteral("frmUpdateFirmware_960:%1 Error 438").arg(QLatin1String(r.place))))
        << r.result.failure()->sentence.toStdString();
  }
  releaseView(opened.view);
}

// Each entry of the update's table is the type the dictionary gives the
// parameter, on every device of the flagship series.
TEST_F(FirmwareRequestsTest, TheParameterTypesAreTheDictionarys) {
  // Each round connects afresh and detaches at its end, so the next persona starts without the
  // previous one's view.
  for (const char* persona : {"960", "960-as-pv4400", "960l"}) {
    connect(QLatin1String(persona));
    // A key is two numbers joined by a dot: "90.2" splits into 90 and 2, handed to the dictionary
    // in that order. A key the dictionary does not know fails the test.
    for (const auto& [key, code] : requests->mParamTypes()) {
      const QStringList parts = key.split(QLatin1Char('.'));
      QString typeName;
      qint16 length = 0;
      ASSERT_TRUE(DbSupport::GetParameterDataDef(view->ConfigData(), static_cast<qint16>(parts[0].toInt()),
                                                 static_cast<qint16>(parts[1].toInt()), typeName, length))
          << persona << " " << key.toStdString();
      // The code follows from the type name and the length together, so both have to be filled by
      // the lookup before they are compared.
      EXPECT_EQ(FormFuncs::GetDataTypeCode(typeName, length), code) << persona << " " << key.toStdString();
    }
    detachOnlineView();
  }
}

// Control characters count as blanks: a NUL between words becomes a space, while at the ends it is
// trimmed with the spaces, so text of control characters alone ends up empty. The no-break space
// U+00A0 is kept at the start, which QString's own trimmed() would remove.
TEST(CleanHeaderText, BlanksAndControlCharacters) {
  const struct {
    QString text, cleaned;
  } rows[] = {
      {QStringLiteral("  V1.2") + QChar(0) + QChar(0), QStringLiteral("V1.2")},
      {QString(QChar(1)) + QChar(9) + QChar(31) + QChar(0), QString()},
      {QStringLiteral("W68001X") + QChar(0) + QStringLiteral("Ver 3.30  "), QStringLiteral("W68001X Ver 3.30")},
      {QStringLiteral("\u00a0CPU\u00e9 "), QStringLiteral("\u00a0CPU\u00e9")},
      {QString(), QString()},
  };
  for (const auto& r : rows) EXPECT_EQ(firmware::CleanHeaderText(r.text), r.cleaned) << r.text.toStdString();
}

}  // namespace
