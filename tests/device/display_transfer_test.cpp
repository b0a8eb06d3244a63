// User displays and the keypad display definition moved whole between the
// simulated device and the program: the pieces and offsets of each transfer,
// the progress bar of a display read, a failure part-way, replies whose
// lengths cannot be right (which must end the transfer, never loop), and the
// FST version question handed to the FST support.
#include "common/config_source_double.h"
#include "device_fixture.h"
#include "common/service_fakes.h"

#include "common/error_number.h"
#include "device/fst_version_support.h"
#include "sim_displays.h"
#include "sim_user_data.h"
#include "ui/controls.h"

#include <QProgressBar>
#include <QWidget>

using namespace devicetest;

namespace {

QByteArray pattern(int size, int seed = 0) {
  QByteArray out;
  for (int i = 0; i < size; ++i) out.append(static_cast<char>((i * 7 + seed) & 0xFF));
  return out;
}

quint32 le32(const QByteArray& data, int i) {
  quint32 v = 0;
  for (int b = 3; b >= 0; --b) v = (v << 8) | static_cast<std::uint8_t>(data[i + b]);
  return v;
}

class DisplayTransferTest : public DeviceTest {
 protected:
  void SetUp() override {
    DeviceTest::SetUp();
    userData = std::make_unique<kivsim::UserData>();
    kivsim::installUserDataHandlers(*device, *userData);
    kivsim::installDisplayHandlers(*device, keypad);
    progress = std::make_unique<ui::ProgressBar>(&host);
    label = std::make_unique<ui::Label>(&host);
    QObject::connect(progress->progressBar(), &QProgressBar::valueChanged, [this](int v) { progressValues << v; });
  }
  void TearDown() override {
    label.reset();
    progress.reset();
    DeviceTest::TearDown();
  }
  // The data bytes of request i.
  QByteArray requestData(int i) const {
    const QByteArray r = requests().at(i);
    return r.mid(frame::kPosData, static_cast<std::uint8_t>(r[frame::kPosDataLength]));
  }
  QStringList textsStartingWith(const QString& start) const {
    QStringList out;
    for (const QString& t : messages->texts())
      if (t.startsWith(start)) out << t;
    return out;
  }

