// Log requests, the login dispatch, the short and long logins with their
// repeats, the session key and the logout, against the simulated device:
// the frames compared byte for byte, the opcode chosen per device family.
#include <gtest/gtest.h>

#include <deque>

#include "device/mod_aes.h"
#include "device_fixture.h"
#include "runtime/ansi.h"
#include "runtime/error.h"

using namespace devicetest;

namespace {

class LogsLogin : public DeviceTest {
 protected:
  // The enciphered password field the device expects under its last session key.
  QByteArray passwordField(const QString& password) const {
    QByteArray plain = rt::toAnsi(password).leftJustified(32, '\0');
    const QByteArray cipher = modAes::EncryptCbc(plain, 32, device->sessionKey());
    QByteArray field = cipher.left(password.size());
    return field.leftJustified(40, ' ');
  }

  // Makes the device answer the next logins with these error codes (0: accepted).
  void scriptLogins(std::initializer_list<int> codes) {
    auto queue = std::make_shared<std::deque<int>>(codes);
    device->setHandler(17, [queue](const QByteArray&) {
      const int code = queue->empty() ? 0 : queue->front();
      if (!queue->empty()) queue->pop_front();
      return code == 0 ? QByteArray() : kivsim::errorReply(code);
    });
  }

  static QByteArray dataOf(const QByteArray& request) {
    return request.mid(frame::kPosData, static_cast<std::uint8_t>(request[frame::kPosDataLength]));
  }
};

const QString kIncorrect = QStringLiteral("Login failed:  Operator ID and/or Password is incorrect.");

}  // namespace

TEST_F(LogsLogin, EventRequestsTakeTheOpcodeOfTheActiveViewsFamily) {
  struct Case {
    std::uint8_t kivType;
    bool wm, mc;
    QByteArray data;
    int opcode;
  };
  const Case cases[] = {
      {15, true, false, bytes({1, 2, 90, 0}), 204},  {15, false, false, bytes({0, 2, 90, 0}), 204},
      {6, true, false, bytes({2, 90, 0}), 117},      {6, false, false, bytes({2, 90, 0}), 119},
      {11, false, true, bytes({2, 90, 0}), 119},     {2, false, true, bytes({2, 90, 0}), 131},
      {18, false, false, bytes({2, 90, 0}), 122},    {10, false, true, bytes({2, 90, 0}), 131},
      {8, false, true, bytes({2, 90, 0}), 122},      {3, true, false, bytes({2, 90, 0}), 122},
  };
  for (const Case& c : cases) {
    setUpDevice(c.kivType);
    EXPECT_EQ(kiv->as<DeviceLogs>()->ReadEvents(2, 90, rx, rxLen, c.wm, c.mc), 0) << int(c.kivType);
    EXPECT_EQ(requests(), QList<QByteArray>{requestFrame(c.opcode, c.data)}) << int(c.kivType);
    EXPECT_EQ(rx[6], 2) << "the reply stays in the buffer";
  }
  // Twenty records of the Kiv960L would not fit a reply: the device refuses, the frame is as laid out.
  setUpDevice(15);
  EXPECT_EQ(kiv->as<DeviceLogs>()->ReadEvents(20, 90, rx, rxLen, true, false), kExchangeErrorReply);
  EXPECT_EQ(requests(), QList<QByteArray>{requestFrame(204, bytes({1, 20, 90, 0}))});
}

TEST_F(LogsLogin, TheLogRequestsTakeTheDevicesOwnTypeNotTheActiveViews) {
  // Another view (a Kiv960L) is active: the device object still reads the log
  // of its own device, a Kiv960 (the fixture's default device).
  view->setKivType(15);
  ASSERT_EQ(kiv->as<DeviceLogs>()->ReadEvents(1, 300, rx, rxLen, false, false), 0);
  EXPECT_EQ(requests(), QList<QByteArray>{requestFrame(119, bytes({1, 0x2C, 0x01}))});
}

TEST_F(LogsLogin, TheMeasurementCanadaPointerQueryComesFirst) {
  setUpDevice(2);
  device->setAuditRecords({QByteArray(22, 'a'), QByteArray(22, 'b')});
  ASSERT_EQ(kiv->as<DeviceLogs>()->ReadEvents(0, 0, rx, rxLen, false, true), 0);
  EXPECT_EQ(requests(), QList<QByteArray>{requestFrame(133, {})});
  EXPECT_EQ(rx[8], 2) << "the log pointer";

  // When the query fails, the log request for no events from event 0 follows.
  sim->clearRequests();
  device->setHandler(133, [](const QByteArray&) { return kivsim::errorReply(3); });
  ASSERT_EQ(kiv->as<DeviceLogs>()->ReadEvents(0, 0, rx, rxLen, false, true), 0);
  EXPECT_EQ(requests(), (QList<QByteArray>{requestFrame(133, {}), requestFrame(131, bytes({0, 0, 0}))}));
}

