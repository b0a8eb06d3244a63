// A persona's device made as the simulator program makes it (its program
// site: files, profiles, collections), with the program's databases open and
// the program user LOI logged in: what the device-file window tests start
// from before they link to the device and identify it.
#pragma once

#include <gtest/gtest.h>

#include <QDir>
#include <QString>
#include <memory>
#include <optional>

#include "app/program_session.h"
#include "common/sim_session.h"
#include "common/test_databases.h"
#include "dictionary/databases.h"
#include "sim_personas.h"
#include "sim_program_site.h"

namespace testsim {

// Copies the built databases into `folder` and opens them, then starts
// `personaName`'s device with its site in `site`.
inline ::testing::AssertionResult startProgramSite(OnlineSession& session, const QString& folder,
                                                      const QString& personaName,
                                                      std::unique_ptr<kivsim::ProgramSite>& site) {
  if (!testdb::copyBuiltDatabases(folder)) return ::testing::AssertionFailure() << "the databases were not copied";
  openProgramDatabases(folder);
  app::session().setUserName(QStringLiteral("LOI"));
  app::session().setPassword(QStringLiteral("1000"));
  app::session().setAccessLevel(3);
  const std::optional<kivsim::Persona> persona = kivsim::namedPersona(personaName);
  if (!persona) return ::testing::AssertionFailure() << "no persona " << personaName.toStdString();
  session.startDevice(persona->reportedType);
  session.store = std::make_unique<kivsim::PointStore>();
  session.userData = std::make_unique<kivsim::UserData>();
  if (!kivsim::prepareProgramDevice(*session.device, *session.store, *session.userData, persona,
                                    QDir(folder).filePath(QStringLiteral("kiv.mdb")), 0))
    return ::testing::AssertionFailure() << "the persona's device was not made";
  site = std::make_unique<kivsim::ProgramSite>(*session.device, *session.store, persona, personaName);
  session.addProgramUser();
  return ::testing::AssertionSuccess();
}

}  // namespace testsim
