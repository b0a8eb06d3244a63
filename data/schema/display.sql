-- display.mdb: the catalogues of the display editor. Its tables come with the
-- user displays; until then the file holds nothing but its format version.
PRAGMA user_version = 1;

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
