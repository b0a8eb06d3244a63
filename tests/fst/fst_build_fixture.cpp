// The FST compiler and decoder tests' fixture.
#include "fst_build_fixture.h"

#include "ui/form.h"

#include <QCoreApplication>

namespace fsttest {

// Runs each test against a fresh copy of the databases and a device that connect starts,
// identifies and opens a hidden editor on. write, compile and decode then work on page index 0 of
// that editor and share its model, the listing and the code, so connect has to succeed before any
// of them is called. It can be called again within a test, since it first ends the session before.
QByteArray hexBytes(const char* hex) { return QByteArray::fromHex(QByteArray(hex)); }

QString hexOf(const QByteArray& bytes) { return QString::fromLatin1(bytes.toHex(' ').toUpper()); }

void FstBuild::SetUp() {
  ASSERT_TRUE(dir.isValid());
  ASSERT_TRUE(testdb::copyBuiltDatabases(dir.path()));
  openProgramDatabases(dir.path());
  installScriptedServices();
  app::session().setUserName(QStringLiteral("LOI"));
  app::session().setPassword(QStringLiteral("1000"));
  app::session().setAccessLevel(3);
  // With 2 a decoded reference reads as numbers, such as "10, 1, 23"; with 1 the same cell reads
  // "FLW 2, ZF".
  app::options().setDisplayTlp(2);
}

void FstBuild::TearDown() {
  disconnect();
  for (const std::shared_ptr<clsView>& v : gViews().NewEnum()) releaseView(v);
  closeProgramDatabases();
}

void FstBuild::connect(const char* persona, const std::map<int, int>& counts, const std::map<int, int>& ioPositions) {
  disconnect();
  const std::optional<kivsim::Persona> p = kivsim::namedPersona(QString::fromLatin1(persona));
  ASSERT_TRUE(p.has_value()) << persona;
  unloadCommForm();
  startPersona(*p, QDir(dir.path()).filePath(QStringLiteral("kiv.mdb")));
  addProgramUser();
  // Positions and counts have to be in the device before identify() below, which is when the
  // program reads them.
  for (const auto& [place, pointType] : ioPositions) device->setIoPosition(place, static_cast<std::uint8_t>(pointType));
  // A point type the persona has no rows for is not counted.
  for (const auto& [pointType, n] : counts) device->setNumPoints(pointType, n);
  layOutOlderMemory(memory);
  kivsim::installMemoryHandlers(*device, memory);
  // A new store, so that no FST of the persona connected before is carried over.
  fsts = kivsim::FstStore();
  kivsim::installFstHandlers(*device, *store, fsts);
  kivsim::applyPersonaFsts(fsts, *store, *p);
  releaseLinkSettings();
  ASSERT_TRUE(openTcpLink());
  newDeviceObject();
  ASSERT_TRUE(addOnlineView(QStringLiteral("Device")));
  ASSERT_TRUE(identify()) << messages->texts().join(QLatin1Char('|')).toStdString();
  openEditor(view);
}

void FstBuild::openEditor(const std::shared_ptr<clsView>& on) {
  closeEditor();
  messages->clear();
  editorView = on;
  editor = new frmFstEditor;
  editor->mParentView = on;
  editor->Setup(false);
  ASSERT_TRUE(messages->texts().isEmpty()) << messages->texts().join(QLatin1Char('|')).toStdString();
}

void FstBuild::closeEditor() {
  if (!editor) return;
  // Unload would ask about saving a changed page, so the flags are cleared first.
  for (int i = 0; i < fst::kFstPageCount; ++i) editor->model().page(i).changed = false;
  if (!editor->Unload()) delete editor;
  editor = nullptr;
  // Runs a pending deleteLater now, as no event loop may turn before the next editor is made.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

void FstBuild::disconnect() {
  closeEditor();
  editorView.reset();
  unloadCommForm();
  if (view) releaseView(view);
  endSession();
}

void FstBuild::write(std::initializer_list<Step> steps) { write(std::vector<Step>(steps)); }

void FstBuild::write(const std::vector<Step>& steps) {
  int row = 1;
  for (const Step& s : steps) {
    // The order has to match the columns counted up from kColLabel. A null text leaves its cell as
    // it is, while "" writes an empty one; rows beyond the steps are not cleared.
    const char* texts[] = {s.label, s.command, s.arg1, s.arg2};
    for (int c = 0; c < 4; ++c)
      if (texts[c]) model().setCell(0, row, fst::kColLabel + c, QString::fromLatin1(texts[c]));
    ++row;
  }
}

bool FstBuild::compile() {
  listing.clear();
  // code is not cleared here, so a test can see that a failed compile leaves it alone.
  return fst::CompileFst(model(), 0, target(), listing, code);
}

bool FstBuild::decode(const QByteArray& bytes) {
  listing.clear();
  model().erase(0, false);
  return fst::DisplayFst(model(), 0, target(), listing, 1, bytes, static_cast<qint16>(bytes.size()));
}

}  // namespace fsttest
