// The export file's bytes and the field writer: every field goes to a
// position counted from 1, encoded by the data type name the dictionary
// gives its parameter. The file is built whole in memory and written beside
// its target, then renamed over it, so no half-written export is ever left.
#pragma once

#include <QByteArray>
#include <QString>
#include <functional>

namespace conv {

class ExportFile {
 public:
  // Writes `n` bytes from position `position` (from 1); a write beyond the
  // end extends the file with zero bytes.
  void write(qint64 position, const char* data, qint64 n);
  // The last position a write may reach (0: no bound); a write beyond it
  // fails and writes nothing.
  void setLimit(qint64 lastPosition) { limit_ = lastPosition; }
  const QByteArray& bytes() const { return bytes_; }
  void clear() { bytes_.clear(); }
  // Writes the bytes to a new file beside `target` and renames it to
  // `target`; throws conv::Failure when that fails (the target stays as it was).
  void commit(const QString& target) const;

 private:
  QByteArray bytes_;
  qint64 limit_ = 0;
};

// The zero fill: "0" written as "UINT8".
inline const QString& fillValue() {
  static const QString v = QStringLiteral("0");
  return v;
}
inline const QString& fillType() {
  static const QString t = QStringLiteral("UINT8");
  return t;
}

// Turns a TLP text into its numeric form "T,L,P" (TlpToNumeric).
using TlpToNumericFn = std::function<QString(QString&)>;

// The bytes a data type name writes: 1, 2, 4 or 3 ("TLP"), `length` for
// "AC", 0 for a name the writer does not know.
qint32 fieldWidth(const QString& dataType, qint32 length);

// Writes one field at `position` and advances it by the type's width. A
// value that does not convert (no number, out of range) writes `length`
// zero bytes and then the zero of its type, so its field stays zero; a name
// the writer does not know writes nothing. "AC" writes `length` Windows-1252
// characters, cut or padded with blanks. Numbers are read in the C form
// (point as decimal separator) and rounded half to even.
void WriteField(ExportFile& file, const QString& valueText, const QString& dataType, qint32& position, qint32 length,
                const TlpToNumericFn& tlpToNumeric = {});

// The whole number a value text gives, rounded half to even; false when the
// text is no number or the number lies outside [low, high].
bool wholeNumber(const QString& valueText, double low, double high, qint64& out);

}  // namespace conv
