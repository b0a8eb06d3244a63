// Soft point descriptions in the TLP selector, end to end: the main window
// started as the program starts, connected to a simulated mid-series device
// whose file system holds soft point description files; the selector, with
// the services the start-up gave it, lists the device's root folder, reads
// the file of the chosen soft point and shows its descriptions beside the
// parameter names. A device without the file, and a device whose listing
// fails, leave the names as they are.
#include "common/tlp_selector_wait.h"
#include "common/program_window_fixture.h"
#include "common/sim_session.h"

#include "device/cls_kiv.h"
#include "formkit/form_services.h"
#include "formkit/frm_tlp.h"
#include "kiv_sim.h"
#include "sim_device.h"
#include "sim_files.h"
#include "sim_personas.h"
#include "sim_points.h"
#include "sim_user_data.h"

#include <QPushButton>

namespace {

using namespace shelltest;

class TlpSoftPoints : public ShellFixture, public testsim::SimSession {
 protected:
  void SetUp() override {
    ShellFixture::SetUp();
    const std::optional<kivsim::Persona> persona = kivsim::namedPersona(QStringLiteral("237"));
    ASSERT_TRUE(persona.has_value());
    startPersona(*persona, path(QStringLiteral("kiv.mdb")));
    kivsim::installFileHandlers(*device, files);
    files.setFile(QString(), QStringLiteral("d1.sfp"), QByteArray("Gas total (MCF),Water total\r\nbbl"));
    files.setFile(QString(), QStringLiteral("notes.txt"), QByteArray("not a description"));
    const quint16 port = sim->listenTcp();
    ASSERT_NE(port, 0);
    db::Connection users(path(QStringLiteral("kiv_user.mdb")));
    users.executeScript(
        QStringLiteral("INSERT INTO tCommDef (KivID, Tag, Comm_Port, GroupID, Sequence, IP_Address, IP_PortNumber,"
                       " Num_Retries, Timeout) VALUES (17, 'Well 17', -1, 1, 17, '127.0.0.1', %1, 0, 1);")
            .arg(port));
    ASSERT_TRUE(startUp());
    ASSERT_TRUE(window->ConnectToKiv(17, 0, 0)) << messages->texts().join(QLatin1Char('|')).toStdString();
    ASSERT_EQ(gViews().Count(), 1);
    view = gViews().Item(1);
    ASSERT_EQ(view->KivType(), 10);
    sim->clearRequests();
    messages->clear();
  }

  void TearDown() override {
    if (frmTLP* f = tlpSelectorInstance()) f->Unload();
    view.reset();
    for (const auto& v : gViews().NewEnum()) shellServices().closeTreeWindow(v);
    ShellFixture::TearDown();
    endSession();
  }

  // The parameter list the selector shows for a soft point (the device's
  // point number), closed with Cancel.
  QStringList parametersOfSoftPoint(int devicePoint) {
    QStringList names;
    bool seen = false;
    whenShown([&](frmTLP& f) {
      auto& l = f.control<ui::ListBox>(QStringLiteral("ListBox"), 2);
      for (int i = 0; i < l.ListCount(); ++i) names << l.List(i);
      seen = true;
      f.control<ui::CommandButton>(QStringLiteral("cmdButton"), 1).pushButton()->click();
    });
    FormServices::PromptForTLP(view.get(), QStringLiteral("17, %1, 1").arg(devicePoint), -1, false, false);
    EXPECT_TRUE(seen) << "the selector never showed";
    return names;
  }

  static void whenShown(std::function<void(frmTLP&)> act) { testtlp::whenShown(std::move(act)); }

  // Opcode 203 requests the device saw, by function.
  QList<int> fileFunctions() const {
    QList<int> out;
    for (const QByteArray& r : requestsOf(203)) out << static_cast<std::uint8_t>(r[frame::kPosData]);
    return out;
  }

  // The names of the files the program opened on the device.
  QStringList openedNames() const {
    QStringList out;
    for (const QByteArray& r : requestsOf(203)) {
      if (r[frame::kPosData] != 1) continue;
      out << QString::fromLatin1(r.mid(frame::kPosData + 102, 25).constData());
    }
    return out;
  }

  static QString entry(const QStringList& names, int parameter) {
    const QString prefix = QString::number(parameter) + QStringLiteral(" - ");
    for (const QString& n : names)
      if (n.startsWith(prefix)) return n;
    return {};
  }

  kivsim::DeviceFiles files;
  std::shared_ptr<clsView> view;
};

TEST_F(TlpSoftPoints, DescriptionsAreReadFromTheDevicesFiles) {
  const QStringList names = parametersOfSoftPoint(0);
  ASSERT_FALSE(names.isEmpty());
  EXPECT_TRUE(entry(names, 1).endsWith(QStringLiteral(", Gas total"))) << names.join('|').toStdString();
  EXPECT_TRUE(entry(names, 2).endsWith(QStringLiteral(", Water total"))) << names.join('|').toStdString();
  EXPECT_FALSE(entry(names, 3).contains(QStringLiteral(", "))) << "the file describes two parameters";
  EXPECT_EQ(fileFunctions().mid(0, 1), QList<int>{6}) << "the root folder is listed first";
  EXPECT_EQ(openedNames(), QStringList{QStringLiteral("d1.sfp")});
  EXPECT_TRUE(fileFunctions().contains(2));
  EXPECT_EQ(fileFunctions().count(1), fileFunctions().count(4)) << "every handle opened is closed";
  EXPECT_EQ(files.openFiles(), 0);
  EXPECT_TRUE(messages->messages.empty()) << messages->texts().join('|').toStdString();

  // Read once while the selector lives.
  sim->clearRequests();
  EXPECT_EQ(parametersOfSoftPoint(0), names);
  EXPECT_TRUE(fileFunctions().isEmpty());
}

TEST_F(TlpSoftPoints, ASoftPointWithoutAFileKeepsItsNames) {
  const QStringList names = parametersOfSoftPoint(1);
  ASSERT_FALSE(names.isEmpty());
  for (const QString& n : names) EXPECT_FALSE(n.contains(QStringLiteral("Gas total"))) << n.toStdString();
  EXPECT_FALSE(openedNames().contains(QStringLiteral("d2.sfp"))) << "only a listed name is opened";
  EXPECT_TRUE(fileFunctions().contains(6));
  EXPECT_TRUE(messages->messages.empty()) << messages->texts().join('|').toStdString();
}

TEST_F(TlpSoftPoints, AFailedListingIsReportedOnceAndTriedAgainNextTime) {
  files.failListingFrom(0);
  QStringList names = parametersOfSoftPoint(0);
  ASSERT_FALSE(names.isEmpty());
  for (const QString& n : names) EXPECT_FALSE(n.contains(QStringLiteral("Gas total"))) << n.toStdString();
  const QStringList failed{QStringLiteral("Read Device Directory Contents FAILED")};
  EXPECT_EQ(messages->texts(), failed) << "one report, not one per parameter";
  EXPECT_EQ(messages->messages.front().icon, ui::Icon::Warning);

  files.failListingFrom(-1);
  messages->clear();
  names = parametersOfSoftPoint(0);
  EXPECT_TRUE(entry(names, 1).endsWith(QStringLiteral(", Gas total"))) << names.join('|').toStdString();
  EXPECT_TRUE(messages->messages.empty()) << messages->texts().join('|').toStdString();
}

}  // namespace
