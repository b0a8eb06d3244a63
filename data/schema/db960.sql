-- db960.mdb: the template of every data file the program saves (configuration,
-- EFM data, event, alarm, log, history and calibration files) and of every
-- view's scratch database of user data points; each is a copy of this file.
-- It holds the header tables every data file starts with, the event and
-- alarm tables, and the user-data tables. The dictionary tables are not
-- here: a file made from this template attaches kiv.mdb when it is opened,
-- and SQLite finds an unqualified table name first in the file itself, then
-- in the attached dictionary.
--
-- Dates and times are stored as text "yyyy-mm-dd hh:nn:ss"; device bytes as BLOBs.

-- The template's own version.
CREATE TABLE tVersion (
  Version TEXT NOT NULL
) STRICT;
INSERT INTO tVersion (Version) VALUES ('1.00');

-- The device the data came from; one row per file.
CREATE TABLE tKivHeader (
  KivHeaderID INTEGER PRIMARY KEY,
  KivType INTEGER,
  KivAddress INTEGER,
  KivGroup INTEGER,
  StationName TEXT
) STRICT;

-- How and when the file was made; one row per file. FileType is the file's
-- extension without the point ("?" when the name has none).
CREATE TABLE tFileInformation (
  id INTEGER PRIMARY KEY,
  VANTRELVersionAtCreate TEXT,
  KIVDatabaseVersionAtCreate TEXT,
  FirmwareVersionAtCreate TEXT,
  "CreationDate-Time" TEXT,
  FileType TEXT
) STRICT;

-- Ties the file's information row to its device header row; one row per file.
CREATE TABLE TFileInfoToKIVInfo (
  FileInfoID INTEGER,
  KivHeaderID INTEGER
) STRICT;

-- The upload of a configuration file: one header row per file, tied to the
-- file's device header row.
CREATE TABLE tConfigHeader (
  ConfigHeaderID INTEGER PRIMARY KEY,
  KivHeaderID INTEGER,
  Operator TEXT,
  TimeUploaded TEXT
) STRICT;

-- Events: one header row per file, which every event row of the file points to.
CREATE TABLE tEventHeader (
  EventHeaderID INTEGER PRIMARY KEY,
  KivHeaderID INTEGER,
  Operator TEXT,
  TimeUploaded TEXT
) STRICT;

CREATE TABLE tEvents (
  EventHeaderID INTEGER,
  EventIndex INTEGER,
  EventType INTEGER,
  EventCode INTEGER,
  EventTLP TEXT,
  EventTimeRaw INTEGER,
  EventTime TEXT,
  Type TEXT,
  OperatorId TEXT,
  OldValue TEXT,
  NewValue TEXT,
  Description TEXT
) STRICT;
CREATE INDEX tEvents_EventTimeRaw ON tEvents (EventTimeRaw);

-- Alarms: one header row per file, which every alarm row of the file points to.
CREATE TABLE tAlarmHeader (
  AlarmHeaderID INTEGER PRIMARY KEY,
  KivHeaderID INTEGER,
  Operator TEXT,
  TimeUploaded TEXT
) STRICT;

CREATE TABLE tAlarms (
  AlarmHeaderID INTEGER,
  AlarmIndex INTEGER,
  AlarmType INTEGER,
  AlarmCode INTEGER,
  AlarmTLP TEXT,
  AlarmTimeRaw INTEGER,
  AlarmTime TEXT,
  Tag TEXT,
  SetClear TEXT,
  Value TEXT,
  Description TEXT
) STRICT;
CREATE INDEX tAlarms_AlarmTimeRaw ON tAlarms (AlarmTimeRaw);

-- User-defined point types of the device the data came from. Rows move
-- between a file and a scratch database column by column, by position, so
-- every copy of the template keeps this column order.
CREATE TABLE tPointTypesUserData (
  PointType INTEGER,
  Description TEXT,
  Abbrev TEXT,
  NumberOfParameters INTEGER
) STRICT;

-- The parameters of the user-defined point types, column order as above.
-- ConversionID and RangeCheckID refer to the dictionary's tConversion and tRange.
CREATE TABLE tParametersUserData (
  UdpIndex INTEGER,
  PointType INTEGER,
  Parameter INTEGER,
  Access TEXT,
  Name TEXT,
  DataType TEXT,
  Length INTEGER,
  Abbrev TEXT,
  HelpPointer INTEGER,
  row INTEGER,
  col INTEGER,
  ByteOffset INTEGER,
  ConversionID INTEGER,
  RangeCheckID INTEGER
) STRICT;
CREATE INDEX tParametersUserData_PointType ON tParametersUserData (PointType, Parameter);

-- Soft point description files kept inside a configuration ("d" and the soft
-- point number, ".sfp"), the file's bytes in Data.
CREATE TABLE tSoftPointDescriptionFiles (
  PointID INTEGER,
  FileName TEXT,
  Data BLOB
) STRICT;
