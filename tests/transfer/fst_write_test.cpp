// Writing FSTs into a simulated device: the opcode 80 road's chunks of 235
// bytes and text fields by family; the older controllers' memory area (the
// move, the code placed after the FST's start or at the end for FST 4, the
// memory's limit, chunks of 200 bytes, the pointers last).
#include "device/kiv_fst_support.h"
#include "save_fixture.h"

using namespace savetest;

namespace {

QByteArray code(int size) {
  QByteArray b(size, '\0');
  for (int i = 0; i < size; ++i) b[i] = static_cast<char>(i * 7 + 1);
  return b;
}

// The data bytes of every request of `opcode`, in order.
QList<QByteArray> requestData(const kivsim::Simulator& sim, int opcode) {
  QList<QByteArray> out;
  for (const QByteArray& r : sim.requests())
    if (static_cast<std::uint8_t>(r[4]) == opcode) out << r.mid(6, static_cast<std::uint8_t>(r[5]));
  return out;
}

int le16(const QByteArray& b, int at) {
  return static_cast<std::uint8_t>(b[at]) | (static_cast<std::uint8_t>(b[at + 1]) << 8);
}

}  // namespace

// The code goes in chunks of 235 bytes, each with its offset (low byte
// first and a count on the flagship series, high byte first on the others);
// the texts in fields of 10 (flagship) or 8 characters and 40.
TEST_F(SaveTest, FstCodeAndTextsGoByTheOpcode80Road) {
  struct Case {
    const char* persona;
    int size;
    QList<int> chunks;  // code bytes of each request
    int versionWidth;
  };
  for (const Case& c : {Case{"960", 470, {235, 235}, 10}, Case{"960", 471, {235, 235, 1}, 10},
                        Case{"237", 471, {235, 235, 1}, 8}}) {
    SCOPED_TRACE(std::string(c.persona) + " " + std::to_string(c.size));
    startDevice(QString::fromLatin1(c.persona));
    fillAndIdentify();
    const bool flagship = device->isFlagship();
    ASSERT_TRUE(KivFstSupport::WriteFstToKiv_(*view, 2, code(c.size)));
    ASSERT_TRUE(KivFstSupport::WriteFstInfo_(*view, 2, QStringLiteral("V1.23456789AB"), QString(50, QLatin1Char('d'))));
    const QList<QByteArray> writes = requestData(*sim, 80);
    ASSERT_EQ(writes.size(), c.chunks.size() + 1);
    int offset = 0;
    for (int i = 0; i < c.chunks.size(); ++i) {
      const QByteArray& w = writes[i];
      const int head = flagship ? 6 : 5;
      EXPECT_EQ(w.left(3), QByteArray("\x01\x01\x02", 3)) << i;
      EXPECT_EQ(flagship ? le16(w, 3) : (static_cast<std::uint8_t>(w[3]) << 8 | static_cast<std::uint8_t>(w[4])), offset) << i;
      if (flagship) {
        EXPECT_EQ(static_cast<std::uint8_t>(w[5]), c.chunks[i]) << i;
      }
      EXPECT_EQ(w.mid(head), code(c.size).mid(offset, c.chunks[i])) << i;
      offset += c.chunks[i];
    }
    const QByteArray texts = writes.last();
    EXPECT_EQ(texts.size(), 3 + c.versionWidth + 40);
    EXPECT_EQ(texts.mid(3, c.versionWidth), QByteArray("V1.23456789AB").left(c.versionWidth));
    EXPECT_EQ(texts.mid(3 + c.versionWidth), QByteArray(40, 'd'));
    EXPECT_EQ(fsts.fsts().at(2).code, code(c.size));
    endSession();
  }
}

// An older controller's FST memory, kept by the test: the move answers 0
// and 4 at once; the FST memory writes land in it.
class OlderFstWrite : public SaveTest {
 public:
  void SetUp() override {
    SaveTest::SetUp();
    startDevice(QStringLiteral("452"));
    fillAndIdentify();
    memory = QByteArray(254 + 8000, '\0');
    device->setHandler(163, [this](const QByteArray& data) -> QByteArray {
      const int at = static_cast<std::uint8_t>(data[0]) | (static_cast<std::uint8_t>(data[1]) << 8);
      return memory.mid(at, static_cast<std::uint8_t>(data[2]));
    });
    device->setHandler(
        164,
        [this](const QByteArray& data) -> QByteArray {
          const int at = static_cast<std::uint8_t>(data[0]) | (static_cast<std::uint8_t>(data[1]) << 8);
          memory.replace(at, data.size() - 2, data.mid(2));
          if (at == 228 && data[2] == 1) memory.replace(228, 2, QByteArray("\x00\x04", 2));
          return QByteArray();
        },
        kivsim::Access::Write);
    device->setHandler(162, [](const QByteArray&) { return QByteArray(); }, kivsim::Access::Write);
  }
  // FST n's end and start pointers.
  void pointers(int n, int start, int end) {
    memory[212 + 2 * (n - 1)] = static_cast<char>(end & 0xFF);
    memory[213 + 2 * (n - 1)] = static_cast<char>(end >> 8);
    memory[220 + 2 * (n - 1)] = static_cast<char>(start & 0xFF);
    memory[221 + 2 * (n - 1)] = static_cast<char>(start >> 8);
  }
  QByteArray memory;
};

