// The FST code of a download, against the simulated device: each FST's
// stored code written with its size and texts in the device type's order
// and its length kept in the file; the stored code used only after the
// question; a stored text compiled again (by the caller's editor), not
// compiled (no compiler in the program, or errors); an FST the file lacks.
#include "download_fixture.h"

#include "db/statement.h"
#include "views/file_data_960.h"

using namespace downloadtest;

namespace {

const QString kCompleted = QStringLiteral("Download Configuration COMPLETED.");

QByteArray pattern(int size, int seed) {
  QByteArray b(size, '\0');
  for (int i = 0; i < size; ++i) b[i] = static_cast<char>((i * 31 + seed) & 0xFF);
  return b;
}

// An editor whose compile gives `code` for every text, or fails.
class CompilingEditor : public FstTextSource, public FstRecompiler {
 public:
  explicit CompilingEditor(std::optional<QByteArray> code) : code_(std::move(code)) {}
  QString GetFstText(qint16, const QByteArray&, qint32) override { return {}; }
  bool RecompileFst(qint16 iFstNum, const QString& sText, QByteArray& FstBuf) override {
    compiled << QStringLiteral("%1:%2").arg(iFstNum).arg(sText);
    if (!code_) return false;
    FstBuf = *code_;
    return true;
  }
  QStringList compiled;

 private:
  std::optional<QByteArray> code_;
};

// The items of the code of FSTs written by opcode 80 (data byte 2 of each write), in order.
QList<int> fstWriteItems(const QList<QByteArray>& frames) {
  QList<int> out;
  for (const QByteArray& f : frames)
    if (f.size() > 8 && f[6] == 1) out << static_cast<int>(static_cast<std::uint8_t>(f[8]));
  return out;
}

int fstCodeItem(frmDownloadConfiguration& f) {
  for (int i = 0; i < 60; ++i)
    if (f.item(i) && (f.item(i)->Tag() == QStringLiteral("-96") || f.item(i)->Tag() == QStringLiteral("-16"))) return i;
  return -1;
}

QString fileValue(const QString& file, int pointType, int point, int parameter) {
  db::Connection cn(file, db::OpenMode::ReadOnly);
  db::Statement st(cn, QStringLiteral("SELECT Value FROM tConfigData WHERE PointType = ? AND PointNumber = ? AND "
                                      "Parameter = ?"));
  st.bind({pointType, point, parameter});
  return st.step() ? st.column(0).text() : QStringLiteral("<none>");
}

}  // namespace

// The stored code of each FST goes in the device type's order: the
// flagship's size, texts, code; the 237 stops the FST (16.24 = 0), then
// code, texts, size; the 610 moves its FST memory, writes size, code and
// pointers, then the texts. The code length goes into the file.
TEST_F(DownloadTest, FstCodeIsWrittenInTheDeviceTypesOrder) {
  struct Case {
    const char* persona;
    int fstType;
    QList<int> items;      // the opcode 80 writes of one FST
    QList<int> addresses;  // the FST memory writes (opcode 164) of an older controller
  };
  for (const Case& c : {Case{"960", 96, {4, 3, 2, 2}, {}}, Case{"237", 16, {2, 2, 3}, {}},
                        Case{"610-download", 16, {}, {228, 254, 454, 212, 20, 52}}}) {
    SCOPED_TRACE(c.persona);
    const QByteArray code = pattern(300, 5);
    fsts = kivsim::FstStore();
    fsts.setFst(1, {"V1.02", "Tank level control", code});
    prepare(QString::fromLatin1(c.persona), {{c.fstType, 1}});
    fsts.setFst(1, {"", "", {}});
    settle();
    editFile(QStringLiteral("UPDATE tConfigData SET Value = '7' WHERE PointType = %1 AND Parameter = 25").arg(c.fstType));
    messages->queueAnswer(ui::Answer::Yes);  // outputs may change
    if (c.fstType == 96) messages->queueAnswer(ui::Answer::No);  // no FST parameters with the code
    messages->queueAnswer(ui::Answer::Yes);  // the stored code, not recompiled
    QString last;
    const qint16 result = download([&](frmDownloadConfiguration& f) {
      tickAndDownload(f, {fstCodeItem(f)});
      last = status(f);
    });
    EXPECT_EQ(last, kCompleted) << messages->texts().join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(result, kDownloadCompleted);
    ASSERT_TRUE(fsts.fsts().count(1));
    const kivsim::FstStore::Fst& written = fsts.fsts().at(1);
    EXPECT_EQ(written.code, code);
    EXPECT_EQ(written.version.trimmed(), QByteArray("V1.02"));
    EXPECT_EQ(written.description.trimmed(), QByteArray("Tank level control"));
    EXPECT_EQ(fstWriteItems(requestsOf(80)), c.items);
    QList<int> addresses;
    for (const QByteArray& f : requestsOf(164))
      addresses << (static_cast<std::uint8_t>(f[6]) | (static_cast<std::uint8_t>(f[7]) << 8));
    EXPECT_EQ(addresses, c.addresses);
    // The older controllers take the size with the code, before the code's chunks.
    EXPECT_EQ(requestsOf(162).size(), c.addresses.isEmpty() ? 0 : 1);
    EXPECT_EQ(fileValue(file, c.fstType, 1, 25).toInt(), 300);
    EXPECT_TRUE(messages->texts().contains(QStringLiteral("FST 1 could not be recompiled.\r\nThere is no guarantee that it "
                                                          "will run correctly.\r\nDo you want to continue downloading FST 1?")));
    if (c.fstType == 16 && c.addresses.isEmpty()) {
      // The FST stops first, its size goes last.
      const QStringList heads = [&] {
        QStringList out;
        for (const QByteArray& f : requestsOf(181))
          out << QStringLiteral("%1.%2.%3").arg(static_cast<std::uint8_t>(f[7])).arg(static_cast<std::uint8_t>(f[8]) + 1)
                     .arg(static_cast<std::uint8_t>(f[9]));
        return out;
      }();
      ASSERT_FALSE(heads.isEmpty());
      EXPECT_EQ(heads.first(), QStringLiteral("16.1.24"));
      EXPECT_TRUE(heads.contains(QStringLiteral("16.1.25")));
      const QList<int> opcodes = requestOpcodes();
      EXPECT_LT(opcodes.indexOf(80), opcodes.lastIndexOf(181));
    }
    endSession();
  }
}