  kivsim::KeypadDisplay keypad;
  QWidget host;
  std::unique_ptr<ui::ProgressBar> progress;
  std::unique_ptr<ui::Label> label;
  QList<int> progressValues;
};

// A display of 490 bytes in the largest pieces a reply frame carries (237
// bytes after the 11 bytes before them): offsets 0, 237 and 474.
TEST_F(DisplayTransferTest, DisplayReadInPiecesWithProgress) {
  const QByteArray display = pattern(490);
  userData->setDisplayHead(4, display);
  userData->setChunkSize(237);
  QByteArray image("old");
  ASSERT_TRUE(kiv->as<UserDisplaySource>()->ReadKivDisplay_960(4, image, progress.get(), label.get()).ok());
  EXPECT_EQ(image, display);
  ASSERT_EQ(requests().size(), 3);
  const quint32 offsets[] = {0, 237, 474};
  for (int i = 0; i < 3; ++i) {
    const QByteArray d = requestData(i);
    EXPECT_EQ(requests().at(i)[frame::kPosOpcode], char(100));
    EXPECT_EQ(d.size(), 6);
    EXPECT_EQ(d.left(2), bytes({6, 4}));
    EXPECT_EQ(le32(d, 2), offsets[i]) << i;
  }
  EXPECT_EQ(progress->Max(), 490);
  EXPECT_EQ(progressValues, (QList<int>{474, 490}));
  EXPECT_FALSE(progress->Visible());
  EXPECT_FALSE(label->Visible());
  EXPECT_TRUE(messages->messages.empty());
}

TEST_F(DisplayTransferTest, DisplayReadOfOnePieceAndWithoutProgressBar) {
  const QByteArray display = pattern(237, 3);
  userData->setDisplayHead(0, display);
  userData->setChunkSize(237);
  QByteArray image;
  ASSERT_TRUE(kiv->as<UserDisplaySource>()->ReadKivDisplay_960(0, image).ok());
  EXPECT_EQ(image, display);
  EXPECT_EQ(requests().size(), 1);

  // Through the view's Config, with the progress bar.
  image.clear();
  ASSERT_TRUE(view->as<UserDisplaySource>()->ReadKivDisplay_960(0, image, progress.get(), nullptr).ok());
  EXPECT_EQ(image, display);
  EXPECT_FALSE(progress->Visible());
  EXPECT_TRUE(progressValues.isEmpty()) << "a single piece sets no value";
}

TEST_F(DisplayTransferTest, DisplayReadFailingOnItsSecondPiece) {
  userData->setDisplayHead(4, pattern(490));
  userData->setChunkSize(237);
  int seen = 0;
  device->setHandler(100, [&](const QByteArray& data) {
    if (++seen == 2) throw kivsim::ErrorAnswer{4};
    return userData->answer100(data);
  });
  QByteArray image("old");
  EXPECT_FALSE(kiv->as<UserDisplaySource>()->ReadKivDisplay_960(4, image, progress.get(), label.get()).ok());
  EXPECT_EQ(requests().size(), 2);
  EXPECT_TRUE(progress->Visible());
  EXPECT_TRUE(label->Visible());
  EXPECT_EQ(progress->Max(), 490);
  EXPECT_EQ(image, QByteArray("old")) << "a failed read hands back nothing";
  EXPECT_TRUE(textsStartingWith(QStringLiteral("ReadKivDisplay_960 Error ")).isEmpty());
}

// Replies whose lengths cannot be right end the read after a bounded number
// of requests, with the failure in words.
TEST_F(DisplayTransferTest, DisplayRepliesWithImpossibleLengths) {
  struct Case {
    const char* name;
    quint32 total;
    int firstBytes;      // bytes in the first reply
    int firstAnnounced;  // the piece length its byte 16 announces
    int laterBytes;      // bytes in every later reply
    int requests;        // requests before the read gives up
  };
  const std::vector<Case> cases = {
      {"total of 0", 0, 0, 0, 0, 1},
      {"no bytes while more are due", 100, 0, 0, 0, 1},
      {"no bytes on the second piece", 300, 200, 200, 0, 2},
      {"piece past the total", 100, 120, 120, 0, 1},
      {"piece announced beyond the reply", 100, 20, 60, 0, 1},
      {"total beyond the limit", 0x7FFFFFFF, 200, 200, 200, 1},
  };
  for (const Case& c : cases) {
    sim->clearRequests();
    messages->clear();
    int seen = 0;
    device->setHandler(100, [&](const QByteArray& data) {
      const bool first = ++seen == 1;
      QByteArray out = data.left(2);
      for (int b = 0; b < 4; ++b) out.append(static_cast<char>((c.total >> (8 * b)) & 0xFF));
      out.append(data.mid(2, 4));
      out.append(static_cast<char>(first ? c.firstAnnounced : c.laterBytes));
      out.append(QByteArray(first ? c.firstBytes : c.laterBytes, 'x'));
      return out;
    });
    QByteArray image("old");
    const rt::Outcome read = kiv->as<UserDisplaySource>()->ReadKivDisplay_960(1, image, progress.get(), nullptr);
    EXPECT_FALSE(read.ok()) << c.name;
    EXPECT_EQ(requests().size(), c.requests) << c.name;
    EXPECT_EQ(image, QByteArray("old")) << c.name;
    // The reply that cannot be a display is said in the failure, for the window to tell.
    ASSERT_NE(read.failure(), nullptr) << c.name;
    EXPECT_EQ(read.failure()->kind, rt::FailureKind::BadReply) << c.name;
    EXPECT_FALSE(read.failure()->sentence.contains(QLatin1String("Error"))) << c.name;
    EXPECT_TRUE(messages->messages.empty()) << c.name;
  }
}

// A keypad definition of 490 bytes read in pieces of 240, 240 and 10 (data
// lengths 248, 248 and 18).
TEST_F(DisplayTransferTest, KeypadReadInPieces) {
  const QByteArray definition = pattern(490, 5);
  keypad.setDefinition(definition);
  QByteArray image("old");
  ASSERT_TRUE(kiv->as<UserDisplaySource>()->ReadKivKeypadDisplay_960(image));
  EXPECT_EQ(image, definition);
  ASSERT_EQ(requests().size(), 3);
  const quint32 offsets[] = {0, 240, 480};
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(requests().at(i)[frame::kPosOpcode], char(201));
    const QByteArray d = requestData(i);
    ASSERT_EQ(d.size(), 5);
    EXPECT_EQ(d[0], char(3));
    EXPECT_EQ(le32(d, 1), offsets[i]) << i;
  }
  EXPECT_TRUE(messages->messages.empty());
}

