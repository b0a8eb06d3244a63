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
  "Default" TEXT,
  -- A secret (a password, PIN, join or encryption key): never printed nor
  -- exported in clear. Null: not a secret; 0: a secret on every point; a
  -- module type code: a secret on a module point whose parameter 0 holds
  -- that module type (the same parameter means other things on others).
  Secret INTEGER CHECK (Secret IS NULL OR Secret >= 0)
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
  WriteLevel INTEGER,
  -- The access level editor's listing order, the option whose level this
  -- one takes over when that option's level is saved (0: none), and whether
  -- the editor leaves the option out of its list.
  Sequence INTEGER,
  SameAs INTEGER,
  Hide INTEGER
) STRICT;

CREATE TABLE tMenu (
  ParentID INTEGER,
  MenuID INTEGER,
  Name TEXT,
  SendKey TEXT
) STRICT;

-- The menus that carry access levels (their number is tMenuDefaults.ParentID).
INSERT INTO tMenuTop (id, ParentName) VALUES
  (1, 'File'),
  (2, 'Edit'),
  (3, 'View'),
  (4, 'View History'),
  (5, 'View Alarms'),
  (6, 'View Events'),
  (7, 'View Audit Log'),
  (8, 'View Display'),
  (9, 'Device'),
  (10, 'Configure I/O'),
  (11, 'Configure Control'),
  (12, 'Configure'),
  (13, 'Configure Modbus'),
  (14, 'Configure User Data'),
  (15, 'Meter Setup'),
  (16, 'Meter'),
  (17, 'Meter Calibration'),
  (18, 'Meter Values'),
  (19, 'Utilities'),
  (20, 'Tools'),
  (21, 'Device Displays'),
  (22, 'Configure LCD User List');
