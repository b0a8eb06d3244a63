// The user-program cache during identification: a flagship device running a
// user program is identified twice; the first connection stores the
// program's point type and parameters, the second finds them and records the
// program's cache identifier without adding a row.
#include "identify_fixture.h"

#include "db/connection.h"
#include "device/kiv_user_program_db.h"

#include <QFile>
#include <QFileInfo>

using namespace identifytest;

namespace {

class IdentifyWithCache : public IdentifyTest {
 protected:
  void startDevice() {
    kivsim::Persona p;
    p.reportedType = 6;
    p.dictionaryType = 6;
    p.dictionaryVersion = QStringLiteral("3.30");
    p.versionText = QStringLiteral("W68001X    Ver3.30");
    p.subType = 1;
    p.numPoints = {{200, 1}, {94, 1}};
    start(p);
    // The fixture's database folder holds a fresh copy of the user-program cache.
    ASSERT_TRUE(QFileInfo::exists(QDir(dir->path()).filePath(QStringLiteral("kiv_user_program.mdb"))));

    setText(0, "Pump Control");
    setText(1, "2.01");
    setText(2, "01/02/2025");
    ASSERT_TRUE(store->setValue(94, 0, 6, QByteArray(1, 1)));
    userData->setPointTypeKind(200, 0);  // point type 200 belongs to program slot 0

    QByteArray header(13, '\0');
    header[8] = static_cast<char>(200);
    header[9] = 2;
    QByteArray definition = kivsim::UserData::entry(1, header);
    definition += kivsim::UserData::entry(2, devicetest::bytes({7, 2}));
    definition += kivsim::UserData::entry(3, devicetest::bytes({1, 0}));
    definition += kivsim::UserData::entry(4, kivsim::UserData::textEntries({"Pumps", "Rate", "Starts"}));
    definition += kivsim::UserData::entry(5, kivsim::UserData::textEntries({"PMP", "RATE", "STRT"}));
    userData->setDefinition(200, definition);
  }

  // A text parameter of program slot 0 (point type 94).
  void setText(int parameter, const char* text) {
    const kivsim::ParameterDef* def = store->parameter(94, parameter);
    ASSERT_NE(def, nullptr);
    ASSERT_TRUE(store->setValue(94, 0, parameter, QByteArray(text).leftJustified(def->length, ' ')));
  }

  QList<int> rowCounts() {
    db::Connection cn(UserProgramDbSupport::userProgramDbFile(), db::OpenMode::ReadOnly);
    QList<int> out;
    for (const char* t : {"tUserProgram", "tPointTypesUserData", "tParametersUserData"})
      out << cn.scalar(QStringLiteral("SELECT count(*) FROM ") + QString::fromLatin1(t)).toInt();
    return out;
  }
};

TEST_F(IdentifyWithCache, ConnectingTwiceAddsNoRowsAndFindsTheProgram) {
  startDevice();
  ASSERT_TRUE(kiv->ReadInitialKivInfo(false));
  EXPECT_EQ(data->as<UserProgramNames>()->UserProgramName(0), QStringLiteral("Pump Control"));
  EXPECT_EQ(rowCounts(), (QList<int>{1, 1, 2}));
  const qint32 id = data->as<UserProgramTable>()->UserProgramId(0);
  EXPECT_GE(id, 1);

  auto second = std::make_shared<clsKivData>();
  kiv->ConfigData(second);
  ASSERT_TRUE(kiv->ReadInitialKivInfo(false));
  EXPECT_EQ(rowCounts(), (QList<int>{1, 1, 2}));
  EXPECT_EQ(second->as<UserProgramTable>()->UserProgramId(0), id);
  ASSERT_EQ(second->UserDataPoints()->Count(), 1) << "the point type is defined once";
  EXPECT_EQ(second->UserDataPoints()->Item(1)->PointType, 200);
  EXPECT_TRUE(told().isEmpty());
}

}  // namespace