TEST_F(LogsLogin, WithoutAnActiveViewTheRequestsAreStillSent) {
  // Reporting success without asking the device would be a failure read as success.
  activeViewPresent = false;
  device->setAlarmRecords({QByteArray(23, 'x')});
  EXPECT_EQ(kiv->as<DeviceLogs>()->ReadEvents(5, 0, rx, rxLen, false, false), 0);
  EXPECT_EQ(kiv->as<DeviceLogs>()->ReadAlarms(5, 0, rx, rxLen), 0);
  EXPECT_EQ(requests().size(), 2);
}

TEST_F(LogsLogin, AlarmRequestsTakeTheOpcodeOfTheFamily) {
  for (const auto& [type, opcode] : {std::pair{6, 118}, std::pair{11, 118}, std::pair{15, 118}, std::pair{2, 121},
                                     std::pair{10, 121}}) {
    setUpDevice(static_cast<std::uint8_t>(type));
    device->setAlarmRecords({QByteArray(23, 'x')});
    EXPECT_EQ(kiv->as<DeviceLogs>()->ReadAlarms(10, 0x0102, rx, rxLen), 0);
    EXPECT_EQ(requests(), QList<QByteArray>{requestFrame(opcode, bytes({10, 0x02, 0x01}))});
    EXPECT_EQ(rx[9], 1) << "the alarm pointer after the one alarm";
  }
}

TEST_F(LogsLogin, AFieldBeyondAByteIsAFailureNeverASuccess) {
  // Both log requests refuse a count no byte holds by throwing: the log read that asked reports it.
  EXPECT_THROW(kiv->as<DeviceLogs>()->ReadAlarms(300, 0, rx, rxLen), rt::Error);
  EXPECT_THROW(kiv->as<DeviceLogs>()->ReadEvents(256, 0, rx, rxLen, false, false), rt::Error);
  EXPECT_TRUE(requests().isEmpty());
  EXPECT_TRUE(messages->texts().isEmpty());
}

TEST_F(LogsLogin, ClearingTheAuditLogSendsTheMeasurementCanadaCountOnItsTypes) {
  for (const auto& [type, expected] : {std::pair{16, 7}, std::pair{18, 7}, std::pair{6, 0}, std::pair{2, 0}}) {
    setUpDevice(static_cast<std::uint8_t>(type));
    data->as<LogSizes>()->NumEvents_MC(7);
    device->setAuditLogFull(true);
    EXPECT_EQ(kiv->as<DeviceLogs>()->ClearAuditLog(), 0);
    EXPECT_EQ(requests(), QList<QByteArray>{requestFrame(132, bytes({expected, 0, 0}))});
    EXPECT_FALSE(device->auditLogFull());
  }
}

TEST_F(LogsLogin, TheLoginFormFollowsTheLengthsOfIdAndPassword) {
  struct Case {
    QString id, password;
    bool longLogin;
  };
  device->addOperator({QStringLiteral("OPERATOR"), QStringLiteral("2"), 5});
  device->addOperator({QStringLiteral("AB"), QStringLiteral("12345"), 5});
  for (const Case& c : {Case{QStringLiteral("LOI"), QStringLiteral("1000"), false},
                        Case{QStringLiteral("OPERATOR"), QStringLiteral("2"), true},
                        Case{QStringLiteral("AB"), QStringLiteral("12345"), true}}) {
    sim->clearRequests();
    ASSERT_EQ(kiv->KivLogin(c.id, c.password), 0) << qPrintable(c.id);
    EXPECT_TRUE(device->loggedIn());
    EXPECT_EQ(device->lastLoginWasLong(), c.longLogin);
    const QList<QByteArray> r = requests();
    if (!c.longLogin) {
      ASSERT_EQ(r.size(), 1);
      EXPECT_EQ(r[0], requestFrame(17, bytes({'L', 'O', 'I', 0xE8, 0x03})));
      EXPECT_EQ(r[0].size(), 11 + 2);
      continue;
    }
    ASSERT_EQ(r.size(), 2);
    EXPECT_EQ(r[0], requestFrame(17, QByteArrayLiteral("SVEKBQTWLBTCX")));
    EXPECT_EQ(r[1].size(), 76 + 2);
    EXPECT_EQ(dataOf(r[1]), rt::toAnsi(c.id).leftJustified(30, ' ') + passwordField(c.password));
  }
  EXPECT_TRUE(messages->messages.empty());
  EXPECT_EQ(gSessionKey(), device->sessionKey());
}

