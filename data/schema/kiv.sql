-- kiv.mdb: the parameter dictionary. Device types and their dictionary
-- versions, point types, parameters with data type, length, access,
-- conversion and range, the links that say from which dictionary version of
-- which device type a parameter exists, unit captions, alarm and event texts
-- and the FST command set. The program opens it read-mostly; the only rows it
-- changes are the two type-6 link rows 19467 and 19468. Data files made from
-- db960.mdb reach these tables by attaching this database.
--
-- Tables are STRICT: a value of the wrong type is refused, not stored.
-- Texts compare as the program expects: version texts without regard to case.

-- The dictionary's own version, compared with the program's version at
-- start-up (the lowest row counts) and written into every new data file.
CREATE TABLE tVersion (
  Version TEXT NOT NULL
) STRICT;

-- One row per device type code; KivDescription is the name shown for it.
CREATE TABLE tKivTypes (
  KivTypeID INTEGER PRIMARY KEY,
  KivDescription TEXT NOT NULL
) STRICT;

-- The dictionary versions of each device type. A parameter linked to a
-- version exists on every device of that type whose version is the same or
-- later in text order.
CREATE TABLE tKivVersion (
  KivVersionID INTEGER PRIMARY KEY,
  KivTypeID INTEGER NOT NULL REFERENCES tKivTypes (KivTypeID),
  Version TEXT NOT NULL COLLATE NOCASE,
  UNIQUE (KivTypeID, Version)
) STRICT;
CREATE INDEX tKivVersion_KivTypeID ON tKivVersion (KivTypeID, Version);

-- Firmware version texts and the dictionary version each maps to (by
-- KivVersionID, a version of the same device type).
CREATE TABLE tKivVersionAll (
  KivVersionID INTEGER NOT NULL REFERENCES tKivVersion (KivVersionID),
  KivTypeID INTEGER NOT NULL REFERENCES tKivTypes (KivTypeID),
  Version TEXT NOT NULL COLLATE NOCASE,
  UNIQUE (KivTypeID, Version)
) STRICT;
CREATE INDEX tKivVersionAll_KivVersionID ON tKivVersionAll (KivVersionID);

CREATE TRIGGER tKivVersionAll_same_type_insert BEFORE INSERT ON tKivVersionAll
WHEN NOT EXISTS (SELECT 1 FROM tKivVersion v WHERE v.KivVersionID = NEW.KivVersionID AND v.KivTypeID = NEW.KivTypeID)
BEGIN
  SELECT RAISE(ABORT, 'an alias must map to a dictionary version of its own device type');
END;
CREATE TRIGGER tKivVersionAll_same_type_update BEFORE UPDATE ON tKivVersionAll
WHEN NOT EXISTS (SELECT 1 FROM tKivVersion v WHERE v.KivVersionID = NEW.KivVersionID AND v.KivTypeID = NEW.KivTypeID)
BEGIN
  SELECT RAISE(ABORT, 'an alias must map to a dictionary version of its own device type');
END;

CREATE TABLE tPointTypes (
  PointType INTEGER PRIMARY KEY,
  Description TEXT NOT NULL,
  Abbrev TEXT NOT NULL
) STRICT;

-- Value conversions: Method 1 shows the stored value divided by Value1,
-- Method 2 the same quotient with three decimals; writing multiplies back.
CREATE TABLE tConversion (
  ConversionID INTEGER PRIMARY KEY,
  Method INTEGER NOT NULL,
  Value1 REAL,
  Value2 REAL
) STRICT;

-- Range checks. LowType and HighType: 0 an inclusive limit, 1 an exclusive
-- one (greater than LowLimit, less than HighLimit); no type, no limit.
CREATE TABLE tRange (
  RangeCheckID INTEGER PRIMARY KEY,
  LowType INTEGER CHECK (LowType IN (0, 1)),
  LowLimit REAL,
  HighType INTEGER CHECK (HighType IN (0, 1)),
  HighLimit REAL,
  CHECK ((LowType IS NULL) = (LowLimit IS NULL)),
  CHECK ((HighType IS NULL) = (HighLimit IS NULL))
) STRICT;

-- One parameter definition. Parameter n.1 to n.8 names bit 0 to bit 7 of
-- parameter n; such rows are read only for bit names.
CREATE TABLE tParameters (
  ParameterID INTEGER PRIMARY KEY,
  PointType INTEGER NOT NULL REFERENCES tPointTypes (PointType),
  Parameter REAL NOT NULL,
  Name TEXT,
  Access TEXT NOT NULL,
  DataType TEXT NOT NULL,
  Length INTEGER NOT NULL CHECK (Length > 0),
  Abbrev TEXT,
  ConversionID INTEGER REFERENCES tConversion (ConversionID),
  RangeCheckID INTEGER REFERENCES tRange (RangeCheckID),
  -- The value a new configuration file gets (as text), Null when none.
  "Default" TEXT
) STRICT;
CREATE INDEX tParameters_PointType_Parameter ON tParameters (PointType, Parameter);

