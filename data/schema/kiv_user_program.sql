-- kiv_user_program.mdb: what the program has learnt about the user programs
-- running in devices, so that a program seen once is not read from a device
-- again: each program (by device type, name, version, date and point-type
-- list), the user-defined point types it adds and their parameters, and the
-- bytes of the user displays that belong to it. The identifiers are assigned
-- by the database when a row is inserted.

CREATE TABLE tUserProgram (
  UserProgramId INTEGER PRIMARY KEY,
  KivType INTEGER NOT NULL,
  Name TEXT NOT NULL,
  Version TEXT NOT NULL,
  Date TEXT NOT NULL,
  -- The program's point types, ascending, in decimal, separated by single blanks.
  PointType TEXT NOT NULL
) STRICT;

CREATE INDEX tUserProgram_Identity ON tUserProgram (KivType, Name, Version, Date, PointType);

CREATE TABLE tPointTypesUserData (
  PointTypeId INTEGER PRIMARY KEY,
  UserProgramId INTEGER NOT NULL REFERENCES tUserProgram (UserProgramId),
  PointType INTEGER NOT NULL,
  NumParameters INTEGER NOT NULL,
  Description TEXT
) STRICT;

CREATE INDEX tPointTypesUserData_Program ON tPointTypesUserData (UserProgramId, PointType);

CREATE TABLE tParametersUserData (
  PointTypeId INTEGER NOT NULL REFERENCES tPointTypesUserData (PointTypeId),
  Parameter INTEGER NOT NULL,
  Name TEXT,
  Abbrev TEXT,
  Access TEXT,
  DataType TEXT,
  Length INTEGER,
  UdpIndex INTEGER NOT NULL DEFAULT 0,
  HelpPointer INTEGER NOT NULL DEFAULT 0,
  row INTEGER NOT NULL DEFAULT 0,
  col INTEGER NOT NULL DEFAULT 0,
  ByteOffset INTEGER NOT NULL DEFAULT 0
) STRICT;

CREATE INDEX tParametersUserData_PointType ON tParametersUserData (PointTypeId, Parameter);

-- A display is identified by its program, number and name. Its bytes are kept
-- as they are: the first 65,536 in Data, the rest (none for most displays) in Data2.
CREATE TABLE tKivDisplay (
  UserProgramId INTEGER NOT NULL REFERENCES tUserProgram (UserProgramId),
  DisplayNumber INTEGER NOT NULL,
  Name TEXT,
  PointType INTEGER,
  Data BLOB,
  Data2 BLOB
) STRICT;

CREATE INDEX tKivDisplay_Identity ON tKivDisplay (UserProgramId, DisplayNumber, Name);
