// The rules of the EFM conversion that need no window: the four converter
// components and the plug-in files that hold them, the prefix of the
// converted files' names, meter names made file names, and unique base
// names in the target folder.
#pragma once

#include <QDateTime>
#include <QString>
#include <QStringList>
#include <memory>

class EfmConverter;

namespace efmconv {

// Conversion types, as the window and the collection window number them.
enum ConversionType { kRozo = 0, kFlowCal = 1, kAgaDet = 2 };

// The components: the window's member name, the identifier, the plug-in
// file, the conversion and (Flow-Cal) the CFX layout version.
struct Component {
  const char* member;
  const char* identifier;
  const char* file;
  ConversionType type;
  int cfxVersion;
};
// ctlRozo1, ctlDorvex1, ZiroVev1, cfx8filter.
const Component* components();
constexpr int kComponentCount = 4;
// The component of a conversion (and CFX version), or null.
const Component* componentOf(ConversionType type, int cfxVersion);
// Whether the plug-in file of a conversion lies in the plug-in folder.
bool offered(ConversionType type);
// The conversion to choose first: `preferred` when offered, else the first
// offered one; -1 when none is.
int initialConversion(int preferred);
// A new component, or null when its plug-in is missing or makes none.
std::unique_ptr<EfmConverter> createComponent(const Component& component);
// Why the plug-ins that lie in the folder could not be loaded when their
// components were last made (a damaged or wrong file), one sentence per
// file, in the components' order.
QStringList loadFailures();

// The nine characters a file name cannot hold, in their order.
QString forbiddenNameCharacters();
// Whether the name holds one of them.
bool hasForbiddenCharacter(const QString& name);
// The meter name made a file name: the nine characters and control
// characters become spaces; "." and ".." and an empty name become "_"
// runs; at most kMaxNameLength characters.
QString cleanMeterName(const QString& name);
constexpr int kMaxNameLength = 100;

// "A" address "G" group "_" and/or the collection date as ddmmmyyyy_hhnn "_".
QString namePrefix(bool addressAndGroup, qint16 address, qint16 group, bool collectionDate, const QDateTime& date);

// The base name made unique among the target folder's entries matching
// base "*" one of `patterns` ("*.cfx"): base, or base "_" n.
QString uniqueBaseName(const QString& folder, const QString& base, const QStringList& patterns);

}  // namespace efmconv