-- Links a parameter row to a device type and the dictionary version that
-- introduces it there.
CREATE TABLE tLinkParameterKivTypeVersion (
  LinkParameterKivTypeVersionID INTEGER PRIMARY KEY,
  ParameterID INTEGER NOT NULL REFERENCES tParameters (ParameterID),
  KivTypeID INTEGER NOT NULL REFERENCES tKivTypes (KivTypeID),
  KivVersionID INTEGER NOT NULL REFERENCES tKivVersion (KivVersionID)
) STRICT;
CREATE INDEX tLinkParameterKivTypeVersion_ParameterID ON tLinkParameterKivTypeVersion (ParameterID);
CREATE INDEX tLinkParameterKivTypeVersion_KivVersionID ON tLinkParameterKivTypeVersion (KivVersionID);
CREATE INDEX tLinkParameterKivTypeVersion_KivTypeID ON tLinkParameterKivTypeVersion (KivTypeID);

-- A link always names a version of its own device type, also when the
-- program rewrites the version of a link row.
CREATE TRIGGER tLinkParameterKivTypeVersion_same_type_insert BEFORE INSERT ON tLinkParameterKivTypeVersion
WHEN NOT EXISTS (SELECT 1 FROM tKivVersion v WHERE v.KivVersionID = NEW.KivVersionID AND v.KivTypeID = NEW.KivTypeID)
BEGIN
  SELECT RAISE(ABORT, 'a link must name a dictionary version of its own device type');
END;
CREATE TRIGGER tLinkParameterKivTypeVersion_same_type_update BEFORE UPDATE ON tLinkParameterKivTypeVersion
WHEN NOT EXISTS (SELECT 1 FROM tKivVersion v WHERE v.KivVersionID = NEW.KivVersionID AND v.KivTypeID = NEW.KivTypeID)
BEGIN
  SELECT RAISE(ABORT, 'a link must name a dictionary version of its own device type');
END;

-- Named parameters 231 and up of the FST point types: values that live inside
-- a real parameter. ParameterX: its whole part is that real parameter, its
-- tenths digit minus 1 the byte offset (or bit selector) inside it. Rows are
-- read in stored order.
CREATE TABLE tExtraFstParameters (
  PointType INTEGER NOT NULL,
  Parameter INTEGER NOT NULL,
  Name TEXT NOT NULL,
  Abbrev TEXT NOT NULL,
  ParameterX REAL NOT NULL,
  UNIQUE (PointType, Parameter)
) STRICT;

-- Unit captions by unit code (the codes above 900 that unit labels carry).
CREATE TABLE tUnits (
  Parameter INTEGER PRIMARY KEY,
  English TEXT,
  Metric TEXT
) STRICT;

-- Words for coded parameter values, by named list: printed configurations,
-- event texts and EFM reports show Description in place of the value.
CREATE TABLE tValueDescriptions (
  ListName TEXT NOT NULL,
  Value INTEGER NOT NULL,
  Description TEXT NOT NULL,
  PRIMARY KEY (ListName, Value)
) STRICT;

-- Pick lists of the TLP selector: a list (by its number) offers the
-- parameters of its groups, groups in Sequence order and the parameters of a
-- group in theirs. A parameter is offered on a device where its link to the
-- device type and dictionary version exists.
CREATE TABLE tTlpList (
  TLPListID INTEGER PRIMARY KEY,
  ListNumber INTEGER NOT NULL UNIQUE,
  Description TEXT
) STRICT;

CREATE TABLE tParameterGroup (
  ParameterGroupID INTEGER PRIMARY KEY,
  Description TEXT
) STRICT;

CREATE TABLE tLinkGroupList (
  LinkGroupListID INTEGER PRIMARY KEY,
  TLPListID INTEGER NOT NULL REFERENCES tTlpList (TLPListID),
  ParamGroupID INTEGER NOT NULL REFERENCES tParameterGroup (ParameterGroupID),
  Sequence INTEGER NOT NULL
) STRICT;

CREATE TABLE tLinkParameterGroup (
  LinkParameterGroupID INTEGER PRIMARY KEY,
  ParameterGroupID INTEGER NOT NULL REFERENCES tParameterGroup (ParameterGroupID),
  ParameterID INTEGER NOT NULL REFERENCES tParameters (ParameterID),
  Sequence INTEGER NOT NULL
) STRICT;
CREATE INDEX tLinkParameterGroup_ParameterGroupID ON tLinkParameterGroup (ParameterGroupID);

-- Alarm and event texts of the flagship series. Alarm texts are looked up by
-- position in code order, so the alarm codes run from 0 without gaps.
CREATE TABLE tAlarmCodes (
  AlarmCode INTEGER PRIMARY KEY,
  Description TEXT NOT NULL
) STRICT;

CREATE TABLE tEventCodes (
  EventCode INTEGER PRIMARY KEY,
  Description TEXT NOT NULL
) STRICT;

