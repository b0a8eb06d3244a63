// Reading FSTs from a simulated device of the flagship series and of the
// general group: the requests of each road, code read in chunks of 240
// bytes, a device that answers short, and reads that fail.
#include "device/fst_version_support.h"
#include "device/kiv_fst_support.h"
#include "save_fixture.h"

using namespace savetest;

namespace {

// The data bytes of every opcode 80 request, in order.
QList<QByteArray> fstRequests(const kivsim::Simulator& sim) {
  QList<QByteArray> out;
  for (const QByteArray& r : sim.requests())
    if (static_cast<std::uint8_t>(r[4]) == 80) out << r.mid(6, static_cast<std::uint8_t>(r[5]));
  return out;
}

QByteArray bytes(std::initializer_list<int> values) {
  QByteArray out;
  for (int v : values) out.append(static_cast<char>(v));
  return out;
}

QByteArray code(int size) {
  QByteArray b(size, '\0');
  for (int i = 0; i < size; ++i) b[i] = static_cast<char>(i * 7 + 1);
  return b;
}

struct CodeCase {
  const char* persona;
  int size;
  int replyLimit;              // bytes a code reply carries at most
  QList<QByteArray> requests;  // opcode 80 data of the code reads
};

class FstRead : public SaveTest, public ::testing::WithParamInterface<CodeCase> {};

TEST_P(FstRead, CodeArrivesWholeInChunks) {
  const CodeCase& c = GetParam();
  startDevice(QString::fromLatin1(c.persona));
  fsts.setFst(2, {"V2.00", "Second", code(c.size)});
  fsts.setCodeReplyLimit(c.replyLimit);
  fillAndIdentify();

  qint32 size = -1;
  EXPECT_EQ(KivFstSupport::ReadFstCodeSize(*view, 2, size), 0);
  EXPECT_EQ(size, c.size);
  QString version, description;
  EXPECT_EQ(KivFstSupport::ReadFstVersionInfo(*view, 2, version, description), 0);
  EXPECT_EQ(version, QStringLiteral("V2.00"));
  EXPECT_EQ(description, QStringLiteral("Second"));
  sim->clearRequests();
  QByteArray read(size, '\0');
  EXPECT_EQ(KivFstSupport::ReadFstCode(*view, 2, size, read), 0);
  EXPECT_EQ(read, code(c.size));
  EXPECT_EQ(fstRequests(*sim), c.requests);
  EXPECT_TRUE(messages->texts().isEmpty());
}

INSTANTIATE_TEST_SUITE_P(
    Roads, FstRead,
    ::testing::Values(
        // Flagship: offsets low byte first.
        CodeCase{"960", 480, 240, {bytes({0, 1, 2, 0, 0, 240}), bytes({0, 1, 2, 240, 0, 240})}},
        CodeCase{
            "960", 481, 240, {bytes({0, 1, 2, 0, 0, 240}), bytes({0, 1, 2, 240, 0, 240}), bytes({0, 1, 2, 224, 1, 1})}},
        // General group: offsets high byte first.
        CodeCase{
            "237", 481, 240, {bytes({0, 1, 2, 0, 0, 240}), bytes({0, 1, 2, 0, 240, 240}), bytes({0, 1, 2, 1, 224, 1})}},
        // A device that answers short is asked for the rest.
        CodeCase{"960", 300, 200, {bytes({0, 1, 2, 0, 0, 240}), bytes({0, 1, 2, 200, 0, 100})}},
        CodeCase{"237", 300, 200, {bytes({0, 1, 2, 0, 0, 240}), bytes({0, 1, 2, 0, 200, 100})}}),
    [](const ::testing::TestParamInfo<CodeCase>& info) {
      return std::string(info.param.persona) + "_" + std::to_string(info.param.size) + "_by_" +
             std::to_string(info.param.replyLimit);
    });

TEST_F(SaveTest, FstTextsOfEachRoadAndReadsThatFail) {
  startDevice(QStringLiteral("960"));
  fsts.setFst(1, {"ABCDEFGHIJKL", "A description longer than the forty characters kept", code(10)});
  fillAndIdentify();
  EXPECT_EQ(KivFstSupport::FstPointType(6), 96);
  EXPECT_EQ(KivFstSupport::FstPointType(15), 96);
  EXPECT_EQ(KivFstSupport::FstPointType(10), 16);
  EXPECT_EQ(KivFstSupport::FstPointType(99), 16);

  QString version, description;
  EXPECT_EQ(KivFstSupport::ReadFstVersionInfo(*view, 1, version, description), 0);
  EXPECT_EQ(version, QStringLiteral("ABCDEFGHIJ")) << "ten characters on the flagship series";
  EXPECT_EQ(description, QStringLiteral("A description longer than the forty char"));
  EXPECT_EQ(fstRequests(*sim).last(), bytes({0, 0, 3}));
  // The device object answers the same through the FST support once the program installed it.
  setFstVersionReader(std::make_shared<KivFstSupport::FstVersionInfoReader>());
  version = description = QString();
  EXPECT_EQ(kiv->as<FstVersionSource>()->GetFstVersionInfo(view.get(), 1, version, description), 0);
  EXPECT_EQ(version, QStringLiteral("ABCDEFGHIJ"));
  setFstVersionReader(nullptr);

  // A refused code read gives the exchange's result and leaves the texts of a failed read empty.
  fsts.refuseCodeOf(1);
  QByteArray read(10, '\0');
  EXPECT_NE(KivFstSupport::ReadFstCode(*view, 1, 10, read), 0);
  // An array too small for the size asked for is refused before any request.
  sim->clearRequests();
  QByteArray small(5, '\0');
  EXPECT_EQ(KivFstSupport::ReadFstCode(*view, 1, 10, small), KivFstSupport::kFstRunTimeFailure);
  EXPECT_TRUE(fstRequests(*sim).isEmpty());
  // A device that has no code where its size says there is some fails the read.
  fsts.refuseCodeOf(0);
  sim->clearRequests();
  QByteArray longer(20, '\0');
  messages->clear();
  const rt::Outcome cut = KivFstSupport::ReadFstCode(*view, 1, 20, longer);
  EXPECT_EQ(cut, KivFstSupport::kFstRunTimeFailure);
  EXPECT_EQ(fstRequests(*sim).size(), 2) << "the second chunk brought nothing";
  ASSERT_TRUE(cut.failure());
  EXPECT_EQ(cut.failure()->kind, rt::FailureKind::BadReply);
  EXPECT_EQ(cut.failure()->sentence, QStringLiteral("The FST code reply holds no code at offset 10."));
  EXPECT_TRUE(messages->texts().isEmpty()) << "the caller tells it";
  // No answer at all: the texts stay empty.
  sim->injectFault({kivsim::FaultKind::NoReply}, 10);
  version = description = QStringLiteral("old");
  EXPECT_NE(KivFstSupport::ReadFstVersionInfo(*view, 1, version, description), 0);
  EXPECT_TRUE(version.isEmpty() && description.isEmpty());
}

}  // namespace