TEST_F(DisplayTransferTest, KeypadRepliesWithImpossibleLengths) {
  struct Case {
    const char* name;
    std::function<void(kivsim::KeypadDisplay&)> arrange;
    int requests;
  };
  const std::vector<Case> cases = {
      {"data length 8 carries no bytes", [](kivsim::KeypadDisplay& k) { k.sendEmptyPieces(true); }, 1},
      {"total of 0", [](kivsim::KeypadDisplay& k) { k.reportTotal(0); }, 1},
      {"total above what the device sends", [](kivsim::KeypadDisplay& k) { k.reportTotal(600); }, 4},
  };
  for (const Case& c : cases) {
    sim->clearRequests();
    messages->clear();
    kivsim::KeypadDisplay fresh;
    keypad = fresh;
    keypad.setDefinition(pattern(490));
    c.arrange(keypad);
    QByteArray image("old");
    EXPECT_FALSE(kiv->as<UserDisplaySource>()->ReadKivKeypadDisplay_960(image)) << c.name;
    EXPECT_EQ(requests().size(), c.requests) << c.name;
    EXPECT_EQ(image, QByteArray("old")) << c.name;
    // The reply that cannot be a definition is the failure the window tells; the read shows nothing.
    const rt::Failure* failure = kiv->as<UserDisplaySource>()->keypadFailure();
    ASSERT_NE(failure, nullptr) << c.name;
    EXPECT_EQ(failure->kind, rt::FailureKind::BadReply) << c.name;
    EXPECT_FALSE(failure->sentence.contains(QLatin1String("Error"))) << c.name;
    EXPECT_TRUE(messages->messages.empty()) << c.name;
  }
  // A read that worked forgets the last one's failure.
  kivsim::KeypadDisplay fresh;
  keypad = fresh;
  keypad.setDefinition(pattern(490));
  QByteArray image;
  ASSERT_TRUE(kiv->as<UserDisplaySource>()->ReadKivKeypadDisplay_960(image));
  EXPECT_EQ(kiv->as<UserDisplaySource>()->keypadFailure(), nullptr);
}

// A piece that runs past the total the first reply named is kept whole: the
// read ends there, as its offset has reached the total.
TEST_F(DisplayTransferTest, KeypadPieceRunningPastTheTotalIsKeptWhole) {
  const QByteArray definition = pattern(490, 3);
  keypad.setDefinition(definition);
  keypad.reportTotal(100);
  QByteArray image("old");
  ASSERT_TRUE(kiv->as<UserDisplaySource>()->ReadKivKeypadDisplay_960(image));
  EXPECT_EQ(requests().size(), 1);
  EXPECT_EQ(image, definition.left(kivsim::KeypadDisplay::kMaxPiece));
  EXPECT_TRUE(messages->messages.empty());
}

TEST_F(DisplayTransferTest, KeypadWriteInPieces) {
  struct Case {
    int size;
    QList<kivsim::KeypadDisplay::Piece> pieces;
    QList<int> dataLengths;
  };
  const std::vector<Case> cases = {
      {490, {{0, 234, 490}, {234, 234, 490}, {468, 22, 490}}, {247, 247, 35}},
      {234, {{0, 234, 234}}, {247}},
      {235, {{0, 234, 235}, {234, 1, 235}}, {247, 14}},
      {1, {{0, 1, 1}}, {14}},
  };
  for (const Case& c : cases) {
    sim->clearRequests();
    kivsim::KeypadDisplay fresh;
    keypad = fresh;
    const QByteArray definition = pattern(c.size, c.size);
    ASSERT_TRUE(kiv->as<UserDisplaySource>()->WriteKivKeypadDisplay_960(definition)) << c.size;
    EXPECT_EQ(keypad.writes(), c.pieces) << c.size;
    EXPECT_EQ(keypad.definition(), definition) << c.size;
    QList<int> lengths;
    for (const QByteArray& r : requests()) lengths << static_cast<std::uint8_t>(r[frame::kPosDataLength]);
    EXPECT_EQ(lengths, c.dataLengths) << c.size;
    EXPECT_EQ(requests().at(0).size(), c.dataLengths[0] + 8) << c.size;
  }
  EXPECT_TRUE(messages->messages.empty());
}