TEST_F(LogsLogin, ShortIdsAreBlankFilledAndLongOnesCut) {
  device->clearOperators();  // the device takes every login
  ASSERT_EQ(kiv->KivLoginShort(QStringLiteral("A"), -2), 0);
  ASSERT_EQ(kiv->KivLoginLong(QString(31, QLatin1Char('x')) + QLatin1Char('y'), QString(32, QLatin1Char('p'))), 0);
  const QList<QByteArray> r = requests();
  ASSERT_EQ(r.size(), 3);
  EXPECT_EQ(dataOf(r[0]), bytes({'A', ' ', ' ', 0xFE, 0xFF}));
  EXPECT_EQ(dataOf(r[2]).left(30), QByteArray(30, 'x'));
  EXPECT_EQ(dataOf(r[2]).mid(30), passwordField(QString(32, QLatin1Char('p'))));
  EXPECT_EQ(dataOf(r[2]).mid(30 + 32), QByteArray(8, ' ')) << "32 cipher bytes, then 8 blanks";
}

TEST_F(LogsLogin, TheShortLoginRepeatsByTheDevicesAnswer) {
  struct Case {
    std::initializer_list<int> answers;
    QList<int> lengths;  // data lengths of the requests sent
    qint16 result;
    QStringList messages;
  };
  const QString shortText = kIncorrect + QLatin1Char(' ');
  const Case cases[] = {
      {{8, 6, 0}, {5, 3, 6}, 0, {}},
      {{8, 8}, {5, 3}, 8, {}},
      {{6, 0}, {5, 6}, 0, {}},
      {{5, 5}, {5, 3}, 5, {shortText}},
      {{9, 6, 63}, {5, 3, 6}, 63, {QStringLiteral("Login failed:  Requested access level is too high.")}},
      {{82}, {5}, 82, {QStringLiteral("Login failed : Temporary timeout due to multiple incorrect attempts.")}},
      {{6, 6}, {5, 6}, 6, {shortText}},
  };
  for (const Case& c : cases) {
    sim->clearRequests();
    messages->clear();
    scriptLogins(c.answers);
    EXPECT_EQ(kiv->KivLoginShort(QStringLiteral("LOI"), 1000), c.result);
    QList<int> lengths;
    for (const QByteArray& r : requests()) lengths << static_cast<std::uint8_t>(r[frame::kPosDataLength]);
    EXPECT_EQ(lengths, c.lengths) << c.result;
    EXPECT_EQ(messages->texts(), c.messages) << c.result;
    // The access-level request carries the password again, not the repeat's CRC.
    if (c.lengths.size() > 1 && c.lengths.last() == 6) {
      EXPECT_EQ(dataOf(requests().last()), bytes({'L', 'O', 'I', 0xE8, 0x03, 3}));
    }
    if (!c.messages.isEmpty()) {
      EXPECT_EQ(statusTexts().last(), QStringLiteral("Login FAILED"));
      EXPECT_EQ(status->panelPicture(3), ui::kPictureOffLine);
    }
  }
}

TEST_F(LogsLogin, TheLongLoginAsksForTheAccessLevelButNeverRepeatsTheIdAlone) {
  struct Case {
    std::initializer_list<int> answers;  // the first for the session key request
    QList<int> lengths;
    qint16 result;
    QStringList messages;
  };
  const Case cases[] = {
      {{0, 6, 6}, {13, 70, 71}, 6, {}},
      {{0, 6, 0}, {13, 70, 71}, 0, {}},
      {{0, 5}, {13, 70}, 5, {kIncorrect}},
      {{0, 8}, {13, 70}, 8, {}},
  };
  for (const Case& c : cases) {
    sim->clearRequests();
    messages->clear();
    // The session key comes from the device; the logins are answered as scripted.
    auto queue = std::make_shared<std::deque<int>>(c.answers);
    kivsim::Device* dev = device.get();
    device->setHandler(17, [queue, dev](const QByteArray& d) {
      const int code = queue->empty() ? 0 : queue->front();
      if (!queue->empty()) queue->pop_front();
      if (d == QByteArrayLiteral("SVEKBQTWLBTCX")) return dev->sessionKeyReply();
      return code == 0 ? QByteArray() : kivsim::errorReply(code);
    });
    EXPECT_EQ(kiv->KivLoginLong(QStringLiteral("OPERATOR"), QString(32, QLatin1Char('k'))), c.result);
    QList<int> lengths;
    for (const QByteArray& r : requests()) lengths << static_cast<std::uint8_t>(r[frame::kPosDataLength]);
    EXPECT_EQ(lengths, c.lengths) << c.result;
    EXPECT_EQ(messages->texts(), c.messages) << c.result;
    if (c.lengths.last() == 71) {
      EXPECT_EQ(static_cast<std::uint8_t>(requests().last()[6 + 70]), 3);
    }
  }
}

