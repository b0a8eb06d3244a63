// What a configuration save asks of an FST editor set up for the view being
// saved: the text of an FST, decoded from its code bytes. The FST editor lies
// in a feature folder above the device object and implements this; a save
// that is handed no editor stores no FST text.
#pragma once

#include <QByteArray>
#include <QString>

class FstTextSource {
 public:
  virtual ~FstTextSource() = default;
  // The FST `iFstNum` (from 1) as text, from the first `iCodeSize` bytes of `FstBuf`.
  virtual QString GetFstText(qint16 iFstNum, const QByteArray& FstBuf, qint32 iCodeSize) = 0;
};
