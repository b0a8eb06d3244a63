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
                        Case{"960l", 470, {235, 235}, 10}, Case{"pv4400-download", 471, {235, 235, 1}, 10},
                        Case{"237", 471, {235, 235, 1}, 8}}) {
    SCOPED_TRACE(std::string(c.persona) + " " + std::to_string(c.size));
    fsts = kivsim::FstStore();
    startDevice(QString::fromLatin1(c.persona));
    fillAndIdentify();
    const bool flagship = device->isFlagship();
    ASSERT_TRUE(KivFstSupport::WriteFstToKiv_(*view, 2, code(c.size)).ok());
    ASSERT_TRUE(KivFstSupport::WriteFstInfo_(*view, 2, QStringLiteral("V1.23456789AB"), QString(50, QLatin1Char('d'))).ok());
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
    const rt::Outcome written = KivFstSupport::WriteFstToKiv_(*view, static_cast<qint16>(c.fst), code(c.length));
    EXPECT_EQ(written.ok(), c.start >= 0) << messages->texts().join(QLatin1Char('|')).toStdString();
    EXPECT_TRUE(messages->texts().isEmpty()) << "the caller tells a failure";
    const QList<QByteArray> writes = requestData(*sim, 164);
    ASSERT_FALSE(writes.isEmpty());
    EXPECT_EQ(le16(writes.first(), 0), 228) << "the move first";
    if (c.start < 0) {
      EXPECT_EQ(writes.size(), 1) << "nothing after the move";
      ASSERT_TRUE(written.failure());
      EXPECT_EQ(written.failure()->sentence, QStringLiteral("Not enough FST memory available."));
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
    const rt::Outcome written = KivFstSupport::WriteFstToKiv_(*view, static_cast<qint16>(c.fst), code(c.length));
    EXPECT_FALSE(written.ok());
    EXPECT_EQ(requestData(*sim, 164).size() + requestData(*sim, 163).size() + requestData(*sim, 162).size(),
              c.requests);
    ASSERT_TRUE(written.failure());
    if (c.message) {
      EXPECT_EQ(written.failure()->sentence, QString::fromLatin1(c.message));
    }
    EXPECT_TRUE(messages->texts().isEmpty()) << "the caller tells it";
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
  const rt::Outcome written = KivFstSupport::WriteFstToKiv_(*view, 1, code(10));
  EXPECT_FALSE(written.ok());
  ASSERT_TRUE(written.failure());
  EXPECT_EQ(written.failure()->sentence, QStringLiteral("Move FST memory FAILED."));
  const int polls = static_cast<int>(requestData(*sim, 163).size());
  EXPECT_GE(polls, 19);
  EXPECT_LE(polls, 22);
  EXPECT_EQ(requestData(*sim, 164).size(), 1) << "nothing after the move";
}

TEST_F(SaveTest, CodeBeyond32767BytesIsRefusedBeforeAnyRequest) {
  startDevice(QStringLiteral("960"));
  fillAndIdentify();
  sim->clearRequests();
  EXPECT_FALSE(KivFstSupport::WriteFstToKiv_(*view, 1, code(32768)).ok());
  EXPECT_TRUE(requestData(*sim, 80).isEmpty());
}

namespace {

QByteArray bytesOf(std::initializer_list<int> values) {
  QByteArray out;
  for (int v : values) out.append(static_cast<char>(v & 0xFF));
  return out;
}

}  // namespace

// The general group's offsets go high byte first through FST_Put_I2; an
// index that leaves no room for both bytes writes nothing and says so.
TEST_F(SaveTest, FstPutI2StoresHighByteFirst) {
  struct Case {
    qint16 value;
    int index;
    QByteArray after;  // the four-byte buffer afterwards
    bool stored;
  };
  const Case cases[] = {
      {556, 0, bytesOf({2, 44, 0, 0}), true},
      {-1, 2, bytesOf({0, 0, 255, 255}), true},
      {2000, 1, bytesOf({0, 7, 208, 0}), true},
      {1, 3, bytesOf({0, 0, 0, 0}), false},
      {1, -1, bytesOf({0, 0, 0, 0}), false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.value);
    messages->clear();
    QByteArray buffer(4, '\0');
    EXPECT_EQ(KivFstSupport::FST_Put_I2(buffer, c.index, c.value), c.stored);
    EXPECT_EQ(buffer, c.after);
    EXPECT_TRUE(messages->texts().isEmpty());
  }
}

// The older controllers against the simulator's own FST memory: the move
// reported done only at a later status read, the other FSTs packed before
// the one written, its size, its code in chunks of 200 bytes and the
// pointers last; the code and texts read back as written.
TEST_F(SaveTest, OlderControllersTakeAnFstThroughTheirMemoryMove) {
  struct Case {
    const char* persona;
    int fst, length;
    int movePolls;     // status reads until the move is reported done
    int start, end;    // the FST's pointers afterwards
  };
  const Case cases[] = {
      {"452", 2, 401, 3, 100, 500},  // after FST 1's 100 bytes and the empty FST 3
      {"610", 1, 120, 1, 0, 119},    // FST 1 moved after the empty FSTs 2 and 3
      {"452", 4, 120, 2, 7879, 7999},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.persona) + " FST " + std::to_string(c.fst));
    startDevice(QString::fromLatin1(c.persona));
    fsts = kivsim::FstStore();
    fsts.setFst(1, {"OLD1", "First", code(100)});
    fillAndIdentify();
    fsts.setMoveDoneAfter(c.movePolls);
    fsts.clearWriteLog();
    sim->clearRequests();
    ASSERT_TRUE(KivFstSupport::WriteFstToKiv_(*view, static_cast<qint16>(c.fst), code(c.length)).ok())
        << messages->texts().join(QLatin1Char('|')).toStdString();
    ASSERT_TRUE(KivFstSupport::WriteFstInfo_(*view, static_cast<qint16>(c.fst), QStringLiteral("V2"),
                                             QString(45, QLatin1Char('x'))).ok());
    QStringList wanted{QStringLiteral("164 move FST %1").arg(c.fst), QStringLiteral("162 FST %1 size %2").arg(c.fst).arg(c.length)};
    for (int offset = 0; offset < c.length; offset += 200)
      wanted << QStringLiteral("164 at %1 count %2").arg(254 + c.start + offset).arg(std::min(200, c.length - offset));
    wanted << QStringLiteral("164 at 212 count 16") << QStringLiteral("164 at %1 count 8").arg(20 + 8 * (c.fst - 1))
           << QStringLiteral("164 at %1 count 40").arg(52 + 40 * (c.fst - 1));
    EXPECT_EQ(fsts.writeLog(), wanted);
    // The command bytes were read until the move was done, once a second.
    int polls = 0;
    for (const QByteArray& d : requestData(*sim, 163)) polls += d == bytesOf({228, 0, 2}) ? 1 : 0;
    EXPECT_EQ(polls, c.movePolls);
    const QByteArray memory = fsts.olderMemory();
    EXPECT_EQ(le16(memory, 212 + 2 * (c.fst - 1)), c.end);
    EXPECT_EQ(le16(memory, 220 + 2 * (c.fst - 1)), c.start);
    // The texts: two characters and six blanks, a description cut at 40.
    const QList<QByteArray> textWrites = requestData(*sim, 164).mid(requestData(*sim, 164).size() - 2);
    EXPECT_EQ(textWrites[0].mid(2), QByteArray("V2      "));
    EXPECT_EQ(textWrites[1].mid(2), QByteArray(40, 'x'));

    qint32 size = 0;
    EXPECT_EQ(KivFstSupport::ReadFstCodeSize(*view, static_cast<qint16>(c.fst), size), 0);
    EXPECT_EQ(size, c.length);
    QByteArray read(size, '\0');
    EXPECT_EQ(KivFstSupport::ReadFstCode(*view, static_cast<qint16>(c.fst), size, read), 0);
    EXPECT_EQ(read, code(c.length));
    if (c.fst != 1) {
      QByteArray first(100, '\0');
      EXPECT_EQ(KivFstSupport::ReadFstCode(*view, 1, 100, first), 0);
      EXPECT_EQ(first, code(100)) << "the other FST survives the move";
    }
    QString version, description;
    EXPECT_EQ(KivFstSupport::ReadFstVersionInfo(*view, static_cast<qint16>(c.fst), version, description), 0);
    EXPECT_EQ(version, QStringLiteral("V2"));
    EXPECT_EQ(description, QString(40, QLatin1Char('x')));
    endSession();
  }
}