// What the code of an FST is: the stored code after the question (declined:
// not written); a stored text compiled by the caller's editor (its byte code
// and length); a text the program cannot compile or that does not compile
// (not written, the run ends failed); an FST the file lacks (passed, length
// 0); a file without FST code (nothing written, the run completes).
TEST_F(DownloadTest, FstCodeFromTheStoredCodeOrItsTextCompiledAgain) {
  const QByteArray stored1 = pattern(120, 1), stored2 = pattern(40, 2);
  fsts = kivsim::FstStore();
  fsts.setFst(1, {"V1", "First", stored1});
  fsts.setFst(2, {"V2", "Second", stored2});
  prepare(QStringLiteral("960"), {{96, 2}});
  struct Case {
    const char* what;
    const char* sql;                      // the file's change first
    std::optional<std::optional<QByteArray>> editor;  // the caller's compiling editor
    ui::Answer codeQuestion;              // the answer for FST 1's stored code
    QByteArray device1;                   // FST 1's code in the device afterwards
    int length1;                          // the file's 96.25 of FST 1 afterwards (-1: as before)
    const char* message;                  // a message shown
    bool completed;
  };
  const std::vector<Case> cases = {
      {"stored code declined", nullptr, std::nullopt, ui::Answer::No, {}, -1, nullptr, true},
      {"stored code taken", nullptr, std::nullopt, ui::Answer::Yes, stored1, 120, nullptr, true},
      {"text without a compiler", "UPDATE tFST SET Text = 'END' WHERE FstNumber = 1", std::nullopt, ui::Answer::Yes, {},
       -1, "FST 1 was not downloaded due to compile errors.", false},
      {"text compiled", "UPDATE tFST SET Text = 'END' WHERE FstNumber = 1", std::optional<QByteArray>(QByteArray("ABC")),
       ui::Answer::Yes, QByteArray("ABC"), 3, nullptr, true},
      {"text with errors", "UPDATE tFST SET Text = 'END' WHERE FstNumber = 1", std::optional<QByteArray>(), ui::Answer::Yes,
       {}, -1, "FST 1 was not downloaded due to compile errors.", false},
      {"FST 1 missing", "DELETE FROM tFST WHERE FstNumber = 1", std::nullopt, ui::Answer::Yes, {}, 0, nullptr, true},
      // Nothing to write: the sizes stay the file's.
      {"no FST stored", "DELETE FROM tFST", std::nullopt, ui::Answer::Yes, {}, -1, nullptr, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    editFile(QStringLiteral("DELETE FROM tFST"));
    {
      db::Connection cn(file, db::OpenMode::ReadWrite);
      cn.execute(QStringLiteral("INSERT INTO tFST (FstNumber, version, Description, Code) VALUES (1, 'V1', 'First', ?), "
                                "(2, 'V2', 'Second', ?)"),
                 {stored1, stored2});
    }
    editFile(QStringLiteral("UPDATE tConfigData SET Value = '9' WHERE PointType = 96 AND Parameter = 25"));
    if (c.sql) editFile(QString::fromLatin1(c.sql));
    fsts.setFst(1, {"", "", {}});
    fsts.setFst(2, {"", "", {}});
    settle();
    std::shared_ptr<CompilingEditor> editor;
    if (c.editor) editor = std::make_shared<CompilingEditor>(*c.editor);
    fstEditor = editor;
    messages->queueAnswer(ui::Answer::Yes);  // outputs may change
    messages->queueAnswer(ui::Answer::No);   // no FST parameters with the code
    if (!c.sql) messages->queueAnswer(c.codeQuestion);  // FST 1 holds stored code only
    const bool none = c.sql && QByteArray(c.sql) == "DELETE FROM tFST";
    if (!none) messages->queueAnswer(ui::Answer::Yes);  // FST 2's stored code
    QString last;
    download([&](frmDownloadConfiguration& f) {
      tickAndDownload(f, {16});
      last = status(f);
    });
    fstEditor.reset();
    const QStringList texts = messages->texts();
    EXPECT_EQ(last == kCompleted, c.completed) << last.toStdString() << " " << texts.join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(fsts.fsts().at(1).code, c.device1);
    EXPECT_EQ(fsts.fsts().at(2).code, none ? QByteArray() : stored2) << "FST 2 is written whatever became of FST 1";
    EXPECT_EQ(fileValue(file, 96, 1, 25).toInt(), c.length1 < 0 ? 9 : c.length1);
    EXPECT_EQ(fileValue(file, 96, 2, 25).toInt(), none ? 9 : 40);
    if (c.message) {
      EXPECT_TRUE(texts.contains(QString::fromLatin1(c.message))) << texts.join(QLatin1Char('|')).toStdString();
    }
    // A text that no longer gives the stored code is written only after the question.
    EXPECT_EQ(texts.contains(QStringLiteral("The text of FST 1 no longer compiles to the code stored with it in the "
                                            "configuration file.\r\nDo you want to download FST 1 as compiled from its text?")),
              QByteArray(c.what) == "text compiled");
    if (editor) {
      EXPECT_EQ(editor->compiled, QStringList{QStringLiteral("1:END")});
    }
  }
}

// A configuration file's FSTs downloaded into a device that has lost them
// come back unchanged when the device is saved again: code, size, version
// and description, on each road (the older controllers' memory move, the
// flagship series' counted writes, the general group's).
TEST_F(DownloadTest, SavedFstsDownloadAndSaveBackUnchanged) {
  struct Case {
    const char* persona;
    int fstType;
    QStringList firstWrites;  // the device's write log of FST 1, in order
  };
  const QStringList codeBy80{"80 FST 1 code at 0 count 235", "80 FST 1 code at 235 count 235",
                             "80 FST 1 code at 470 count 1"};
  const std::vector<Case> cases = {
      {"452", 16,
       {"164 move FST 1", "162 FST 1 size 471", "164 at 254 count 200", "164 at 454 count 200", "164 at 654 count 71",
        "164 at 212 count 16", "164 at 20 count 8", "164 at 52 count 40"}},
      {"960", 96, QStringList{"80 FST 1 size 471", "80 FST 1 texts"} + codeBy80},
      // The general group's FST is stopped first and takes its size last.
      {"237", 16,
       QStringList{"FST 1 parameter 24 = 0"} + codeBy80 + QStringList{"80 FST 1 texts", "FST 1 parameter 25 = 471"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.persona);
    fsts = kivsim::FstStore();
    fsts.setFst(1, {"V1.02", "Tank level control", pattern(471, 3)});
    fsts.setFst(2, {"2", "Second", pattern(40, 9)});
    prepare(QString::fromLatin1(c.persona), {{c.fstType, 2}});
    const QString sql = QStringLiteral("SELECT FstNumber, version, Description, hex(Code) FROM tFST ORDER BY FstNumber");
    const QList<QStringList> saved = rows(file, sql);
    ASSERT_EQ(saved.size(), 2);
    EXPECT_EQ(saved[0][1], QStringLiteral("V1.02"));
    fsts.setFst(1, {"", "", {}});
    fsts.setFst(2, {"", "", {}});
    setNumber(c.fstType, 0, 24, 1);  // FST 1 runs
    settle();
    fsts.clearWriteLog();
    messages->queueAnswer(ui::Answer::Yes);                     // outputs may change
    if (c.fstType == 96) messages->queueAnswer(ui::Answer::No);  // no FST parameters with the code
    messages->queueAnswer(ui::Answer::Yes);                     // FST 1's stored code
    messages->queueAnswer(ui::Answer::Yes);                     // FST 2's stored code
    QString last;
    download([&](frmDownloadConfiguration& f) {
      tickAndDownload(f, {fstCodeItem(f)});
      last = status(f);
    });
    EXPECT_EQ(last, kCompleted) << messages->texts().join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(fsts.writeLog().mid(0, c.firstWrites.size()), c.firstWrites);
    if (QByteArray(c.persona) == "237") {
      // Stopped before its code changed; running again as the file has it once its point is written.
      const QString saved = fileValue(file, 16, 1, 24);
      EXPECT_EQ(QString::number(fsts.runStatus(1)), saved);
      EXPECT_GT(fsts.writeLog().indexOf(QStringLiteral("FST 1 parameter 24 = ") + saved),
                fsts.writeLog().indexOf(QStringLiteral("FST 1 parameter 25 = 471")));
    }
    const QString again = path(QStringLiteral("again.960"));
    ASSERT_EQ(saveConfigurationFile(view, again, SaveCaller::CommandLine), 0)
        << messages->texts().join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(rows(again, sql), saved);
    QFile::remove(again);
    endSession();
  }
}
