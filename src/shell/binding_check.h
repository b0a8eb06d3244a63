// The answer of the start-up's check of every registered form's bindings
// against the dictionary, made once by the build and shipped beside the
// databases: a start whose program, forms and dictionary are the ones the
// answer was made for reads it instead of building every form. The file
// names what it was made for and carries a checksum of itself; one whose
// key differs, or that is cut short, altered or not of this format, is
// ignored and the check runs.
#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

class ScreenFormRegistry;

namespace bindingcheck {

// The answer file's name, in the program's folder (beside the databases).
inline constexpr char kAnswerFileName[] = "vantrel_binding_check.txt";

// What an answer depends on, each as lower-case hex: the program's build
// identity, the registered forms' fingerprint and the hash of the
// dictionary's rows. An answer holds only for the key it names.
struct Key {
  QByteArray program;
  QByteArray forms;
  QByteArray dictionary;
  // False when a part could not be known: then no answer is read or kept.
  bool complete() const { return !program.isEmpty() && !forms.isEmpty() && !dictionary.isEmpty(); }
  bool operator==(const Key&) const = default;
};

// The key of this program with `registry`'s forms on the dictionary file
// `dictionaryPath`.
Key keyOf(const ScreenFormRegistry& registry, const QString& dictionaryPath);
// The content hash of a file; empty when it cannot be read.
QByteArray contentHash(const QString& path);
// The hash of a database's content: its schema and every table's rows,
// whatever their order in the file; empty when it cannot be read. A write
// that changes no row (only the file's header) leaves it as it was.
QByteArray rowsHash(const QString& path);

// The file's bytes: `found` is the check's message (empty when every binding is known).
QByteArray answerText(const Key& key, const QString& found);
// The check's message from the answer file at `path` when the file is whole
// and was made for `key`; nothing otherwise (no file, another key, a file cut
// short, altered or too large).
std::optional<QString> readAnswer(const QString& path, const Key& key);
// Writes the answer file whole (a temporary renamed); throws rt::Error when it cannot.
void writeAnswer(const QString& path, const Key& key, const QString& found);

}  // namespace bindingcheck
