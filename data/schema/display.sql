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