// A write the device refuses part-way: before the move nothing changed; a
// failure once the size or code is being written says the FST in the
// device is incomplete; nothing is sent after the failure. The opcode 80
// road stops without a message of its own (its callers report it).
TEST_F(SaveTest, AWriteRefusedPartWayStopsThereAndSaysSo) {
  struct Case {
    const char* persona;
    int okWrites;  // FST writes taken before the refused one
    QStringList log;
    const char* message;  // nullptr: none
  };
  const QString incomplete = QStringLiteral("\r\nFST 2 in the device is incomplete.");
  const std::vector<Case> cases = {
      {"452", 0, {}, "Write FST request move memory FAILED."},
      {"452", 1, {"164 move FST 2"}, "Write FST size FAILED."},
      {"452", 3, {"164 move FST 2", "162 FST 2 size 401", "164 at 354 count 200"}, "Write FST code FAILED."},
      {"452", 5,
       {"164 move FST 2", "162 FST 2 size 401", "164 at 354 count 200", "164 at 554 count 200", "164 at 754 count 1"},
       "Write FST start/end pointers FAILED."},
      {"960", 1, {"80 FST 2 code at 0 count 235"}, nullptr},
      {"237", 0, {}, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.persona) + " after " + std::to_string(c.okWrites));
    startDevice(QString::fromLatin1(c.persona));
    fsts = kivsim::FstStore();
    fsts.setFst(1, {"OLD1", "First", code(100)});
    fillAndIdentify();
    fsts.clearWriteLog();
    fsts.failWriteAfter(c.okWrites);
    messages->clear();
    const rt::Outcome written = KivFstSupport::WriteFstToKiv_(*view, 2, code(401));
    EXPECT_FALSE(written.ok());
    EXPECT_EQ(fsts.writeLog(), c.log);
    const QString said = c.message ? QString::fromLatin1(c.message) + (c.okWrites > 0 ? incomplete : QString()) : QString();
    EXPECT_EQ(written.failure() ? written.failure()->sentence : QString(), said);
    EXPECT_TRUE(messages->texts().isEmpty()) << "the caller tells it";
    endSession();
  }
}

