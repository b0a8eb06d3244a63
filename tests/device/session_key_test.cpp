// The session key's failures against the simulated device: a request that
// gets no answer, a short or error reply, a refusal and a wrap that does not
// unwrap each give no key, keep the key of before, and end the long login
// and the long logout with the failure's result before anything is
// enciphered or sent.
#include <gtest/gtest.h>

#include <functional>

#include "device/device_link_facts.h"
#include "device_fixture.h"
#include "sim_firmware.h"

using namespace devicetest;

namespace {

class SessionKeyFaults : public DeviceTest {};

struct KeyFault {
  const char* name;
  std::function<void(kivsim::Simulator&, kivsim::Device&)> inject;  // spoils the next session-key request
  qint16 result;     // the failure's result
  QString problem;   // what the person is told of the reply; empty when none came
};

const QString kIncorrect = QStringLiteral("Login failed:  Operator ID and/or Password is incorrect.");

std::vector<KeyFault> keyFaults() {
  using kivsim::Fault;
  using kivsim::FaultKind;
  return {
      {"NoReply", [](kivsim::Simulator& s, kivsim::Device&) { s.injectFault(Fault{FaultKind::NoReply}); },
       kExchangeNoResponse, QString()},
      {"ShortReply", [](kivsim::Simulator& s, kivsim::Device&) { s.injectFault(Fault{FaultKind::ShortReply}); },
       kExchangeNoResponse, QString()},
      {"ErrorReply",
       [](kivsim::Simulator& s, kivsim::Device&) { s.injectFault(Fault{FaultKind::ErrorReply, 4}); },
       kExchangeErrorReply,
       QStringLiteral("The device refused the session-key request (error 4).")},
      {"Refused",
       [](kivsim::Simulator&, kivsim::Device& d) { kivsim::spoilSessionKeys(d, kivsim::SessionKeyFault::Refused, 1, 7); },
       kExchangeErrorReply, QStringLiteral("The device refused the session-key request (error 7).")},
      {"DamagedWrap",
       [](kivsim::Simulator&, kivsim::Device& d) {
         kivsim::spoilSessionKeys(d, kivsim::SessionKeyFault::DamagedWrap, 1);
       },
       kExchangeInvalid, QStringLiteral("The device's session key did not unwrap correctly.")},
  };
}

}  // namespace

TEST_F(SessionKeyFaults, AFailedRequestGivesNoKeyAndKeepsTheOneBefore) {
  gComm().NumRetries(0);
  for (const KeyFault& f : keyFaults()) {
    const SessionKey before = kiv->RequestSessionKey();
    ASSERT_TRUE(before.ok()) << f.name;
    f.inject(*sim, *device);
    const SessionKey key = kiv->RequestSessionKey();
    EXPECT_FALSE(key.ok()) << f.name;
    EXPECT_EQ(key.result, f.result) << f.name;
    EXPECT_TRUE(key.key.isEmpty()) << f.name;
    EXPECT_EQ(key.problem, f.problem) << f.name;
    EXPECT_EQ(gSessionKey(), before.key) << f.name;
    if (!f.problem.isEmpty()) {
      EXPECT_EQ(statusTexts().last(), QStringLiteral("Invalid Reply to Opcode 17")) << f.name;
    }
    // The device answers the next request as ever.
    EXPECT_TRUE(kiv->RequestSessionKey().ok()) << f.name;
  }
}

TEST_F(SessionKeyFaults, TheLongLoginEndsWithTheFailureBeforeItSendsThePassword) {
  gComm().NumRetries(0);
  device->addOperator({QStringLiteral("OPERATOR"), QString(32, QLatin1Char('k')), 5});
  for (const KeyFault& f : keyFaults()) {
    sim->clearRequests();
    messages->clear();
    f.inject(*sim, *device);
    const qint16 result = kiv->KivLoginLong(QStringLiteral("OPERATOR"), QString(32, QLatin1Char('k')));
    EXPECT_EQ(result, f.result) << f.name;
    EXPECT_FALSE(device->loggedIn()) << f.name;
    // Only the session-key request went out (the link sends a request once with no retries).
    ASSERT_EQ(requests().size(), 1) << f.name;
    EXPECT_EQ(requests()[0], requestFrame(17, QByteArrayLiteral("SVEKBQTWLBTCX"))) << f.name;
    // A reply that never came reads as a refused login, as it always did.
    const QString told = f.problem.isEmpty() ? kIncorrect : QStringLiteral("Login failed:  ") + f.problem;
    EXPECT_EQ(messages->texts(), QStringList{told}) << f.name;
    EXPECT_EQ(statusTexts().last(), QStringLiteral("Login FAILED")) << f.name;
  }
  // With the key whole again the same login goes through.
  sim->clearRequests();
  EXPECT_EQ(kiv->KivLoginLong(QStringLiteral("OPERATOR"), QString(32, QLatin1Char('k'))), 0);
  EXPECT_TRUE(device->loggedIn());
}

TEST_F(SessionKeyFaults, TheLongLogoutEndsWithTheFailureAndKeepsTheLongLogonFlag) {
  gComm().NumRetries(0);
  for (const KeyFault& f : keyFaults()) {
    data->as<DeviceLinkFacts>()->IsLongLogons(true);
    sim->clearRequests();
    f.inject(*sim, *device);
    const qint16 result = kiv->KivLogout(QStringLiteral("OPERATOR"), 0, QStringLiteral("abcdefgh"));
    EXPECT_EQ(result, f.result) << f.name;
    ASSERT_EQ(requests().size(), 1) << f.name << ": nothing but the key request";
    EXPECT_TRUE(data->as<DeviceLinkFacts>()->IsLongLogons()) << f.name;
    EXPECT_FALSE(statusTexts().contains(QStringLiteral("Logout SUCCESS"))) << f.name;
  }
  sim->clearRequests();
  EXPECT_EQ(kiv->KivLogout(QStringLiteral("OPERATOR"), 0, QStringLiteral("abcdefgh")), 0);
  EXPECT_EQ(requests().size(), 2);
  EXPECT_FALSE(data->as<DeviceLinkFacts>()->IsLongLogons());
}

// On the connect's own road: the connect logs in with the session's long
// credentials, and a session key that does not unwrap ends it with the
// login's message, not with a run-time error.
TEST_F(SessionKeyFaults, AConnectWithALongLogonEndsAtAKeyThatDoesNotUnwrap) {
  device->setConfigByte(6, 1);  // running, not waiting for its firmware
  device->addOperator({QStringLiteral("OPERATOR"), QString(32, QLatin1Char('k')), 5});
  app::session().setUserName(QStringLiteral("OPERATOR"));
  app::session().setPassword(QString(32, QLatin1Char('k')));
  kivsim::spoilSessionKeys(*device, kivsim::SessionKeyFault::DamagedWrap, 1);
  EXPECT_FALSE(kiv->Connect(0));
  EXPECT_EQ(messages->texts(),
            QStringList{QStringLiteral("Login failed:  The device's session key did not unwrap correctly.")});
  EXPECT_FALSE(device->loggedIn());
  // The next connect finds the key whole and logs in.
  messages->clear();
  EXPECT_TRUE(kiv->Connect(0)) << messages->texts().join(QLatin1Char('|')).toStdString();
  EXPECT_TRUE(device->lastLoginWasLong());
}
