// What the configuration save and download ask of an FST editor set up for
// the view they work on: the text of an FST, decoded from its code bytes
// (the save), and the byte code compiled again from a stored text for the
// device (the download). The FST feature implements both as a hidden editor
// (fst/fst_hidden_editor.h); the transfer folder, which declares that it uses
// this one, asks for an editor through the maker the program's composition
// installs here.
#pragma once

#include <QByteArray>
#include <QString>
#include <functional>
#include <memory>

class clsView;

class FstTextSource {
 public:
  virtual ~FstTextSource() = default;
  // The FST `iFstNum` (from 1) as text, from the first `iCodeSize` bytes of
  // `FstBuf`; empty when the code does not decode whole (never part of a text).
  virtual QString GetFstText(qint16 iFstNum, const QByteArray& FstBuf, qint32 iCodeSize) = 0;
};

class FstRecompiler {
 public:
  virtual ~FstRecompiler() = default;
  // FST `iFstNum` (from 1) compiled from `sText` (steps at CR LF, cells at
  // tab characters) for the editor's device: true with the byte code in
  // `FstBuf` from index 0, false when the text does not compile (`FstBuf`
  // unchanged).
  virtual bool RecompileFst(qint16 iFstNum, const QString& sText, QByteArray& FstBuf) = 0;
};

// A hidden FST editor: both services for one view.
class FstEditorService : public FstTextSource, public FstRecompiler {};

// Makes a hidden editor for a view (null when none can be made).
using HiddenFstEditorMaker = std::function<std::shared_ptr<FstEditorService>(const std::shared_ptr<clsView>&)>;
void setHiddenFstEditorMaker(HiddenFstEditorMaker maker);
// A hidden editor for `view` from the installed maker; null without one.
std::shared_ptr<FstEditorService> makeHiddenFstEditor(const std::shared_ptr<clsView>& view);