-- The FST command set and the categories of the command picker.
-- The program's menus: top-level entries and every item with its screen
-- function and default access levels. Start-up merges them into the menu
-- security database, keeping levels an administrator set there. tMenu is the
-- menu path table that only the command line reads.
CREATE TABLE tMenuTop (
  id INTEGER PRIMARY KEY,
  ParentName TEXT
) STRICT;

CREATE TABLE tMenuDefaults (
  id INTEGER PRIMARY KEY,
  ParentID INTEGER,
  Name TEXT,
  "Index" INTEGER,
  ScreenFunction INTEGER,
  Description TEXT,
  ToolbarButton INTEGER,
  ReadLevel INTEGER,
  WriteLevel INTEGER
) STRICT;

CREATE TABLE tMenu (
  ParentID INTEGER,
  MenuID INTEGER,
  Name TEXT,
  SendKey TEXT
) STRICT;

CREATE TABLE tFstCommandCategories (
  CategoryID INTEGER PRIMARY KEY,
  Description TEXT NOT NULL
) STRICT;

CREATE TABLE tFstCommands (
  CMD TEXT PRIMARY KEY,
  idx INTEGER NOT NULL UNIQUE CHECK (idx BETWEEN 0 AND 255),
  NumArgs INTEGER NOT NULL CHECK (NumArgs BETWEEN 0 AND 2),
  Arg1Type INTEGER NOT NULL DEFAULT 0,
  Arg2Type INTEGER NOT NULL DEFAULT 0,
  DESC TEXT,
  CategoryID INTEGER REFERENCES tFstCommandCategories (CategoryID)
) STRICT;

-- Range limits of the flagship series (device types 6, 11 and 15) by point
-- type and whole parameter, as texts: Low is the limit, or ">" and the limit
-- for an exclusive one, or Null for none; High is the inclusive limit or
-- Null. Numbers are written with "." and without a fraction when whole.
CREATE VIEW qRange_960 AS
SELECT DISTINCT
  p.PointType AS PointType,
  CAST(p.Parameter AS INTEGER) AS Parameter,
  CASE r.LowType
    WHEN 0 THEN CASE WHEN r.LowLimit = CAST(r.LowLimit AS INTEGER)
                     THEN CAST(CAST(r.LowLimit AS INTEGER) AS TEXT) ELSE CAST(r.LowLimit AS TEXT) END
    WHEN 1 THEN '>' || CASE WHEN r.LowLimit = CAST(r.LowLimit AS INTEGER)
                     THEN CAST(CAST(r.LowLimit AS INTEGER) AS TEXT) ELSE CAST(r.LowLimit AS TEXT) END
  END AS Low,
  CASE r.HighType
    WHEN 0 THEN CASE WHEN r.HighLimit = CAST(r.HighLimit AS INTEGER)
                     THEN CAST(CAST(r.HighLimit AS INTEGER) AS TEXT) ELSE CAST(r.HighLimit AS TEXT) END
  END AS High
FROM tParameters p
JOIN tRange r ON r.RangeCheckID = p.RangeCheckID
WHERE p.Parameter = CAST(p.Parameter AS INTEGER)
  AND EXISTS (SELECT 1 FROM tLinkParameterKivTypeVersion l
              WHERE l.ParameterID = p.ParameterID AND l.KivTypeID IN (6, 11, 15));

-- The default values of the I/O points and of history point 1 of a new
-- configuration file of the 230 series, one row per parameter. PointNumber
-- is the I/O position of the point in the sensor (DVS, PIM) and system
-- analog input tables, and 1 in the history table and in the table of the
-- on-board and slot I/O (one set per point type for every such position).
CREATE TABLE tDefaultValuesHistoryL1_230 (
  PointType INTEGER NOT NULL,
  PointNumber INTEGER NOT NULL,
  Parameter INTEGER NOT NULL,
  Value TEXT,
  PRIMARY KEY (PointType, PointNumber, Parameter)
) STRICT;
CREATE TABLE tDefaultValuesDVS_230 (
  PointType INTEGER NOT NULL,
  PointNumber INTEGER NOT NULL,
  Parameter INTEGER NOT NULL,
  Value TEXT,
  PRIMARY KEY (PointType, PointNumber, Parameter)
) STRICT;
CREATE TABLE tDefaultValuesPIM_230 (
  PointType INTEGER NOT NULL,
  PointNumber INTEGER NOT NULL,
  Parameter INTEGER NOT NULL,
  Value TEXT,
  PRIMARY KEY (PointType, PointNumber, Parameter)
) STRICT;
CREATE TABLE tDefaultValuesXIO_230 (
  PointType INTEGER NOT NULL,
  PointNumber INTEGER NOT NULL,
  Parameter INTEGER NOT NULL,
  Value TEXT,
  PRIMARY KEY (PointType, PointNumber, Parameter)
) STRICT;
CREATE TABLE tDefaultValuesSysAI_230 (
  PointType INTEGER NOT NULL,
  PointNumber INTEGER NOT NULL,
  Parameter INTEGER NOT NULL,
  Value TEXT,
  PRIMARY KEY (PointType, PointNumber, Parameter)
) STRICT;
