-- rozo.mdb: the lookup database of the per-meter ROZO converter, read only.
-- Its template tables name the device parameters behind each ROZO item; the
-- look-up and working tables are the starting rows that every run copies
-- into tables of its own and rewrites there. Joins on the identifier
-- columns are inner: every identifier must find its look-up row. Rows are
-- found in stored order (rowid).
--
-- Which parameters stand behind each item (the template rows) is this
-- program's own choice (marked "ours"); the required names, their orders
-- and the index ranges are fixed.

CREATE TABLE tPointTypeLookUp (
  PointTypeID INTEGER PRIMARY KEY,
  Name TEXT NOT NULL,
  VariablePointType INTEGER NOT NULL DEFAULT 0
) STRICT;
INSERT INTO tPointTypeLookUp (PointTypeID, Name, VariablePointType) VALUES (1, 'MeterConfigPointType', 113);
INSERT INTO tPointTypeLookUp (PointTypeID, Name, VariablePointType) VALUES (2, 'MeterValuePointType', 114);
INSERT INTO tPointTypeLookUp (PointTypeID, Name, VariablePointType) VALUES (3, 'HistoryPointType', 124);

CREATE TABLE tLogicalLookUp (
  LogicalLookUpID INTEGER PRIMARY KEY,
  Name TEXT NOT NULL,
  VariableLogical INTEGER NOT NULL DEFAULT 0
) STRICT;
INSERT INTO tLogicalLookUp (LogicalLookUpID, Name, VariableLogical) VALUES (1, 'MeterLogical', 0);
INSERT INTO tLogicalLookUp (LogicalLookUpID, Name, VariableLogical) VALUES (2, 'StationLogical', 0);

CREATE TABLE tParameterLookUp (
  ParameterLookUpID INTEGER PRIMARY KEY,
  Name TEXT NOT NULL,
  VariableParameter INTEGER NOT NULL DEFAULT 0
) STRICT;
INSERT INTO tParameterLookUp (ParameterLookUpID, Name, VariableParameter) VALUES (1, 'DP', 0);
INSERT INTO tParameterLookUp (ParameterLookUpID, Name, VariableParameter) VALUES (2, 'SP', 0);
INSERT INTO tParameterLookUp (ParameterLookUpID, Name, VariableParameter) VALUES (3, 'TMP', 0);
INSERT INTO tParameterLookUp (ParameterLookUpID, Name, VariableParameter) VALUES (4, 'StationNumber', 0);

-- The meter's configuration parameters behind the look-ups; identifiers 0
-- name a fixed value.
CREATE TABLE tKivData971 (
  FixedPointType INTEGER NOT NULL,
  FixedLogical INTEGER NOT NULL,
  FixedParameter INTEGER NOT NULL,
  ParameterName TEXT NOT NULL,
  VariablePointTypeID INTEGER NOT NULL,
  VariableLogicalID INTEGER NOT NULL,
  VariableParameterID INTEGER NOT NULL
) STRICT;
-- ours: which parameter of the meter run gives each name.
INSERT INTO tKivData971 VALUES (113, 0, 11, 'StationLogical', 1, 1, 4);
INSERT INTO tKivData971 VALUES (112, 0, 12, 'HistorySegment', 1, 2, 4);
INSERT INTO tKivData971 VALUES (113, 0, 25, 'DP', 1, 1, 1);
INSERT INTO tKivData971 VALUES (113, 0, 26, 'StackedDPUsed', 1, 1, 1);
INSERT INTO tKivData971 VALUES (113, 0, 28, 'StackedDP', 1, 1, 1);
INSERT INTO tKivData971 VALUES (113, 0, 27, 'SP', 1, 1, 2);
INSERT INTO tKivData971 VALUES (113, 0, 29, 'TMP', 1, 1, 3);

-- Working tables, emptied and refilled by every run (in tables of its own).
CREATE TABLE tInputTLPs971 (PointType INTEGER, Logical INTEGER, Parameter INTEGER) STRICT;
CREATE TABLE tEventsAlarmsValidTLPList971 (PointType INTEGER, Logical INTEGER, Parameter INTEGER) STRICT;
CREATE TABLE tCommonPriorityParameters971 (
  PointType INTEGER, VariableLogical INTEGER, Parameter INTEGER, ColumnName TEXT) STRICT;

