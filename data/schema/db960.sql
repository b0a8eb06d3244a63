-- db960.mdb: the template of every data file the program saves (configuration,
-- EFM data, event, alarm, log, history and calibration files) and of every
-- view's scratch database of user data points; each is a copy of this file.
-- It holds the header tables every data file starts with, the configuration
-- tables (configuration reply, parameter values, displays, keypad display,
-- user programs, FSTs and the files kept inside a configuration), the event
-- and alarm tables, and the user-data tables. The dictionary tables are not
-- here: a file made from this template attaches kiv.mdb when it is opened,
-- and SQLite finds an unqualified table name first in the file itself, then
-- in the attached dictionary.
--
-- Dates and times are stored as text "yyyy-mm-dd hh:nn:ss"; device bytes as BLOBs.

-- The template's own version; a file's first row is the file's version. Files
-- of versions above 2.51 carry the BLM calibration columns, by which the
-- calibration report chooses its layout (versions compare as text).
CREATE TABLE tVersion (
  Version TEXT NOT NULL
) STRICT;
INSERT INTO tVersion (Version) VALUES ('2.60');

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

-- Calibration report: one header row per calibration started from one
-- calling form, tied to the file's device header row; the calibration
-- dialog's entry rows point to it. Columns that take a number or "NA" hold
-- text; MeterCalPoint is the calibrated point as "type,number,parameter".
CREATE TABLE tMeterCalibrationHeader (
  MeterCalibrationHeaderID INTEGER PRIMARY KEY AUTOINCREMENT,
  KivHeaderID INTEGER,
  MeterPoint TEXT,
  MeterDescription TEXT,
  Operator TEXT,
  DiffCalPoint TEXT,
  LowDpCalPoint TEXT,
  StaticCalPoint TEXT,
  TempCalPoint TEXT,
  MeterCalPoint TEXT,
  BLM TEXT,
  LeaseNo TEXT,
  MeterNo TEXT,
  Producer TEXT,
  Purchaser TEXT,
  MeterLastInspDate TEXT,
  MeterLastInspCond TEXT,
  MeterLastCalibDate TEXT,
  DPTransInfo TEXT,
  SPTransInfo TEXT,
  TempTransInfo TEXT,
  DPTransUL TEXT,
  SPTransUL TEXT,
  TempTransUL TEXT,
  CEMake TEXT,
  CEModel TEXT,
  CERange TEXT,
  CEAccuracy TEXT,
  CELastCertDate TEXT,
  TesterName TEXT,
  TesterAffiliation TEXT,
  TesterContact TEXT,
  WitnessName TEXT,
  WitnessAffiliation TEXT,
  WitnessContact TEXT,
  dpRangeLow TEXT,
  dpRangeHigh TEXT,
  spRangeLow REAL,
  spRangeHigh REAL,
  tempRangeLow REAL,
  tempRangeHigh REAL,
  specGrav REAL,
  orificeSize TEXT,
  pipeSize TEXT,
  betaRatio TEXT,
  orifRefTemp TEXT,
  meterTap TEXT,
  meterPos TEXT,
  atmPress REAL,
  TimeStamp TEXT,
  DPNormal TEXT,
  SPNormal REAL,
  TempNormal REAL,
  typeOfDevice TEXT
) STRICT;

-- Calibration report: one row per action of the calibration dialog, listed
-- by the reports in the order of MeterCalEntryID; the two IDs are rows of
-- the lookups below (0 where no row has the name looked up). TimeStamp is the
-- PC's date and time as "yyyy-mm-dd hh:nn:ss".
CREATE TABLE tMeterCalibrationEntry (
  MeterCalEntryID INTEGER PRIMARY KEY AUTOINCREMENT,
  MeterCalHeaderID INTEGER,
  MeterCalPointTypeID INTEGER,
  MeterCalEntryTypeID INTEGER,
  TimeStamp TEXT,
  ValueAsFound REAL,
  ValueAsLeft REAL,
  ValueDifference REAL
) STRICT;

-- The calibrated quantities; the reports rely on these IDs and names.
CREATE TABLE tMeterCalibrationPointType (
  MeterCalPointTypeID INTEGER PRIMARY KEY,
  MeterCalPointTypeName TEXT,
  MeterCalPointTypeDescription TEXT
) STRICT;
INSERT INTO tMeterCalibrationPointType VALUES
  (1, 'Differential', 'Differential Pressure'),
  (2, 'LowDP', 'Low Differential Pressure'),
  (3, 'Static', 'Static Pressure'),
  (4, 'Temp', 'Temperature'),
  (5, 'AI', 'Analog Input');