TEST_F(LogsLogin, TheLogoutFormFollowsThePasswordsLength) {
  device->addOperator({QStringLiteral("OPERATOR"), QStringLiteral("abcdefgh"), 5});
  data->as<DeviceLinkFacts>()->IsLongLogons(true);

  // Seven characters: the short form with the numeric password.
  kiv->KivLogout(QStringLiteral("LOI"), 1000, QStringLiteral("abcdefg"));
  QList<QByteArray> r = requests();
  ASSERT_EQ(r.size(), 1);
  EXPECT_EQ(r[0], requestFrame(17, bytes({'L', 'O', 'I', 0xE8, 0x03, 'L', 'O', 'G', 'O', 'U', 'T'})));
  EXPECT_EQ(r[0].size(), 17 + 2);
  EXPECT_FALSE(data->as<DeviceLinkFacts>()->IsLongLogons());
  EXPECT_EQ(statusTexts().last(), QStringLiteral("Logout SUCCESS"));

  // Eight characters: a session key first, then the long form; the word is upper-cased and cut to 6.
  sim->clearRequests();
  data->as<DeviceLinkFacts>()->IsLongLogons(true);
  kiv->KivLogout(QStringLiteral("OPERATOR"), 0, QStringLiteral("abcdefgh"), QStringLiteral("logoutnow"));
  r = requests();
  ASSERT_EQ(r.size(), 2);
  EXPECT_EQ(r[0], requestFrame(17, QByteArrayLiteral("SVEKBQTWLBTCX")));
  EXPECT_EQ(r[1].size(), 82 + 2);
  EXPECT_EQ(dataOf(r[1]), QByteArrayLiteral("OPERATOR").leftJustified(30, ' ') +
                              passwordField(QStringLiteral("abcdefgh")) + QByteArrayLiteral("LOGOUT"));
  EXPECT_FALSE(data->as<DeviceLinkFacts>()->IsLongLogons());
  EXPECT_FALSE(device->loggedIn());
}

TEST_F(LogsLogin, AFailedLogoutKeepsTheLongLogonFlagAndAShortWordIsRefused) {
  data->as<DeviceLinkFacts>()->IsLongLogons(true);
  gComm().NumRetries(0);
  sim->injectFault({kivsim::FaultKind::NoReply});
  kiv->KivLogout(QStringLiteral("LOI"), 1000, QString());
  EXPECT_TRUE(data->as<DeviceLinkFacts>()->IsLongLogons());
  EXPECT_FALSE(statusTexts().contains(QStringLiteral("Logout SUCCESS")));

  sim->clearRequests();
  EXPECT_THROW(kiv->KivLogout(QStringLiteral("LOI"), 1000, QString(), QStringLiteral("BYE")), rt::Error);
  EXPECT_TRUE(requests().isEmpty());
}

TEST_F(LogsLogin, TheSessionKeyIsTheOneTheDeviceWrapped) {
  const SessionKey key = kiv->RequestSessionKey();
  ASSERT_TRUE(key.ok());
  EXPECT_EQ(key.key.size(), 16);
  EXPECT_EQ(key.key, device->sessionKey());
  EXPECT_EQ(gSessionKey(), key.key);

  // No answer: no key, and the one kept before stays.
  gComm().NumRetries(0);
  sim->injectFault({kivsim::FaultKind::NoReply});
  const SessionKey none = kiv->RequestSessionKey();
  EXPECT_FALSE(none.ok());
  EXPECT_TRUE(none.key.isEmpty());
  EXPECT_EQ(gSessionKey(), key.key);
}

TEST_F(LogsLogin, ALoginAnsweredWithAFullAuditLogCountsAsDone) {
  for (bool longLogin : {false, true}) {
    setUpDevice(6);
    device->addOperator({QStringLiteral("OPERATOR"), QString(32, QLatin1Char('z')), 5});
    device->setAuditLogFull(true);
    messages->queueAnswer(ui::Answer::No);
    const qint16 result = longLogin ? kiv->KivLogin(QStringLiteral("OPERATOR"), QString(32, QLatin1Char('z')))
                                    : kiv->KivLogin(QStringLiteral("LOI"), QStringLiteral("1000"));
    EXPECT_EQ(result, 0) << longLogin;
    EXPECT_EQ(data->as<DeviceLinkFacts>()->IsLongLogons(), longLogin);
    ASSERT_EQ(messages->messages.size(), 1u) << "only the question, no login failure";
    EXPECT_EQ(messages->messages[0].buttons, ui::Buttons::YesNo);
    EXPECT_FALSE(gAuditLogDownload());
  }
}