// A move the simulated device never reports done ends after twenty seconds
// (the test clock runs them at once) with its message and writes nothing more.
TEST_F(SaveTest, AMoveTheDeviceNeverFinishesWritesNothingAfterIt) {
  startDevice(QStringLiteral("452"));
  fillAndIdentify();
  fsts.setMoveDoneAfter(kivsim::FstStore::kMoveNeverDone);
  fsts.clearWriteLog();
  const rt::Outcome written = KivFstSupport::WriteFstToKiv_(*view, 1, code(10));
  EXPECT_FALSE(written.ok());
  ASSERT_TRUE(written.failure());
  EXPECT_EQ(written.failure()->sentence, QStringLiteral("Move FST memory FAILED."));
  EXPECT_EQ(fsts.writeLog(), QStringList{QStringLiteral("164 move FST 1")});
}

// The size and texts on their own: the older controllers' opcode 162 and
// 164 requests byte for byte, sizes that cannot be stored refused before
// any request, an FST number the older controllers lack.
TEST_F(SaveTest, SizeAndTextWritesByRoad) {
  struct Case {
    const char* persona;
    int fst, size;
    bool written;
    QStringList log;
  };
  const std::vector<Case> cases = {
      {"452", 1, 556, true, {"162 FST 1 size 556"}},
      {"452", 1, 8000, true, {"162 FST 1 size 8000"}},
      {"452", 1, 8001, false, {}},
      {"452", 5, 10, false, {}},
      {"960", 3, 556, true, {"80 FST 3 size 556"}},
      {"960", 3, 32768, false, {}},
      {"237", 2, 300, true, {"FST 2 parameter 25 = 300"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.persona) + " " + std::to_string(c.size));
    startDevice(QString::fromLatin1(c.persona));
    fillAndIdentify();
    fsts.clearWriteLog();
    const rt::Outcome written = KivFstSupport::WriteFstSize_(*view, static_cast<qint16>(c.fst), c.size);
    EXPECT_EQ(written.ok(), c.written);
    EXPECT_EQ(fsts.writeLog(), c.log);
    if (QByteArray(c.persona) == "452" && c.written && c.size == 556) {
      EXPECT_EQ(requestData(*sim, 162).last(), bytesOf({16, 0, 25, 44, 2}));
    }
    if (!c.written) {
      ASSERT_TRUE(written.failure());
      EXPECT_EQ(written.failure()->kind, rt::FailureKind::Program) << "a run-time failure";
    }
    EXPECT_TRUE(messages->texts().isEmpty());
    messages->clear();
    endSession();
  }
  // An FST the older controllers do not have takes no texts either.
  startDevice(QStringLiteral("610"));
  fillAndIdentify();
  fsts.clearWriteLog();
  EXPECT_FALSE(KivFstSupport::WriteFstInfo_(*view, 5, QStringLiteral("V"), QStringLiteral("D")).ok());
  EXPECT_TRUE(fsts.writeLog().isEmpty());
}

// Code read from the older controllers' memory area in chunks of 240
// bytes: a short reply is followed by a request for the rest, one that
// brings nothing fails the read.
TEST_F(SaveTest, OlderCodeReadsAdvanceByWhatCame) {
  struct Case {
    int replyLimit;
    qint16 result;
    QList<int> counts;  // the counts asked for, in order
  };
  const Case cases[] = {
      {240, 0, {240, 160}},
      {150, 0, {240, 240, 100}},
      {0, KivFstSupport::kFstRunTimeFailure, {240}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.replyLimit);
    startDevice(QStringLiteral("452"));
    fsts = kivsim::FstStore();
    fsts.setFst(3, {"V3", "Third", code(400)});
    fillAndIdentify();
    fsts.setCodeReplyLimit(c.replyLimit);
    QByteArray read(400, '\0');
    sim->clearRequests();
    messages->clear();
    const rt::Outcome outcome = KivFstSupport::ReadFstCode(*view, 3, 400, read);
    EXPECT_EQ(outcome, c.result);
    QList<int> counts;
    for (const QByteArray& d : requestData(*sim, 163))
      if (le16(d, 0) >= 254) counts << static_cast<std::uint8_t>(d[2]);
    EXPECT_EQ(counts, c.counts);
    if (c.result == 0) {
      EXPECT_EQ(read, code(400));
    } else {
      ASSERT_TRUE(outcome.failure());
      EXPECT_EQ(outcome.failure()->kind, rt::FailureKind::BadReply);
      EXPECT_TRUE(messages->texts().isEmpty()) << "the caller tells it";
    }
    endSession();
  }
}
