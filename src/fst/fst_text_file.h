// ".fst" text files: one FST page with its comments, the only place they
// survive. One byte per character (the ANSI code page), lines ended by CR LF:
// a header of 31 characters (the device's address and group, "Station Name",
// the save time and the user's initials, several of them raw bytes, so it is
// always read by length), then one line of 119 characters per step from step
// 0 (label 6, command 3, arguments 30 each, comment 50, each left-aligned,
// blank-filled and cut to its width) up to the first END step or the page's
// last step. Stored files rely on this layout exactly.
#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <functional>
#include <vector>

namespace fst {

class FstEditorModel;

inline constexpr int kFstFileHeaderBytes = 33;
inline constexpr int kFstFileLineWidth = 119;
inline constexpr int kFstFileArgumentWidth = 30;

// The header line with its CR LF.
QByteArray FstFileHeader(quint8 address, quint8 group, const QDateTime& savedAt, const QString& userName);
// The steps written of page `page`: rows 1 to the first whose command starts
// with "END", or to the last row.
int FstFileLastRow(const FstEditorModel& model, int page);
// The steps (from 0) among those written whose argument is longer than its field.
std::vector<int> FstFileLongArguments(const FstEditorModel& model, int page);
// The whole file: `header` and the step lines.
QByteArray FstFileBytes(const FstEditorModel& model, int page, const QByteArray& header);

// Fills page `page` (erased by the caller) from a file's bytes: the header
// skipped, line k into step row k while the page has rows; labels and
// commands through CleanStepField, arguments through `convertArg`, comments
// trimmed. Nothing marks the page changed.
void ReadFstFileBytes(const QByteArray& bytes, FstEditorModel& model, int page,
                      const std::function<QString(const QString&)>& convertArg);

}  // namespace fst
