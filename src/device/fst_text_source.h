// What the configuration save and download ask of an FST editor set up for
// the view they work on: the text of an FST, decoded from its code bytes
// (the save), and the byte code compiled again from a stored text for the
// device (the download). The FST editor lies in a feature folder above the
// device object and implements both; a save that is handed no editor stores
// no FST text. Until the program has its FST compiler, the download uses the
// stand-in below, which compiles nothing and says so.
#pragma once

#include <QByteArray>
#include <QString>

class FstTextSource {
 public:
  virtual ~FstTextSource() = default;
  // The FST `iFstNum` (from 1) as text, from the first `iCodeSize` bytes of `FstBuf`.
  virtual QString GetFstText(qint16 iFstNum, const QByteArray& FstBuf, qint32 iCodeSize) = 0;
};

class FstRecompiler {
 public:
  virtual ~FstRecompiler() = default;
  // False when this editor has no compiler: RecompileFst then never compiles.
  virtual bool canCompile() const { return true; }
  // FST `iFstNum` (from 1) compiled from `sText` (steps at CR LF, cells at
  // tab characters) for the editor's device: true with the byte code in
  // `FstBuf` from index 0, false when the text does not compile.
  virtual bool RecompileFst(qint16 iFstNum, const QString& sText, QByteArray& FstBuf) = 0;
};

// The download's recompiler while the program has no FST compiler: every
// text answers "not compiled".
class FstCompilerStandIn : public FstRecompiler {
 public:
  bool canCompile() const override { return false; }
  bool RecompileFst(qint16, const QString&, QByteArray& FstBuf) override {
    FstBuf.clear();
    return false;
  }
};