TEST_F(DisplayTransferTest, KeypadWriteFailingOnItsSecondPiece) {
  const QByteArray before = pattern(100, 9);
  keypad.setDefinition(before);
  keypad.failRequestAt(1);
  EXPECT_FALSE(kiv->as<UserDisplaySource>()->WriteKivKeypadDisplay_960(pattern(490)));
  EXPECT_EQ(requests().size(), 2) << "nothing is sent after the failed piece";
  EXPECT_EQ(keypad.writes().size(), 1);
  EXPECT_EQ(keypad.definition(), before);
}

TEST_F(DisplayTransferTest, KeypadWriteOfNothingIsRefused) {
  EXPECT_FALSE(kiv->as<UserDisplaySource>()->WriteKivKeypadDisplay_960(QByteArray()));
  EXPECT_TRUE(requests().isEmpty());
  // A definition the write cannot carry is the caller's fault, kept as the failure.
  const rt::Failure* failure = kiv->as<UserDisplaySource>()->keypadFailure();
  ASSERT_NE(failure, nullptr);
  EXPECT_EQ(failure->kind, rt::FailureKind::Program);
  EXPECT_TRUE(failure->sentence.startsWith(QStringLiteral("WriteKivKeypadDisplay_960 Error 5"))) << failure->sentence.toStdString();
  EXPECT_TRUE(messages->messages.empty());
}

TEST_F(DisplayTransferTest, KeypadWriteRefusedByALockedConfiguration) {
  device->setConfigurationLocked(true);
  EXPECT_FALSE(kiv->as<UserDisplaySource>()->WriteKivKeypadDisplay_960(pattern(10)));
  EXPECT_TRUE(keypad.definition().isEmpty());
}

// A Config whose plain display read answers: the read with a progress bar
// falls back on it and hides the bar and label only when it succeeded.
class PlainDisplays : public testsupport::ConfigSourceDouble, public UserDisplaySource {
 public:
  rt::Outcome ReadKivDisplay_960(qint16 iDisplayNumber, QByteArray& bytes) override {
    if (iDisplayNumber != 1) return qint16(-1);
    bytes = "display";
    return {};
  }
  using UserDisplaySource::ReadKivDisplay_960;
  bool ReadKivKeypadDisplay_960(QByteArray&) override { return false; }
  bool WriteKivKeypadDisplay_960(const QByteArray&) override { return false; }
};

TEST_F(DisplayTransferTest, ProgressReadFallsBackOnThePlainRead) {
  PlainDisplays file;
  UserDisplaySource& config = file;
  QByteArray image;
  EXPECT_FALSE(config.ReadKivDisplay_960(2, image, progress.get(), label.get()).ok());
  EXPECT_TRUE(progress->Visible());
  EXPECT_TRUE(config.ReadKivDisplay_960(1, image, progress.get(), label.get()).ok());
  EXPECT_EQ(image, QByteArray("display"));
  EXPECT_FALSE(progress->Visible());
  EXPECT_FALSE(label->Visible());
}

TEST_F(DisplayTransferTest, FstVersionGoesToTheFstSupport) {
  QString version = "old", description = "old";
  EXPECT_NE(kiv->as<FstVersionSource>()->GetFstVersionInfo(view.get(), 1, version, description), 0) << "no FST support installed";
  EXPECT_TRUE(version.isEmpty());
  EXPECT_TRUE(description.isEmpty());

  ViewAccess* asked = nullptr;
  qint16 askedNumber = -1;
  setFstVersionReader(testsvc::fstVersions([&](ViewAccess* v, qint16 fst, QString& ver, QString& desc) -> qint16 {
    asked = v;
    askedNumber = fst;
    ver = "2.01";
    desc = "Meter FST";
    return 0;
  }));
  EXPECT_EQ(view->as<FstVersionSource>()->GetFstVersionInfo(view.get(), 3, version, description), 0);
  EXPECT_EQ(asked, view.get());
  EXPECT_EQ(askedNumber, 3);
  EXPECT_EQ(version, QStringLiteral("2.01"));
  EXPECT_EQ(description, QStringLiteral("Meter FST"));
  setFstVersionReader(nullptr);
  EXPECT_TRUE(requests().isEmpty());
}

}  // namespace