-- The actions; only the description of "Cancel" holds the word CANCEL and
-- only that of "Verify" the word VERIFY (the reports lay rows out by them).
CREATE TABLE tMeterCalibrationEntryType (
  MeterCalEntryTypeID INTEGER PRIMARY KEY,
  MeterCalEntryTypeName TEXT,
  MeterCalEntryTypeDescription TEXT
) STRICT;
INSERT INTO tMeterCalibrationEntryType VALUES
  (1, 'Cancel', 'Calibration Cancelled'),
  (2, 'SetLow', 'Set Zero'),
  (3, 'SetHigh', 'Set Span'),
  (4, 'SetMid1', 'Set Mid Point 1'),
  (5, 'SetMid2', 'Set Mid Point 2'),
  (6, 'SetMid3', 'Set Mid Point 3'),
  (7, 'SetZero', 'Set Offset'),
  (8, 'Verify', 'Verify');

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

-- The device's identification: Config is its configuration reply as
-- received (255 bytes, header included, zeros after the reply); Position the
-- I/O position table, one byte per position holding the point type found
-- there. Readers use the first row.
CREATE TABLE tConfig (
  ConfigHeaderID INTEGER,
  Config BLOB,
  Position BLOB
) STRICT;

-- One row per parameter value: point numbers count the points of a point
-- type from 1, parameters from 0; every value is text (a TLP as "5, 4, 13").
-- A point type, point number and parameter occur once in a configuration
-- file, whatever its upload. A network configuration file keeps each
-- device's rows under the device's number and makes ConfigHeaderID part of
-- this key when its working copy is made.
CREATE TABLE tConfigData (
  ConfigHeaderID INTEGER,
  PointType INTEGER NOT NULL,
  PointNumber INTEGER NOT NULL,
  Parameter INTEGER NOT NULL,
  Value TEXT
) STRICT;
CREATE UNIQUE INDEX tConfigData_Address ON tConfigData (PointType, PointNumber, Parameter);

-- User displays, one row per display slot (255 in Type: an empty slot). The
-- image's bytes 0 to 65535 are in Data, the rest in Data2.
CREATE TABLE tKivDisplay (
  ConfigHeaderID INTEGER,
  DisplayNumber INTEGER,
  Name TEXT,
  Type INTEGER,
  PointType INTEGER,
  Data BLOB,
  Data2 BLOB
) STRICT;

-- The keypad display image; one row.
CREATE TABLE tKivKeypadDisplay (
  ConfigHeaderID INTEGER,
  Data BLOB
) STRICT;

-- The user programs of a device of the 233 family, numbered from 0.
CREATE TABLE tUserProgram (
  ProgramNumber INTEGER,
  ConfigHeaderID INTEGER,
  Name TEXT
) STRICT;

-- One row per FST with code (numbered from 1): its byte code and its source text.
CREATE TABLE tFST (
  FstNumber INTEGER,
  version TEXT,
  Description TEXT,
  Code BLOB,
  Text TEXT
) STRICT;

-- Programming-suite resource files kept inside a configuration.
CREATE TABLE tZefraResourceFiles (
  ConfigHeaderID INTEGER,
  Name TEXT,
  Data BLOB,
  Data2 BLOB
) STRICT;

-- The network configuration file "net.cfg" kept inside a configuration.
CREATE TABLE tRtuNetCfgFile (
  Data1 BLOB,
  Data2 BLOB
) STRICT;

-- A network configuration file (".ncf") keeps one radio network's design in
-- these tables, beside its device lists and point tags in tConfigData
-- (ConfigHeaderID 1, point types 173 and 172; the device number, the tags of
-- its I/O points) and each device's configuration in tConfig (ConfigHeaderID
-- the device number). Booleans are 1 or 0; numbers count from 1.
-- The device pictures on the design canvas: their place at zoom 100 (twips).
CREATE TABLE tRtuNetLayout (
  DeviceId INTEGER,
  NetworkId INTEGER,
  Top REAL,
  Left REAL,
  Initialized INTEGER,
  FirmwareVersion TEXT
) STRICT;
CREATE INDEX tRtuNetLayout_DeviceId ON tRtuNetLayout (DeviceId);

-- The exports by export number: the source device's parameter ("T,L,P") and
-- the first 10 characters of its tag.
CREATE TABLE tRtuNetExport (
  ExportId INTEGER,
  RtuSrc INTEGER,
  ExpLogical INTEGER,
  DataId INTEGER,
  NumImports INTEGER,
  Status INTEGER,
  Downloaded INTEGER,
  Deleted INTEGER,
  Modified INTEGER,
  IoTlp TEXT,
  IoTag TEXT
) STRICT;
CREATE INDEX tRtuNetExport_ExportId ON tRtuNetExport (ExportId);

