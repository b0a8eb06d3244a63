// What the writers of new configuration files of the 233 family and the 230
// and 960 series share: the part number setting of each family, the newest
// dictionary version of a device type and its parameter rows.
#pragma once

#include <QString>
#include <functional>
#include <map>
#include <vector>

#include "db/value.h"

#include "views/new_config_settings.h"
#include "views/new_config_state.h"

namespace db {
class Connection;
class Transaction;
class WholeFile;
}  // namespace db


namespace newconfig {

// The family's part number setting: six characters beginning with W (the
// letter by which the reader finds it); any other setting gives the default.
QString partNumber(const QString& key, const QString& fallback);

// The newest dictionary version of a device type in text order, "" when the
// dictionary has none.
QString newestVersion(int kivType);

// One parameter row of a device type's dictionary, as a new file takes it.
struct DictionaryRow {
  int parameter;
  QString dataType;
  db::Value defaultValue;  // Null where the row has none, or the dictionary no Default column
  QString version;         // the version that gave the row
  qint16 length = 0;       // the dictionary's length of the value
};

// What a new point of the type holds in this parameter, as a ".960" row
// keeps it: the dictionary's default, else the value of a field of zero
// bytes, as a device sets up a point it adds (0, 0.0, an empty text, the
// TLP 0, 0, 0).
QString newPointValue(const DictionaryRow& row);

// The row text of newPointValue in a new file, at most `maxLength`
// characters: a text cleaned of what a row may not hold (CleanConfigText);
// a number, a date or a TLP as its type writes it, so that it reads back as
// a value of its type (a date's text holds colons, which the cleaning
// drops).
QString newPointRowText(const DictionaryRow& row, int maxLength);

// The dictionary rows of `kivType` at or below `version`, by point type in
// parameter order. A parameter that several versions list comes once, as
// the newest of them gives it.
std::map<int, std::vector<DictionaryRow>> dictionaryRows(int kivType, const QString& version);

// The version text of a new file: part number, four spaces, "Ver ", version.
QString versionText(const QString& partNumber, const QString& version);

// Writes every point the run counts, point type by point type from
// `firstType` to 254, skipping the types `takes` declines: the status says
// "Saving point type T, point number N", the run yields after each point and
// each point type, and its Cancel ends the walk.
void writePoints(NewConfigState& state, int firstType, const std::function<bool(int type)>& takes,
                 const std::function<void(int type, int n)>& write);

enum class Finished { Written, Cancelled, TargetHeld };

// The end every writer shares: a cancelled run rolls its rows back and leaves
// whatever was at the target; a complete one commits them, closes the file
// and puts it in place. TargetHeld when the target cannot be replaced (held
// open, not writable): each writer words its own message. Other failures
// throw rt::Error.
Finished finish(db::WholeFile& file, db::Connection& cn, db::Transaction& transaction, bool cancelled);

// Called from a writer's catch (...): gives the form the standard report of
// `place` for the exception being handled (state.messages), an rt::Error as
// it is and any other standard exception as error 5 with its text. Anything
// else goes on up.
void reportFailure(const QString& place, NewConfigState& state);

}  // namespace newconfig