namespace {

// An older controller's FST memory area: texts at 20 and 52, end and start
// pointers at 212 and 220, the code area from 254; read with opcode 163.
class OlderFstRead : public SaveTest {
 public:
  void SetUp() override {
    SaveTest::SetUp();
    startDevice(QStringLiteral("452"));
    fillAndIdentify();
    memory = QByteArray(254 + 8000, ' ');
    device->setHandler(163, [this](const QByteArray& data) -> QByteArray {
      if (data.size() != 3) throw kivsim::ErrorAnswer{4};
      const int at = static_cast<std::uint8_t>(data[0]) | (static_cast<std::uint8_t>(data[1]) << 8);
      return memory.mid(at, static_cast<std::uint8_t>(data[2]));
    });
  }
  void put(int at, const QByteArray& bytes) { memory.replace(at, bytes.size(), bytes); }
  void put16(int at, int value) {
    put(at, QByteArray{1, static_cast<char>(value & 0xFF)} + QByteArray{1, static_cast<char>(value >> 8)});
  }

  QByteArray memory;
};

TEST_F(OlderFstRead, TextsAndCodeComeFromTheMemoryArea) {
  // FST 3: version at 36, description at 132; its code at offsets 640 to 1040 (401 bytes).
  put(36, QByteArray("V3\x01\xC8", 4));
  put(132, QByteArray("Third FST"));
  put16(212 + 4, 1040);
  put16(220 + 4, 640);
  put(254 + 640, code(401));

  QString version, description;
  EXPECT_EQ(KivFstSupport::ReadFstVersionInfo(*view, 3, version, description), 0);
  EXPECT_EQ(version, QStringLiteral("V3")) << "control bytes and bytes above 127 become blanks";
  EXPECT_EQ(description, QStringLiteral("Third FST"));

  sim->clearRequests();
  QByteArray read(500, '\0');
  EXPECT_EQ(KivFstSupport::ReadFstCode(*view, 3, 500, read), 0);
  EXPECT_EQ(read.left(401), code(401)) << "no more than the FST holds";
  QList<QByteArray> reads;
  for (const QByteArray& r : sim->requests())
    if (static_cast<std::uint8_t>(r[4]) == 163) reads << r.mid(6, 3);
  EXPECT_EQ(reads, (QList<QByteArray>{bytes({212, 0, 16}), bytes({(254 + 640) & 0xFF, (254 + 640) >> 8, 240}),
                                      bytes({(254 + 880) & 0xFF, (254 + 880) >> 8, 161})}));

  // An FST whose pointers lie outside the code area is refused, as is an FST number beyond 4.
  put16(212, 9000);
  messages->clear();
  const rt::Outcome outside = KivFstSupport::ReadFstCode(*view, 1, 10, read);
  EXPECT_EQ(outside, KivFstSupport::kFstRunTimeFailure);
  ASSERT_TRUE(outside.failure());
  EXPECT_EQ(outside.failure()->kind, rt::FailureKind::BadReply);
  EXPECT_TRUE(outside.failure()->sentence.contains(QStringLiteral("outside the code area")));
  const rt::Outcome beyond = KivFstSupport::ReadFstVersionInfo(*view, 5, version, description);
  EXPECT_EQ(beyond, KivFstSupport::kFstRunTimeFailure);
  ASSERT_TRUE(beyond.failure());
  EXPECT_EQ(beyond.failure()->kind, rt::FailureKind::Program);
  EXPECT_TRUE(messages->texts().isEmpty()) << "the callers tell them";
}

}  // namespace