-- The imports by import number.
CREATE TABLE tRtuNetImport (
  ImportId INTEGER,
  ExportId INTEGER,
  RtuDst INTEGER,
  RtuSrc INTEGER,
  ImpLogical INTEGER,
  ExpLogical INTEGER,
  DataId INTEGER,
  FaultValue REAL,
  FaultEnable INTEGER,
  Status INTEGER,
  ForwardTlp TEXT,
  ImpTag TEXT,
  Downloaded INTEGER,
  Deleted INTEGER,
  Modified INTEGER,
  IoTlp TEXT,
  IoTag TEXT
) STRICT;
CREATE INDEX tRtuNetImport_ImportId ON tRtuNetImport (ImportId);

-- An offline design's configuration files: FilePath is the device number
-- (FileType 2) or the discovered list's entry number (FileType 1).
CREATE TABLE tRtuNetDeviceFile (
  FilePath INTEGER,
  FileName TEXT,
  FileType INTEGER
) STRICT;

-- The network's next data ID and the time stamp of its last download (a
-- double, as older files gain it); one row. A file saved with the column
-- INTEGER keeps it so: it takes the whole seconds a time stamp holds.
CREATE TABLE tRtuNetInf (
  NextDataId INTEGER,
  TimeStamp REAL
) STRICT;
INSERT INTO tRtuNetInf (NextDataId, TimeStamp) VALUES (1, NULL);

-- History: what collections and the history display brought in. An upload
-- (tHistoryHeader) adds blocks of values, one per segment and history type
-- (tHistoryDataHeader: 0 minute, 1 periodic, 2 daily, 3 min/max, 4 extended),
-- each value tied to its point and its time stamp. The tables start empty,
-- their keys from 1; history files rely on it.
CREATE TABLE tHistoryHeader (
  HistoryHeaderID INTEGER PRIMARY KEY,
  KivHeaderID INTEGER,
  Operator TEXT,
  TimeUploaded TEXT
) STRICT;

-- A history segment as the device held it when it was first stored; a
-- segment number has one row per file.
CREATE TABLE tHistorySegmentParameters (
  HistorySegmentID INTEGER PRIMARY KEY,
  KivHeaderID INTEGER,
  SegmentNumber INTEGER,
  Description TEXT,
  SegmentSize INTEGER,
  MinuteEntries INTEGER,
  PeriodicEntries INTEGER,
  DailyEntries INTEGER,
  MinuteIndex INTEGER,
  PeriodicIndex INTEGER,
  DailyIndex INTEGER,
  PeriodicSampleRate INTEGER,
  ContractHour INTEGER,
  NumConfiguredPoints INTEGER
) STRICT;

-- A history point of a segment; TLP is "point type, logical, parameter".
CREATE TABLE tHistoryPointParameters (
  HistoryPointID INTEGER PRIMARY KEY,
  HistorySegmentID INTEGER,
  PointNumber INTEGER,
  PointTag TEXT,
  UserTag TEXT,
  TLP TEXT,
  ArchiveType INTEGER,
  AvgRateType INTEGER,
  ArchiveTypeName TEXT,
  ParameterName TEXT
) STRICT;
CREATE INDEX tHistoryPointParameters_Segment ON tHistoryPointParameters (HistorySegmentID, PointNumber);

CREATE TABLE tHistoryDataHeader (
  HistoryDataHeaderID INTEGER PRIMARY KEY,
  HistoryHeaderID INTEGER,
  HistorySegmentID INTEGER,
  HistoryTypeID INTEGER
) STRICT;

CREATE TABLE tTimeStamps (
  TimeStampID INTEGER PRIMARY KEY,
  TimeStamp TEXT
) STRICT;
CREATE INDEX tTimeStamps_TimeStamp ON tTimeStamps (TimeStamp);

CREATE TABLE tHistoryData (
  HistoryDataHeaderID INTEGER,
  HistoryPointID INTEGER,
  TimeStampID INTEGER,
  Value REAL
) STRICT;
CREATE INDEX tHistoryData_Point ON tHistoryData (HistoryDataHeaderID, HistoryPointID, TimeStampID);
CREATE INDEX tHistoryData_TimeStamp ON tHistoryData (TimeStampID);

-- A transaction history file (".tdb"): one transaction of a Kiv960L's
-- transaction set, a row per logged point in the order the viewer shows
-- them. The transaction's own fields (set, description, number, creation
-- time) repeat in every row and are read from the first. Number and time
-- are kept unsigned (0 to 65535, 0 to 4294967295 seconds since 1970).
CREATE TABLE tTransactionHistoryData (
  TransactionHistoryDataID INTEGER PRIMARY KEY,
  TransactionPoint INTEGER,
  TransactionDescription TEXT,
  TransactionNum INTEGER,
  DateCreated INTEGER,
  PointDescription TEXT,
  PointToLog TEXT,
  PointDataValue TEXT
) STRICT;
