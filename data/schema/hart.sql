-- hart.mdb: the WirelessHART catalogue the WirelessHART form looks its codes
-- up in (units, device-variable classifications, expanded device types and
-- their makers, the discrete variables' states and classes). The program
-- opens it read-only; its rows are in data/hart/.
PRAGMA user_version = 2;

CREATE TABLE tUnits (
  UnitCode INTEGER PRIMARY KEY,
  ShortDescription TEXT
) STRICT;

CREATE TABLE tDevVarCodes (
  ClassCode INTEGER PRIMARY KEY,
  Description TEXT
) STRICT;

-- A device type's key is its code as upper-case hexadecimal text, four
-- digits or more. CompanyName holds the ID of its maker in tCompanyNames; a
-- maker the catalogue does not know (Null, or an ID it lacks) leaves the
-- device type unnamed.
CREATE TABLE tExpandedDeviceTypeCodes (
  ExpandedDeviceCode TEXT PRIMARY KEY,
  Description TEXT,
  CompanyName INTEGER
) STRICT;

CREATE TABLE tCompanyNames (
  ID INTEGER PRIMARY KEY,
  CompanyName TEXT
) STRICT;

CREATE TABLE tDV_State (
  Code INTEGER PRIMARY KEY,
  Description TEXT
) STRICT;

-- The states a discrete variable of a class can be set to: up to three
-- state codes, an empty set point offering no state.
CREATE TABLE tDV_Class (
  Class INTEGER PRIMARY KEY,
  Setpoint1 INTEGER,
  Setpoint2 INTEGER,
  Setpoint3 INTEGER
) STRICT;