CREATE TABLE tEventsAlarmsRough971 (
  "Key" INTEGER PRIMARY KEY,
  FixedPointType INTEGER,
  VariablePointTypeID INTEGER,
  FixedLogical INTEGER,
  VariableLogicalID INTEGER,
  Parameter INTEGER
) STRICT;
-- ours: the meter's configuration and values and the station's.
INSERT INTO tEventsAlarmsRough971 VALUES (1, 0, 1, 0, 1, 0);
INSERT INTO tEventsAlarmsRough971 VALUES (2, 0, 2, 0, 1, 0);
INSERT INTO tEventsAlarmsRough971 VALUES (3, 112, 0, 0, 2, 0);

CREATE TABLE tOrficePriorityParameters971 (PointType INTEGER, LogicalID INTEGER, Parameter INTEGER, ColumnName TEXT) STRICT;
INSERT INTO tOrficePriorityParameters971 VALUES (113, 1, 12, 'Orifice Diameter');
INSERT INTO tOrficePriorityParameters971 VALUES (113, 1, 13, 'Pipe Diameter');
CREATE TABLE tStationPriorityParameters971 (PointType INTEGER, LogicalID INTEGER, Parameter INTEGER, ColumnName TEXT) STRICT;
INSERT INTO tStationPriorityParameters971 VALUES (112, 2, 2, 'Base Pressure');
INSERT INTO tStationPriorityParameters971 VALUES (112, 2, 3, 'Base Temperature');

CREATE TABLE tGasQuality971 (
  "Key" INTEGER PRIMARY KEY,
  PointType INTEGER NOT NULL,
  VariableLogicalID INTEGER NOT NULL,
  Parameter INTEGER NOT NULL,
  RozoIndex INTEGER NOT NULL CHECK (RozoIndex BETWEEN 1 AND 53)
) STRICT;
-- ours: the station's gas composition; parameter 22's index is rewritten by every analysis run.
INSERT INTO tGasQuality971 VALUES (1, 112, 2, 20, 1);
INSERT INTO tGasQuality971 VALUES (2, 112, 2, 21, 2);
INSERT INTO tGasQuality971 VALUES (3, 112, 2, 22, 3);
INSERT INTO tGasQuality971 VALUES (4, 112, 2, 23, 4);

CREATE TABLE tValidOrficeVolumeTLPs971 (
  PointType INTEGER NOT NULL,
  VariableLogicalID INTEGER NOT NULL,
  Parameter INTEGER NOT NULL,
  ArchiveType INTEGER NOT NULL,
  RozoIndex INTEGER NOT NULL CHECK (RozoIndex BETWEEN 1 AND 74),
  AverageTypeID INTEGER NOT NULL
) STRICT;
CREATE TABLE tValidTurbineVolumeTLPs971 (
  PointType INTEGER NOT NULL,
  VariableLogicaID INTEGER NOT NULL,
  Parameter INTEGER NOT NULL,
  ArchiveType INTEGER NOT NULL,
  RozoIndex INTEGER NOT NULL CHECK (RozoIndex BETWEEN 1 AND 74),
  AverageTypeID INTEGER NOT NULL
) STRICT;
CREATE TABLE tAverageTypes971 (
  AverageTypeID INTEGER PRIMARY KEY,
  AverageType1 INTEGER, AverageType2 INTEGER, AverageType3 INTEGER, AverageType4 INTEGER, AverageType5 INTEGER
) STRICT;
-- ours: averages (128) and accumulations (129, 134) of the run's values.
INSERT INTO tAverageTypes971 VALUES (1, 128, 0, 0, 0, 0);
INSERT INTO tAverageTypes971 VALUES (2, 129, 134, 0, 0, 0);
INSERT INTO tValidOrficeVolumeTLPs971 VALUES (114, 1, 0, 128, 1, 1);
INSERT INTO tValidOrficeVolumeTLPs971 VALUES (114, 1, 1, 128, 2, 1);
INSERT INTO tValidOrficeVolumeTLPs971 VALUES (114, 1, 2, 128, 3, 1);
INSERT INTO tValidOrficeVolumeTLPs971 VALUES (114, 1, 14, 129, 4, 2);
INSERT INTO tValidTurbineVolumeTLPs971 VALUES (116, 1, 0, 128, 1, 1);
INSERT INTO tValidTurbineVolumeTLPs971 VALUES (116, 1, 1, 128, 2, 1);
INSERT INTO tValidTurbineVolumeTLPs971 VALUES (116, 1, 14, 129, 4, 2);