-- Every menu option: its menu and index, the screen function it opens, its
-- toolbar button, its factory-default read and write levels, its place in
-- the level editor's list, the option whose level it follows (the recent
-- files follow Open, a submenu item its single-item twin) and whether the
-- editor leaves it out of its list.
INSERT INTO tMenuDefaults (id, ParentID, Name, "Index", ScreenFunction, Description, ToolbarButton, ReadLevel, WriteLevel, Sequence, SameAs, Hide) VALUES
  (101, 1, 'New', 1, NULL, 'New', 1, 0, 1, 10, 0, 0),
  (102, 1, 'Open...', 2, NULL, 'Open...', 2, 0, 1, 20, 0, 0),
  (103, 1, 'Download...', 3, NULL, 'Download...', 0, 0, 1, 30, 0, 0),
  (105, 1, 'Close', 5, NULL, 'Close', 0, 0, 1, 40, 0, 0),
  (106, 1, 'Save Configuration', 6, NULL, 'Save Configuration', 3, 0, 1, 50, 0, 0),
  (107, 1, 'Print Configuration', 7, NULL, 'Print Configuration', 9, 0, 1, 60, 0, 0),
  (109, 1, 'Print', 9, NULL, 'Print', 0, 0, 1, 70, 0, 0),
  (110, 1, 'Print Setup', 10, NULL, 'Print Setup', 0, 0, 1, 80, 0, 0),
  (112, 1, '1', 12, NULL, '1', 0, 0, 1, 90, 102, 1),
  (113, 1, '2', 13, NULL, '2', 0, 0, 1, 100, 102, 1),
  (114, 1, '3', 14, NULL, '3', 0, 0, 1, 110, 102, 1),
  (115, 1, '4', 15, NULL, '4', 0, 0, 1, 120, 102, 1),
  (116, 1, '5', 16, NULL, '5', 0, 0, 1, 130, 102, 1),
  (117, 1, '6', 17, NULL, '6', 0, 0, 1, 140, 102, 1),
  (119, 1, 'Exit', 19, NULL, 'Exit', 0, 0, 1, 150, 0, 0),
  (201, 2, 'Undo', 1, NULL, 'Undo', 0, 0, 1, 160, 0, 0),
  (203, 2, 'Cut', 3, NULL, 'Cut', 5, 0, 1, 170, 0, 0),
  (204, 2, 'Copy', 4, NULL, 'Copy', 6, 0, 1, 180, 0, 0),
  (205, 2, 'Paste', 5, NULL, 'Paste', 7, 0, 1, 190, 0, 0),
  (301, 3, 'Directory', 1, NULL, 'Directory', 0, 0, 1, 200, 0, 0),
  (302, 3, 'EFM Report', 2, NULL, 'EFM Report', 0, 0, 1, 210, 0, 0),
  (303, 3, 'Calibration Report', 3, NULL, 'Calibration Report', 0, 0, 1, 220, 0, 0),
  (304, 3, 'History', 4, NULL, 'History', 0, 0, 1, 230, 0, 0),
  (305, 3, 'Transaction History', 5, NULL, 'Transaction History', 0, 0, 1, 240, 0, 0),
  (306, 3, 'Alarms', 6, NULL, 'Alarms', 0, 0, 1, 250, 0, 0),
  (307, 3, 'Events', 7, NULL, 'Events', 0, 0, 1, 260, 0, 0),
  (308, 3, 'Audit Log', 8, NULL, 'Audit Log', 0, 0, 1, 270, 0, 0),
  (309, 3, 'Display', 9, NULL, 'Display', 0, 0, 1, 280, 0, 0),
  (310, 3, 'I/O Monitor', 10, 59, 'I/O Monitor', 0, 0, 1, 290, 0, 0),
  (312, 3, 'Toolbar', 12, NULL, 'Toolbar', 0, 0, 1, 300, 0, 0),
  (314, 3, 'Refresh User Program Tree', 14, NULL, 'Refresh User Program Tree', 0, 0, 1, 310, 0, 0),
  (401, 4, 'From Device', 1, NULL, 'From Device', 0, 0, 1, 320, 0, 0),
  (402, 4, 'From File', 2, NULL, 'From File', 0, 0, 1, 330, 0, 0),
  (403, 4, 'Between Dates', 3, NULL, 'Between Dates', 0, 0, 1, 340, 0, 0),
  (501, 5, 'From Device', 1, NULL, 'From Device', 0, 0, 1, 350, 0, 0),
  (502, 5, 'From File', 2, NULL, 'From File', 0, 0, 1, 360, 0, 0),
  (601, 6, 'From Device', 1, NULL, 'From Device', 0, 0, 1, 370, 0, 0),
  (602, 6, 'From File', 2, NULL, 'From File', 0, 0, 1, 380, 0, 0),
  (701, 7, 'From Device', 1, NULL, 'From Device', 0, 0, 1, 390, 0, 0),
  (702, 7, 'From File', 2, NULL, 'From File', 0, 0, 1, 400, 0, 0),
  (801, 8, 'New', 1, NULL, 'New', 0, 0, 1, 410, 0, 0),
  (802, 8, 'Display1', 2, NULL, 'Display1', 14, 0, 1, 420, 0, 0),
  (803, 8, 'Display2', 3, NULL, 'Display2', 15, 0, 1, 430, 0, 0),
  (804, 8, 'From File', 4, 56, 'From File', 0, 0, 1, 440, 0, 0),
  (805, 8, 'From Device', 5, 68, 'From Device', 0, 0, 1, 450, 0, 0),
  (901, 9, 'Direct Connect', 1, NULL, 'Direct Connect', 11, 0, 1, 460, 0, 0),
  (902, 9, 'Connect', 2, NULL, 'Connect', 12, 0, 1, 470, 0, 0),
  (904, 9, 'Collect Data', 4, 48, 'Collect Data', 0, 0, 1, 480, 0, 0),
  (905, 9, 'Clock', 5, 21, 'Clock', 26, 0, 1, 490, 0, 0),
  (906, 9, 'Security', 6, 34, 'Security', 0, 3, 5, 500, 0, 0),
  (907, 9, 'Comm Ports', 7, 4, 'Comm Ports', 24, 0, 1, 510, 0, 0),
  (908, 9, 'Memory', 8, 60, 'Memory', 0, 0, 1, 520, 0, 0),
  (909, 9, 'Information', 9, 24, 'Information', 0, 0, 1, 530, 0, 0),
  (910, 9, 'Flags', 10, 23, 'Flags', 25, 0, 1, 540, 0, 0),
  (1001, 10, 'AI Points', 1, 1, 'AI Points', 17, 0, 1, 550, 0, 0),
  (1002, 10, 'AO Points', 2, 2, 'AO Points', 21, 0, 1, 560, 0, 0),
  (1003, 10, 'DI Points', 3, 7, 'DI Points', 18, 0, 1, 570, 0, 0),
  (1004, 10, 'DO Points', 4, 8, 'DO Points', 22, 0, 1, 580, 0, 0),
  (1005, 10, 'PI Points', 5, 19, 'PI Points', 19, 0, 1, 590, 0, 0),
  (1006, 10, 'TC Points', 6, 31, 'TC Points', 0, 0, 1, 600, 0, 0),
  (1007, 10, 'RTD Points', 7, 35, 'RTD Points', 0, 0, 1, 610, 0, 0),
  (1008, 10, 'System AI Points', 8, 32, 'System AI Points', 0, 0, 1, 620, 0, 0),
  (1009, 10, 'Soft Points', 9, 25, 'Soft Points', 0, 0, 1, 630, 0, 0),
  (1010, 10, 'Extended Soft Points', 10, 74, 'Extended Soft Points', 0, 0, 1, 640, 0, 0),
  (1011, 10, 'MVS Sensor', 11, 14, 'MVS Sensor', 0, 0, 1, 650, 0, 0),
  (1012, 10, 'HART Points', 12, 63, 'HART Points', 0, 0, 1, 660, 0, 0),
  (1013, 10, 'Setup', 13, 62, 'Setup', 0, 0, 1, 670, 0, 0),
  (1014, 10, 'Advanced Pulse Module', 14, 66, 'Advanced Pulse Module', 0, 0, 1, 680, 0, 0),
  (1015, 10, 'ACIO Module', 15, 67, 'ACIO Module', 0, 0, 1, 690, 0, 0),
  (1016, 10, 'Virtual DO Points', 16, 73, 'Virtual DO Points', 0, 0, 1, 700, 0, 0),
  (1017, 10, 'IEC62591 Module', 17, 77, 'IEC62591 Module', 0, 0, 1, 710, 0, 0),
  (1018, 10, 'Network Radio Module', 18, 78, 'Network Radio Module', 0, 0, 1, 720, 0, 0),
  (1101, 11, 'FST Registers', 1, 9, 'FST Registers', 32, 0, 1, 730, 0, 0),
  (1102, 11, 'PID Loop', 2, 17, 'PID Loop', 31, 0, 1, 740, 0, 0),
  (1103, 11, 'Radio Power Control', 3, 20, 'Radio Power Control', 0, 0, 1, 750, 0, 0),
  (1104, 11, 'Sampler/Odorizer', 4, 36, 'Sampler/Odorizer', 0, 0, 1, 760, 0, 0),
  (1105, 11, 'Zefra', 5, 45, 'Zefra', 0, 0, 1, 770, 0, 0),
  (1201, 12, 'I/O', 1, NULL, 'I/O', 0, 0, 1, 780, 0, 0),
  (1202, 12, 'Control', 2, NULL, 'Control', 0, 0, 1, 790, 0, 0),
  (1203, 12, 'History Segments', 3, 33, 'History Segments', 0, 0, 1, 800, 0, 0),
  (1204, 12, 'History Points', 4, 11, 'History Points', 0, 0, 1, 810, 0, 0),
  (1205, 12, 'Opcode Table', 5, 16, 'Opcode Table', 0, 0, 1, 820, 0, 0),
  (1206, 12, 'MODBUS', 6, 38, 'MODBUS', 0, 0, 1, 830, 0, 0),
  (1207, 12, 'MODBUS', 7, NULL, 'MODBUS', 0, 0, 1, 840, 1206, 1),
  (1208, 12, 'LCD User List', 8, 37, 'LCD User List', 0, 0, 1, 850, 0, 0),
  (1209, 12, 'LCD', 9, 64, 'LCD', 0, 0, 1, 860, 0, 0),
  (1210, 12, 'LCD User List', 10, NULL, 'LCD User List', 0, 0, 1, 870, 1208, 1),
  -- The LCD user list submenu's BLM and chart lists: their screens follow the
  -- LCD User List's level; the submenu's items carry no option of their own.
  (2202, 22, 'BLM', 2, 70, 'LCD User List BLM', 0, 0, 1, 871, 1208, 1),
  (2203, 22, 'Chart', 3, 71, 'LCD User List Chart', 0, 0, 1, 872, 1208, 1),
  (1211, 12, 'User Data', 11, 54, 'User Data', 0, 0, 1, 880, 0, 0),
  (1212, 12, 'Data Logger', 12, 76, 'Data Logger', 0, 0, 1, 890, 0, 0),
  (1213, 12, 'Network Interface', 13, NULL, 'Network Interface', 0, 0, 1, 900, 0, 0),
  (1214, 12, 'Transaction History', 14, 79, 'Transaction History', 0, 0, 1, 910, 0, 0),
  -- A set's transaction points: no menu item names them (the Transaction
  -- History window's Config opens them); their screen follows its level.
  (9002, 0, 'Transaction Points', 0, 80, 'Transaction History Points', 0, 0, 1, 911, 1214, 1),
  (1301, 13, 'Configuration', 1, 38, 'Configuration', 0, 0, 1, 920, 0, 0),
  (1302, 13, 'Registers', 2, 39, 'Registers', 0, 0, 1, 930, 0, 0),
  (1303, 13, 'History', 3, 46, 'History', 0, 0, 1, 940, 0, 0),
  (1304, 13, 'Master Table', 4, 50, 'Master Table', 0, 0, 1, 950, 0, 0),
  (1305, 13, 'Master Modem', 5, 51, 'Master Modem', 0, 0, 1, 960, 0, 0),
  (1401, 14, 'UD1', 1, NULL, 'UD1', 0, 0, 1, 970, 0, 0),
  (1402, 14, 'UD2', 2, NULL, 'UD2', 0, 0, 1, 980, 0, 0),
  (1403, 14, 'UD3', 3, NULL, 'UD3', 0, 0, 1, 990, 0, 0),
  (1404, 14, 'UD4', 4, NULL, 'UD4', 0, 0, 1, 1000, 0, 0),
  (1405, 14, 'UD5', 5, NULL, 'UD5', 0, 0, 1, 1010, 0, 0),
  (1406, 14, 'UD6', 6, NULL, 'UD6', 0, 0, 1, 1020, 0, 0),
  (1407, 14, 'UD7', 7, NULL, 'UD7', 0, 0, 1, 1030, 0, 0),
  (1408, 14, 'UD8', 8, NULL, 'UD8', 0, 0, 1, 1040, 0, 0),
  (1409, 14, 'UD9', 9, NULL, 'UD9', 0, 0, 1, 1050, 0, 0),
  (1410, 14, 'UD10', 10, NULL, 'UD10', 0, 0, 1, 1060, 0, 0),
  (1411, 14, 'UD11', 11, NULL, 'UD11', 0, 0, 1, 1070, 0, 0),
  (1412, 14, 'UD12', 12, NULL, 'UD12', 0, 0, 1, 1080, 0, 0),
  (1413, 14, 'UD13', 13, NULL, 'UD13', 0, 0, 1, 1090, 0, 0),
  (1414, 14, 'UD14', 14, NULL, 'UD14', 0, 0, 1, 1100, 0, 0),
  (1415, 14, 'UD15', 15, NULL, 'UD15', 0, 0, 1, 1110, 0, 0),
  (1416, 14, 'UD16', 16, NULL, 'UD16', 0, 0, 1, 1120, 0, 0),
  (1417, 14, 'UD17', 17, NULL, 'UD17', 0, 0, 1, 1130, 0, 0),
  (1418, 14, 'UD18', 18, NULL, 'UD18', 0, 0, 1, 1140, 0, 0),
  (1500, 15, 'Station', 0, 28, 'Station', 0, 0, 1, 1150, 0, 0),
  (1501, 15, 'Orifice Meter', 1, 29, 'Orifice Meter', 28, 0, 1, 1160, 0, 0),
  (1502, 15, 'Turbine Meter', 2, 30, 'Turbine Meter', 27, 0, 1, 1170, 0, 0),
  (1600, 16, 'Setup', 0, NULL, 'Setup', 0, 0, 1, 1180, 1601, 1),
  (1601, 16, 'Setup', 1, 13, 'Setup', 0, 0, 1, 1190, 0, 0),
  (1603, 16, 'Calibration', 3, NULL, 'Calibration', 0, 0, 1, 1200, 1604, 1),
  (1604, 16, 'Calibration', 4, 12, 'Calibration', 0, 0, 1, 1210, 0, 0),
  (1605, 16, 'Values', 5, NULL, 'Values', 0, 0, 1, 1220, 1606, 1),
  (1606, 16, 'Values', 6, 52, 'Values', 0, 0, 1, 1230, 0, 0),
  (1607, 16, 'Plate Change', 7, 18, 'Plate Change', 29, 0, 1, 1240, 0, 0),
  (1608, 16, 'History', 8, 55, 'History', 0, 0, 1, 1250, 0, 0),
  (1609, 16, 'Comm with LPP', 9, NULL, 'Comm with LPP', 0, 0, 1, 1260, 0, 0),
  (1610, 16, 'Regulator Control', 10, NULL, 'Regulator Control', 0, 0, 1, 1270, 0, 0),
  (1611, 16, 'Holiday Dates', 11, NULL, 'Holiday Dates', 0, 0, 1, 1280, 0, 0),
  (1612, 16, 'Comm with DRs', 12, NULL, 'Comm with DRs', 0, 0, 1, 1290, 0, 0),
  (1613, 16, 'Low Press Control', 13, NULL, 'Low Press Control', 0, 0, 1, 1300, 0, 0),
  (1701, 17, 'Orifice Meter', 1, 41, 'Orifice Meter', 0, 0, 1, 1310, 0, 0),
  (1702, 17, 'Turbine Meter', 2, 42, 'Turbine Meter', 0, 0, 1, 1320, 0, 0),
  (1801, 18, 'Orifice Meter', 1, 43, 'Orifice Meter', 0, 0, 1, 1330, 0, 0),
  (1802, 18, 'Turbine Meter', 2, 44, 'Turbine Meter', 0, 0, 1, 1340, 0, 0),
  (1900, 19, 'Update Firmware', 0, 26, 'Update Firmware', 0, 3, 3, 1350, 0, 0),
  (1901, 19, 'Upgrade Hardware', 1, NULL, 'Upgrade Hardware', 0, 0, 1, 1360, 0, 0),
  (1902, 19, 'Pulse Input Module Diagnostic', 2, NULL, 'Pulse Input Module Diagnostic', 0, 0, 1, 1370, 0, 0),
  (1905, 19, 'Convert EFM File', 5, NULL, 'Convert EFM File', 0, 0, 1, 1380, 0, 0),
  (1906, 19, 'User Program Administrator', 6, 53, 'User Program Administrator', 0, 2, 3, 1390, 0, 0),
  (1907, 19, 'VANTREL Security', 7, 58, 'VANTREL Security', 0, 3, 5, 1400, 0, 0),
  (1908, 19, 'AI Calibration Values', 8, 3, 'AI Calibration Values', 0, 0, 1, 1410, 0, 0),
  (1909, 19, 'RTD Calibration Values', 9, 47, 'RTD Calibration Values', 0, 0, 1, 1420, 0, 0),
  (1910, 19, 'MVS Calibration Values', 10, 15, 'MVS Calibration Values', 0, 0, 1, 1430, 0, 0),
  (1911, 19, 'FST Editor', 11, 40, 'FST Editor', 0, 0, 1, 1440, 0, 0),
  (1912, 19, 'Keypad Display Editor', 12, 64, 'Keypad Display Editor', 0, 0, 1, 1450, 0, 0),
  (1913, 19, 'Custom Display Editor', 13, NULL, 'Custom Display Editor', 0, 0, 1, 1460, 0, 0),
  (1914, 19, 'Custom EFM Report Editor', 14, NULL, 'Custom EFM Report Editor', 0, 0, 1, 1470, 0, 0),
  (1915, 19, 'Read File From Device', 15, 72, 'Read File From Device', 0, 0, 1, 1480, 0, 0),
  (1916, 19, 'WM Lock/Unlock', 16, 75, 'WM Lock/Unlock', 0, 0, 1, 1490, 0, 0),
  (1917, 19, 'Communications Monitor', 17, 6, 'Communications Monitor', 0, 0, 1, 1500, 0, 0),
  (2001, 20, 'Customize', 1, NULL, 'Customize', 0, 0, 1, 1510, 0, 0),
  (2003, 20, 'Options', 3, 57, 'Options', 0, 0, 1, 1520, 0, 0),
  (2100, 21, 'Administrator', 0, 61, 'Administrator', 0, 0, 1, 1530, 0, 0),
  (9001, 0, 'Module View', 0, 65, 'The configuration trees module view', 0, 0, 1, 1540, 0, 1);
