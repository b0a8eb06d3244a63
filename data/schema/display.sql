-- display.mdb: the catalogues of the display editor.
-- Its format version, then the tables of each catalogue, block by block.
PRAGMA user_version = 1;

-- The property catalogue of user display objects: every property an object
-- type lists in the property grid, with the key its value is kept under
-- (CodeName). The display editor's code keys on the PropertyTypeId numbers.
CREATE TABLE tProperties (
  PropertyTypeId INTEGER PRIMARY KEY,
  Name TEXT NOT NULL,
  InputTypeId INTEGER NOT NULL CHECK (InputTypeId BETWEEN 0 AND 8),
  DataType TEXT NOT NULL,
  DefaultValue TEXT,
  CodeName TEXT NOT NULL
) STRICT;

-- Which properties each object type (0 the display itself to 13) lists, in
-- which order, and whether the grid shows them.
CREATE TABLE tObjectProperties (
  ObjectTypeId INTEGER NOT NULL CHECK (ObjectTypeId BETWEEN 0 AND 13),
  PropertyTypeId INTEGER NOT NULL REFERENCES tProperties (PropertyTypeId),
  Visible INTEGER NOT NULL,
  Enabled INTEGER NOT NULL,
  Sequence INTEGER NOT NULL,
  PRIMARY KEY (ObjectTypeId, PropertyTypeId)
) STRICT;

-- The keypad display editor's working tables: one row per screen of the
-- display being edited, and one row per field of a screen's lines (two a
-- line). The program edits them in a private scratch copy of this file,
-- never in the file itself; a display leaves them only as an image.
CREATE TABLE tKeypadDisplayScreens (
  ScreenID INTEGER NOT NULL UNIQUE,
  ObjectType INTEGER NOT NULL DEFAULT 0,
  title TEXT NOT NULL DEFAULT '',
  OnOpenTLP TEXT NOT NULL DEFAULT '',
  OnOpenValue TEXT NOT NULL DEFAULT '',
  OnCloseTLP TEXT NOT NULL DEFAULT '',
  OnCloseValue TEXT NOT NULL DEFAULT '',
  PointTypes TEXT NOT NULL DEFAULT '',
  LineCount INTEGER NOT NULL DEFAULT 0,
  AccessControl TEXT NOT NULL DEFAULT ''
) STRICT;

CREATE TABLE tKeypadDisplayFields (
  FieldID INTEGER PRIMARY KEY,
  ScreenID INTEGER NOT NULL,
  LineNumber INTEGER NOT NULL,
  FieldNumber INTEGER NOT NULL,
  Type INTEGER NOT NULL DEFAULT 0,
  length INTEGER NOT NULL DEFAULT 0,
  Text TEXT NOT NULL DEFAULT '',
  TLP TEXT NOT NULL DEFAULT '',
  Justify INTEGER NOT NULL DEFAULT 0,
  Access INTEGER NOT NULL DEFAULT 0,
  LeadingText TEXT NOT NULL DEFAULT '',
  TrailingText TEXT NOT NULL DEFAULT '',
  DataPrecision INTEGER NOT NULL DEFAULT 0,
  UseDefaultFormat INTEGER NOT NULL DEFAULT 0,
  DataJustify INTEGER NOT NULL DEFAULT 0,
  Xpos INTEGER NOT NULL DEFAULT 0,
  Ypos INTEGER NOT NULL DEFAULT 0,
  Format TEXT NOT NULL DEFAULT '',
  Height INTEGER NOT NULL DEFAULT 0,
  TextSize INTEGER NOT NULL DEFAULT 0,
  ReservedU16 INTEGER NOT NULL DEFAULT 0,
  ReservedU32 INTEGER NOT NULL DEFAULT 0
) STRICT;
CREATE INDEX ixKeypadDisplayFieldsScreen ON tKeypadDisplayFields (ScreenID, LineNumber, FieldNumber);

-- The value lists of the property grid's list properties: tList names the
-- list of a PropertyTypeId, tListItems holds its entries in Sequence order
-- (the text shown and the value stored).
CREATE TABLE tList (
  ListItemId INTEGER PRIMARY KEY,
  PropertyTypeId INTEGER NOT NULL,
  Sequence INTEGER NOT NULL
) STRICT;

CREATE TABLE tListItems (
  ListItemId INTEGER NOT NULL REFERENCES tList (ListItemId),
  ItemText TEXT NOT NULL,
  ItemValue INTEGER NOT NULL
) STRICT;

-- The catalogue of the expression builder: main groups, their sub groups,
-- the functions and which sub group lists which function.
CREATE TABLE tScriptGroupsMain (
  ID INTEGER PRIMARY KEY,
  GroupName TEXT NOT NULL,
  Sequence INTEGER NOT NULL
) STRICT;

CREATE TABLE tScriptGroups (
  ID INTEGER PRIMARY KEY,
  GroupName TEXT NOT NULL,
  ParentGroupId INTEGER NOT NULL REFERENCES tScriptGroupsMain (ID),
  Sequence INTEGER NOT NULL
) STRICT;

CREATE TABLE tScriptFunctions (
  ID1 INTEGER PRIMARY KEY,
  Name TEXT NOT NULL,
  Syntax TEXT,
  Description TEXT
) STRICT;

CREATE TABLE tLinkScriptGroups (
  MainGroupId INTEGER NOT NULL REFERENCES tScriptGroupsMain (ID),
  SubGroupId INTEGER NOT NULL REFERENCES tScriptGroups (ID),
  FunctionId INTEGER NOT NULL REFERENCES tScriptFunctions (ID1)
) STRICT;