TEST_F(OlderFstWrite, CodeIsPlacedByItsPointersWithinTheMemory) {
  struct Case {
    const char* what;
    int fst, length;
    int otherLength;  // FST 1's code (FST 2 when FST 1 is written), from offset 0
    int start, end;   // the FST's pointers afterwards; -1: nothing written after the move
  };
  const std::vector<Case> cases = {
      {"FST 4 at the end", 4, 120, 640, 7879, 7999},
      {"FST 2 after its start", 2, 120, 640, 640, 759},
      {"401 bytes", 2, 401, 640, 640, 1040},
      {"the memory full", 2, 8000 - 640, 640, 640, 7999},
      {"one byte past it", 2, 8000 - 640 + 1, 640, -1, -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    memory.fill('\0');
    // FST 1 holds its code from 0; the others are empty where they start (FST 4 at the end).
    pointers(1, 0, c.otherLength - 1);
    pointers(2, c.otherLength, c.otherLength - 1);
    pointers(3, c.otherLength, c.otherLength - 1);
    pointers(4, 8000, 7999);
    sim->clearRequests();
    messages->clear();
    const bool ok = KivFstSupport::WriteFstToKiv_(*view, static_cast<qint16>(c.fst), code(c.length));
    EXPECT_EQ(ok, c.start >= 0) << messages->texts().join(QLatin1Char('|')).toStdString();
    const QList<QByteArray> writes = requestData(*sim, 164);
    ASSERT_FALSE(writes.isEmpty());
    EXPECT_EQ(le16(writes.first(), 0), 228) << "the move first";
    if (c.start < 0) {
      EXPECT_EQ(writes.size(), 1) << "nothing after the move";
      EXPECT_EQ(messages->texts(), QStringList{QStringLiteral("Not enough FST memory available.")});
      continue;
    }
    EXPECT_EQ(le16(memory, 212 + 2 * (c.fst - 1)), c.end);
    EXPECT_EQ(le16(memory, 220 + 2 * (c.fst - 1)), c.start);
    EXPECT_EQ(memory.mid(254 + c.start, c.length), code(c.length));
    // Chunks of 200 bytes, the last one the rest (401 bytes: 200, 200, 1).
    QList<int> chunks, wanted;
    for (int i = 1; i + 1 < writes.size(); ++i) chunks << static_cast<int>(writes[i].size()) - 2;
    for (int left = c.length; left > 0; left -= 200) wanted << std::min(left, 200);
    EXPECT_EQ(chunks, wanted);
    EXPECT_EQ(le16(writes.last(), 0), 212) << "the pointers last";
    EXPECT_EQ(requestData(*sim, 162).size(), 1) << "the size once";
  }
}

// What cannot be written is refused before any request: code beyond the
// older controllers' area, an FST number they do not have, code whose
// offsets pass 16 bits signed, and a move the device never finishes.
TEST_F(OlderFstWrite, WritesThatCannotSucceedSendNothingAfterWhatTheyKnow) {
  pointers(1, 0, -1);
  pointers(2, 0, -1);
  pointers(3, 0, -1);
  pointers(4, 8000, 7999);
  struct Case {
    const char* what;
    int fst, length;
    int requests;  // requests sent
    const char* message;
  };
  const Case cases[] = {
      {"8001 bytes", 1, 8001, 0, "Not enough FST memory available."},
      {"FST 5", 5, 10, 0, nullptr},
      {"FST 0", 0, 10, 0, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    sim->clearRequests();
    messages->clear();
    EXPECT_FALSE(KivFstSupport::WriteFstToKiv_(*view, static_cast<qint16>(c.fst), code(c.length)));
    EXPECT_EQ(requestData(*sim, 164).size() + requestData(*sim, 163).size() + requestData(*sim, 162).size(),
              c.requests);
    if (c.message) {
      EXPECT_EQ(messages->texts(), QStringList{QString::fromLatin1(c.message)});
    }
  }
}

TEST_F(OlderFstWrite, AMoveNeverDoneEndsAfterTwentySecondsOfPolls) {
  pointers(4, 8000, 7999);
  device->setHandler(
      164,
      [this](const QByteArray& data) -> QByteArray {
        const int at = static_cast<std::uint8_t>(data[0]) | (static_cast<std::uint8_t>(data[1]) << 8);
        memory.replace(at, data.size() - 2, data.mid(2));
        return QByteArray();
      },
      kivsim::Access::Write);
  EXPECT_FALSE(KivFstSupport::WriteFstToKiv_(*view, 1, code(10)));
  EXPECT_EQ(messages->texts(), QStringList{QStringLiteral("Move FST memory FAILED.")});
  const int polls = static_cast<int>(requestData(*sim, 163).size());
  EXPECT_GE(polls, 19);
  EXPECT_LE(polls, 22);
  EXPECT_EQ(requestData(*sim, 164).size(), 1) << "nothing after the move";
}

TEST_F(SaveTest, CodeBeyond32767BytesIsRefusedBeforeAnyRequest) {
  startDevice(QStringLiteral("960"));
  fillAndIdentify();
  sim->clearRequests();
  EXPECT_FALSE(KivFstSupport::WriteFstToKiv_(*view, 1, code(32768)));
  EXPECT_TRUE(requestData(*sim, 80).isEmpty());
}