-- The command line's menu paths: each item's name and the access key that
-- chooses it from its parent level (ParentID 0: the menu bar).
INSERT INTO tMenu (ParentID, MenuID, Name, SendKey) VALUES
  (0, 1, 'File', 'F'),
  (1, 2, 'New', 'N'),
  (1, 3, 'Open', 'O'),
  (1, 4, 'Download', 'D'),
  (1, 5, 'Close', 'C'),
  (1, 6, 'Save Configuration', 'S'),
  (1, 7, 'Print Configuration', 'F'),
  (1, 8, 'Print', 'P'),
  (1, 9, 'Print Setup', 'R'),
  (1, 10, '1', '1'),
  (1, 11, '2', '2'),
  (1, 12, '3', '3'),
  (1, 13, '4', '4'),
  (1, 14, '5', '5'),
  (1, 15, '6', '6'),
  (1, 16, 'Exit', 'X'),
  (0, 17, 'Edit', 'E'),
  (17, 18, 'Undo', 'U'),
  (17, 19, 'Cut', 'T'),
  (17, 20, 'Copy', 'C'),
  (17, 21, 'Paste', 'P'),
  (0, 22, 'View', 'V'),
  (22, 23, 'Directory', 'D'),
  (22, 24, 'EFM Report', 'R'),
  (22, 25, 'Calibration Report', 'C'),
  (22, 26, 'History', 'H'),
  (26, 27, 'From Device', 'D'),
  (26, 28, 'From File', 'F'),
  (26, 29, 'Between Dates', 'B'),
  (22, 30, 'Transaction History', 'T'),
  (30, 31, 'From Device', 'D'),
  (30, 32, 'From File', 'F'),
  (22, 33, 'Alarms', 'A'),
  (33, 34, 'From Device', 'D'),
  (33, 35, 'From File', 'F'),
  (22, 36, 'Events', 'E'),
  (36, 37, 'From Device', 'D'),
  (36, 38, 'From File', 'F'),
  (22, 39, 'Audit Log', 'L'),
  (39, 40, 'From Device', 'D'),
  (39, 41, 'From File', 'F'),
  (22, 42, 'Display', 'P'),
  (42, 43, 'New', 'N'),
  (42, 44, 'Display1', '1'),
  (42, 45, 'Display2', '2'),
  (42, 46, 'From File', 'F'),
  (42, 47, 'From Device', 'D'),
  (47, 48, 'Administrator', 'A'),
  (22, 49, 'I/O Monitor', 'I'),
  (22, 50, 'Toolbar', 'T'),
  (22, 51, 'Refresh User Program Tree', 'R'),
  (0, 52, 'KIV', 'K'),
  (52, 53, 'Direct Connect', 'D'),
  (52, 54, 'Connect', 'C'),
  (52, 55, 'Collect Data', 'O'),
  (52, 56, 'Clock', 'L'),
  (52, 57, 'Security', 'S'),
  (52, 58, 'Comm Ports', 'P'),
  (52, 59, 'Memory', 'M'),
  (52, 60, 'Information', 'I'),
  (52, 61, 'Flags', 'F'),
  (0, 62, 'Device', 'D'),
  (62, 63, 'Direct Connect', 'D'),
  (62, 64, 'Connect', 'C'),
  (62, 65, 'Collect Data', 'O'),
  (62, 66, 'Clock', 'L'),
  (62, 67, 'Security', 'S'),
  (62, 68, 'Comm Ports', 'P'),
  (62, 69, 'Memory', 'M'),
  (62, 70, 'Information', 'I'),
  (62, 71, 'Flags', 'F'),
  (0, 72, 'Configure', 'C'),
  (72, 73, 'I/O', 'I'),
  (73, 74, 'AI Points', 'A'),
  (73, 75, 'AO Points', 'O'),
  (73, 76, 'DI Points', 'I'),
  (73, 77, 'DO Points', 'D'),
  (73, 78, 'PI Points', 'P'),
  (73, 79, 'TC Points', 'T'),
  (73, 80, 'RTD Points', 'R'),
  (73, 81, 'System AI Points', 'S'),
  (73, 82, 'Soft Points', 'F'),
  (73, 83, 'Extended Soft Points', 'E'),
  (73, 84, 'MVS Sensor', 'M'),
  (73, 85, 'HART Points', 'H'),
  (73, 86, 'Setup', 'S'),
  (73, 87, 'Advanced Pulse Module', 'V'),
  (73, 88, 'ACIO Module', 'C'),
  (73, 89, 'Virtual DO Points', 'V'),
  (73, 90, 'IEC62591 Module', 'I'),
  (73, 91, 'Network Radio Module', 'N'),
  (72, 92, 'Control', 'N'),
  (92, 93, 'FST Registers', 'F'),
  (92, 94, 'PID Loop', 'P'),
  (92, 95, 'Radio Power Control', 'R'),
  (92, 96, 'Sampler/Odorizer', 'S'),
  (92, 97, 'Zefra', 'Z'),
  (72, 98, 'History Segments', 'E'),
  (72, 99, 'History Points', 'H'),
  (72, 100, 'Opcode Table', 'O'),
  (72, 101, 'MODBUS', 'M'),
  (72, 102, 'MODBUS', 'M'),
  (102, 103, 'Configuration', 'C'),
  (102, 104, 'Registers', 'R'),
  (102, 105, 'History', 'H'),
  (102, 106, 'Master Table', 'A'),
  (102, 107, 'Master Modem', 'S'),
  (72, 108, 'LCD User List', 'D'),
  (72, 109, 'LCD', 'L'),
  (72, 110, 'LCD User List', 'L'),
  (110, 111, 'Standard', 'S'),
  (110, 112, 'BLM', 'B'),
  (110, 113, 'Chart', 'C'),
  (72, 114, 'User Data', 'D'),
  (0, 115, 'Meter', 'M'),
  (115, 116, 'Setup', 'S'),
  (116, 117, 'Station', 'S'),
  (116, 118, 'Orifice Meter', 'O'),
  (116, 119, 'Turbine Meter', 'T'),
  (115, 120, 'Setup', 'S'),
  (115, 121, 'Calibration', 'C'),
  (121, 122, 'Orifice Meter', 'O'),
  (121, 123, 'Turbine Meter', 'T'),
  (115, 124, 'Calibration', 'C'),
  (115, 125, 'Values', 'V'),
  (125, 126, 'Orifice Meter', 'O'),
  (125, 127, 'Turbine Meter', 'T'),
  (115, 128, 'Values', 'V'),
  (115, 129, 'Plate Change', 'P'),
  (115, 130, 'History', 'H'),
  (115, 131, 'Comm with LPP', 'C'),
  (115, 132, 'Regulator Control', 'R'),
  (115, 133, 'Holiday Dates', 'H'),
  (115, 134, 'Comm with DRs', 'C'),
  (0, 135, 'Utilities', 'U'),
  (135, 136, 'Update Firmware', 'F'),
  (135, 137, 'Upgrade Hardware', 'H'),
  (135, 138, 'Pulse Input Module Diagnostic', 'P'),
  (135, 139, 'Convert EFM File', 'C'),
  (135, 140, 'User Program Administrator', 'U'),
  (135, 141, 'VANTREL Security', 'S'),
  (135, 142, 'AI Calibration Values', 'A'),
  (135, 143, 'RTD Calibration Values', 'R'),
  (135, 144, 'MVS Calibration Values', 'M'),
  (135, 145, 'FST Editor', 'E'),
  (135, 146, 'Keypad Display Editor', 'K'),
  (135, 147, 'Read File From Device', 'D'),
  (135, 148, 'Communications Monitor', 'O'),
  (0, 149, 'Tools', 'T'),
  (149, 150, 'Customize', 'C'),
  (149, 151, 'Options', 'O'),
  (0, 152, 'Window', 'W'),
  (152, 153, 'Cascade', 'C'),
  (152, 154, 'Tile', 'T'),
  (0, 155, 'Help', 'H'),
  (155, 156, 'Help Topics', 'H'),
  (155, 157, 'About VANTREL 960', 'A');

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

