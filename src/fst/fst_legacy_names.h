// What keeps FSTs of older devices and older versions of the program usable:
// the extra FST parameters (named bytes of real parameters, from the
// dictionary's tExtraFstParameters) with their device addresses and their
// bit selectors, the two lists of old flow-calculation mnemonics, and the
// rewriting of an old-style argument text ("@" notation, a parenthesised
// annotation) into the current point-reference text.
#pragma once

#include <QString>
#include <QtGlobal>
#include <optional>
#include <vector>

class ViewAccess;
class clsKivMem;

namespace fst {

// One row of tExtraFstParameters as the view's ConfigData holds it.
struct ExtraFstParameterRow {
  qint16 PointType = 0;
  qint16 Parameter = 0;
  double ParameterX = 0;  // whole part: the real parameter; tenths digit - 1: the byte (or bit selector)
  qint16 realParameter() const;
  int byteOffset() const;
};

// The extra FST parameters of one view and, for an online older controller,
// the device addresses of every (row, point) pair. Point counts are the
// view's own.
class FstExtraParameters {
 public:
  // Reads the view's rows; kivMem is the editor's memory map (null when the
  // view has none) and must outlive this object.
  FstExtraParameters(ViewAccess& view, clsKivMem* kivMem);

  const std::vector<ExtraFstParameterRow>& rows() const { return rows_; }
  // The row of the parameter among its point type's rows.
  std::optional<ExtraFstParameterRow> find(qint16 pointType, qint16 parameter) const;
  // The row of the point type whose ParameterX is `realParameter`.(selector + 1): device type 10's bit.
  std::optional<ExtraFstParameterRow> findBit(qint16 pointType, qint16 realParameter, int selector) const;

  // The address of parameter P of point L (logical, from 1) of point type T:
  // the real parameter's address plus the byte offset. False when the row
  // or the real parameter's address is not found (a run-time error is reported).
  bool GetExtraParameterAddress(qint16 T, qint16 L, qint16 P, qint32& address) const;
  // Fills the address table, one element per (row, point 1 .. count) pair in
  // that order; a pair without an address keeps 0.
  void Setup();
  const std::vector<qint32>& addresses() const { return mExtraParamAddresses; }
  // Whether the address is an extra parameter of the table: T (on entry the
  // point type the memory map found, only 6, 7 and 10 are considered), L
  // (from 0) and P (the row's own parameter) are then set; else they keep their values.
  bool IsExtraFstParameter(qint32 address, qint16& T, qint16& L, qint16& P) const;

 private:
  qint16 numPoints(qint16 pointType) const;

  ViewAccess& view_;
  clsKivMem* kivMem_;
  std::vector<ExtraFstParameterRow> rows_;
  std::vector<qint32> mExtraParamAddresses;
};

// The old mnemonics of point type 10 (flow calculation) and of point types
// 42 and 41 (meter runs): a listed mnemonic takes the dictionary's parameter
// abbreviation and the prefix's first three characters the point type's.
void ConvertAgaParameterName(ViewAccess& view, QString& prefix, QString& parameter);
void ConvertRunParameterName(ViewAccess& view, QString& prefix, QString& parameter);

// An argument text of an old-style .fst file in the current notation; a
// text that cannot be rewritten is reported and comes back trimmed.
QString ConvertArg(ViewAccess& view, const QString& argument);

}  // namespace fst