-- The transmit and receive buffers of the local port and of COM1 and COM2
-- in the memory of a device of one type and firmware version, as
-- hexadecimal text, for the memory viewer's jumps to them (where a device
-- type has linear addresses, the offset column holds the whole address).
-- No rows are shipped: a device without a row offers no buffer to jump to.
CREATE TABLE tCommBuff (
  KivId INTEGER NOT NULL,
  KivFirmwareVersion TEXT NOT NULL,
  Comm0TxSegment TEXT,
  Comm0TxOffset TEXT,
  Comm0RxSegment TEXT,
  Comm0RxOffset TEXT,
  Comm1TxSegment TEXT,
  Comm1TxOffset TEXT,
  Comm1RxSegment TEXT,
  Comm1RxOffset TEXT,
  Comm2TxSegment TEXT,
  Comm2TxOffset TEXT,
  Comm2RxSegment TEXT,
  Comm2RxOffset TEXT,
  PRIMARY KEY (KivId, KivFirmwareVersion)
) STRICT;

-- Archive types of the history point grids: what a grid shows (Description)
-- for the pair of codes a history point holds (ArchiveType, AvgRateType), in
-- ArchiveTypeID order. tArchiveType_520 serves device types 1, 4 and 5,
-- tArchiveType_LT the Lattor types 12 and 13.
CREATE TABLE tArchiveType_520 (
  ArchiveTypeID INTEGER PRIMARY KEY,
  Description TEXT NOT NULL,
  ArchiveType INTEGER NOT NULL,
  AvgRateType INTEGER NOT NULL
) STRICT;
CREATE TABLE tArchiveType_LT (
  ArchiveTypeID INTEGER PRIMARY KEY,
  Description TEXT NOT NULL,
  ArchiveType INTEGER NOT NULL,
  AvgRateType INTEGER NOT NULL
) STRICT;
-- tArchiveType_452 serves the single-box series and the Kiv610 types (2, 3,
-- 16 and 18), whose history points are found and written by ArchiveType alone.
CREATE TABLE tArchiveType_452 (
  ArchiveTypeID INTEGER PRIMARY KEY,
  Description TEXT NOT NULL,
  ArchiveType INTEGER NOT NULL,
  AvgRateType INTEGER NOT NULL
) STRICT;
-- The flagship series' history points: tArchiveType for the 960 before
-- 3.60 and the 960L before 1.30, tArchiveType_960L from those versions on,
-- tArchiveType_PV4400 for the PV4400.
CREATE TABLE tArchiveType (
  ArchiveTypeID INTEGER PRIMARY KEY,
  Description TEXT NOT NULL,
  ArchiveType INTEGER NOT NULL,
  AvgRateType INTEGER NOT NULL
) STRICT;
CREATE TABLE tArchiveType_960L (
  ArchiveTypeID INTEGER PRIMARY KEY,
  Description TEXT NOT NULL,
  ArchiveType INTEGER NOT NULL,
  AvgRateType INTEGER NOT NULL
) STRICT;
CREATE TABLE tArchiveType_PV4400 (
  ArchiveTypeID INTEGER PRIMARY KEY,
  Description TEXT NOT NULL,
  ArchiveType INTEGER NOT NULL,
  AvgRateType INTEGER NOT NULL
) STRICT;
-- The small series' standard history points (device type 10), as the meter
-- history wizard offers and shows them.
CREATE TABLE tArchiveTypeStandardHistory_230 (
  ArchiveTypeID INTEGER PRIMARY KEY,
  Description TEXT NOT NULL,
  ArchiveType INTEGER NOT NULL,
  AvgRateType INTEGER NOT NULL
) STRICT;
-- The single-box meters' history points (point type 41): the archive type
-- code, and for code 4 the rate the exponent parameter carries.
CREATE TABLE tArchiveTypeMeter_452 (
  ArchiveTypeID INTEGER PRIMARY KEY,
  Description TEXT NOT NULL,
  ArchiveType INTEGER NOT NULL,
  AvgRateType INTEGER NOT NULL
) STRICT;
-- The 233's standard history points (device type 8): the rows with an
-- averaging or rate type of 1 to 4 only name what older firmware stored.
CREATE TABLE tArchiveTypeStandardHistory_233 (
  ArchiveTypeID INTEGER PRIMARY KEY,
  Description TEXT NOT NULL,
  ArchiveType INTEGER NOT NULL,
  AvgRateType INTEGER NOT NULL
) STRICT;
-- The small series' extended history points (point type 86), by device type.
CREATE TABLE tArchiveTypeExtendedHistory_230 (
  ArchiveTypeID INTEGER PRIMARY KEY,
  Description TEXT NOT NULL,
  ArchiveType INTEGER NOT NULL,
  AvgRateType INTEGER NOT NULL
) STRICT;
CREATE TABLE tArchiveTypeExtendedHistory_233 (
  ArchiveTypeID INTEGER PRIMARY KEY,
  Description TEXT NOT NULL,
  ArchiveType INTEGER NOT NULL,
  AvgRateType INTEGER NOT NULL
) STRICT;

-- The meter history wizard's templates, one per family (_960 flagship,
-- _230 small series) and meter kind: row HistoryDefID i defines the i-th
-- history point of a meter's run, the parameter it archives (PointType,
-- Parameter; the logical point follows from the meter) and the pair of
-- archive codes written with it.
CREATE TABLE tHistoryDefAGA3_960 (
  HistoryDefID INTEGER PRIMARY KEY,
  PointType INTEGER NOT NULL,
  Parameter INTEGER NOT NULL,
  ArchiveType INTEGER NOT NULL,
  AvgRateType INTEGER NOT NULL
) STRICT;
CREATE TABLE tHistoryDefAGA7_960 (
  HistoryDefID INTEGER PRIMARY KEY,
  PointType INTEGER NOT NULL,
  Parameter INTEGER NOT NULL,
  ArchiveType INTEGER NOT NULL,
  AvgRateType INTEGER NOT NULL
) STRICT;
CREATE TABLE tHistoryDefAGA7_Kf_960 (
  HistoryDefID INTEGER PRIMARY KEY,
  PointType INTEGER NOT NULL,
  Parameter INTEGER NOT NULL,
  ArchiveType INTEGER NOT NULL,
  AvgRateType INTEGER NOT NULL
) STRICT;
CREATE TABLE tHistoryDefMass_960 (
  HistoryDefID INTEGER PRIMARY KEY,
  PointType INTEGER NOT NULL,
  Parameter INTEGER NOT NULL,
  ArchiveType INTEGER NOT NULL,
  AvgRateType INTEGER NOT NULL
) STRICT;
CREATE TABLE tHistoryDefAGA3_230 (
  HistoryDefID INTEGER PRIMARY KEY,
  PointType INTEGER NOT NULL,
  Parameter INTEGER NOT NULL,
  ArchiveType INTEGER NOT NULL,
  AvgRateType INTEGER NOT NULL
) STRICT;
CREATE TABLE tHistoryDefAGA7_230 (
  HistoryDefID INTEGER PRIMARY KEY,
  PointType INTEGER NOT NULL,
  Parameter INTEGER NOT NULL,
  ArchiveType INTEGER NOT NULL,
  AvgRateType INTEGER NOT NULL
) STRICT;
CREATE TABLE tHistoryDefAGA7_Kf_230 (
  HistoryDefID INTEGER PRIMARY KEY,
  PointType INTEGER NOT NULL,
  Parameter INTEGER NOT NULL,
  ArchiveType INTEGER NOT NULL,
  AvgRateType INTEGER NOT NULL
) STRICT;
CREATE TABLE tHistoryDefMass_230 (
  HistoryDefID INTEGER PRIMARY KEY,
  PointType INTEGER NOT NULL,
  Parameter INTEGER NOT NULL,
  ArchiveType INTEGER NOT NULL,
  AvgRateType INTEGER NOT NULL
) STRICT;

-- The liquid history wizard's definitions of the Kiv960L, one per history
-- type: each row defines the next history point of a liquid meter run, the
-- parameter it logs (PointType 202 densitometer, 203 liquid station, 204
-- liquid meter run; the logical follows from the meter), its tag and the
-- pair of archive codes written with it.
CREATE TABLE tHistoryDefLiquidBasic_960L (
  HistoryDefID INTEGER PRIMARY KEY,
  PointType INTEGER NOT NULL,
  Parameter INTEGER NOT NULL,
  ShortDesc TEXT NOT NULL,
  ArchiveType INTEGER NOT NULL,
  AvgRateType INTEGER NOT NULL
) STRICT;
CREATE TABLE tHistoryDefLiquidBasicWithGasComp_960L (
  HistoryDefID INTEGER PRIMARY KEY,
  PointType INTEGER NOT NULL,
  Parameter INTEGER NOT NULL,
  ShortDesc TEXT NOT NULL,
  ArchiveType INTEGER NOT NULL,
  AvgRateType INTEGER NOT NULL
) STRICT;
