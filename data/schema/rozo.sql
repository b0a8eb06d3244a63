-- rozo.mdb: the lookup database of the per-meter ROZO converter, read only.
-- Its template tables name the device parameters behind each ROZO item; the
-- look-up and working tables are the starting rows that every run copies
-- into TEMP tables of its own connection and rewrites there, so two
-- conversions never meet here. Joins on the identifier columns are inner:
-- every identifier must find its look-up row. Rows are found in stored
-- order (rowid).
--
-- Which parameters stand behind each item (the template rows) is this
-- program's own choice (marked "ours"); the required names, their orders
-- and the index ranges are fixed. A "*" in a TLP list column matches any
-- value; an empty (Null) fixed value takes the variable one.

-- The meter's point types, logicals and parameters, rewritten per run and
-- searched forward in this order.
CREATE TABLE tPointTypeLookUp (
  PointTypeID INTEGER PRIMARY KEY,
  Name TEXT NOT NULL,
  VariablePointType INTEGER NOT NULL DEFAULT 0
) STRICT;
INSERT INTO tPointTypeLookUp (PointTypeID, Name, VariablePointType) VALUES (1, 'MeterConfigPointType', 113);
INSERT INTO tPointTypeLookUp (PointTypeID, Name, VariablePointType) VALUES (2, 'MeterValuePointType', 114);
INSERT INTO tPointTypeLookUp (PointTypeID, Name, VariablePointType) VALUES (3, 'HistoryPointType', 126);
-- ours: the station point type, never rewritten.
INSERT INTO tPointTypeLookUp (PointTypeID, Name, VariablePointType) VALUES (4, 'StationPointType', 112);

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
-- ours: the orifice run's stacked DP flag and low DP input, never rewritten
-- (only an orifice run reads them).
INSERT INTO tParameterLookUp (ParameterLookUpID, Name, VariableParameter) VALUES (5, 'StackedDPUsed', 21);
INSERT INTO tParameterLookUp (ParameterLookUpID, Name, VariableParameter) VALUES (6, 'StackedDP', 24);

-- The meter's configuration parameters behind the names, searched forward
-- in this order.
CREATE TABLE tKivData971 (
  FixedPointType INTEGER NOT NULL,
  FixedLogical INTEGER NOT NULL,
  FixedParameter INTEGER NOT NULL,
  ParameterName TEXT NOT NULL,
  VariablePointTypeID INTEGER NOT NULL,
  VariableLogicalID INTEGER NOT NULL,
  VariableParameterID INTEGER NOT NULL
) STRICT;
INSERT INTO tKivData971 VALUES (113, 0, 11, 'StationLogical', 1, 1, 4);
INSERT INTO tKivData971 VALUES (112, 0, 12, 'HistorySegment', 4, 2, 4);
INSERT INTO tKivData971 VALUES (113, 0, 25, 'DP', 1, 1, 1);
INSERT INTO tKivData971 VALUES (113, 0, 21, 'StackedDPUsed', 1, 1, 5);
INSERT INTO tKivData971 VALUES (113, 0, 24, 'StackedDP', 1, 1, 6);
INSERT INTO tKivData971 VALUES (113, 0, 27, 'SP', 1, 1, 2);
INSERT INTO tKivData971 VALUES (113, 0, 29, 'TMP', 1, 1, 3);

-- Working tables, emptied and refilled by every run (in its TEMP copies).
CREATE TABLE tInputTLPs971 (PointType TEXT, Logical TEXT, Parameter TEXT) STRICT;
CREATE TABLE tEventsAlarmsValidTLPList971 (PointType TEXT, Logical TEXT, Parameter TEXT) STRICT;
CREATE TABLE tCommonPriorityParameters971 (
  PointType TEXT, VariableLogical TEXT, Parameter TEXT, ColumnName TEXT) STRICT;

-- ours: the points whose events and alarms concern the meter: every
-- parameter of its configuration, its values, its station and the station's
-- history segment configuration.
CREATE TABLE tEventsAlarmsRough971 (
  "Key" INTEGER PRIMARY KEY,
  FixedPointType TEXT,
  VariablePointTypeID INTEGER NOT NULL,
  FixedLogical TEXT,
  VariableLogicalID INTEGER NOT NULL,
  Parameter TEXT NOT NULL
) STRICT;
INSERT INTO tEventsAlarmsRough971 VALUES (1, NULL, 1, NULL, 1, '*');
INSERT INTO tEventsAlarmsRough971 VALUES (2, NULL, 2, NULL, 1, '*');
INSERT INTO tEventsAlarmsRough971 VALUES (3, '112', 4, NULL, 2, '*');
INSERT INTO tEventsAlarmsRough971 VALUES (4, NULL, 3, '*', 1, '*');

-- ours: the parameter changes that carry a ROZO column name.
CREATE TABLE tOrficePriorityParameters971 (PointType INTEGER, LogicalID INTEGER, Parameter INTEGER, ColumnName TEXT) STRICT;
INSERT INTO tOrficePriorityParameters971 VALUES (113, 1, 12, 'PIPE_DIAMETER');
INSERT INTO tOrficePriorityParameters971 VALUES (113, 1, 13, 'ORIFICE_DIAMETER');
INSERT INTO tOrficePriorityParameters971 VALUES (113, 1, 22, 'HIGH_DP_SETPOINT');
INSERT INTO tOrficePriorityParameters971 VALUES (113, 1, 23, 'LOW_DP_SETPOINT');
CREATE TABLE tStationPriorityParameters971 (PointType INTEGER, LogicalID INTEGER, Parameter INTEGER, ColumnName TEXT) STRICT;
INSERT INTO tStationPriorityParameters971 VALUES (112, 2, 13, 'BASE_PRESSURE');
INSERT INTO tStationPriorityParameters971 VALUES (112, 2, 14, 'BASE_TEMPERATURE');
INSERT INTO tStationPriorityParameters971 VALUES (112, 2, 16, 'ATMOS_PRESSURE');
INSERT INTO tStationPriorityParameters971 VALUES (112, 2, 19, 'ELEVATION');
INSERT INTO tStationPriorityParameters971 VALUES (112, 2, 20, 'LATITUDE');

-- The gas quality items of the station (positions 1 to 53; 1 to 5 are
-- never written). Parameter 22's position is rewritten by every analysis
-- run from the station's heating value basis (29, 30 or 31).
CREATE TABLE tGasQuality971 (
  "Key" INTEGER PRIMARY KEY,
  PointType INTEGER NOT NULL,
  VariableLogicalID INTEGER NOT NULL,
  Parameter INTEGER NOT NULL,
  RozoIndex INTEGER CHECK (RozoIndex BETWEEN 1 AND 53)
) STRICT;
-- ours: the composition, the heating value and the specific gravity.
INSERT INTO tGasQuality971 VALUES (1, 112, 2, 26, 6);
INSERT INTO tGasQuality971 VALUES (2, 112, 2, 27, 7);
INSERT INTO tGasQuality971 VALUES (3, 112, 2, 28, 8);
INSERT INTO tGasQuality971 VALUES (4, 112, 2, 29, 9);
INSERT INTO tGasQuality971 VALUES (5, 112, 2, 30, 10);
INSERT INTO tGasQuality971 VALUES (6, 112, 2, 31, 11);
INSERT INTO tGasQuality971 VALUES (7, 112, 2, 32, 12);
INSERT INTO tGasQuality971 VALUES (8, 112, 2, 33, 13);
INSERT INTO tGasQuality971 VALUES (9, 112, 2, 34, 14);
INSERT INTO tGasQuality971 VALUES (10, 112, 2, 35, 15);
INSERT INTO tGasQuality971 VALUES (11, 112, 2, 36, 16);
INSERT INTO tGasQuality971 VALUES (12, 112, 2, 37, 17);
INSERT INTO tGasQuality971 VALUES (13, 112, 2, 38, 18);
INSERT INTO tGasQuality971 VALUES (14, 112, 2, 39, 19);
INSERT INTO tGasQuality971 VALUES (15, 112, 2, 40, 20);
INSERT INTO tGasQuality971 VALUES (16, 112, 2, 41, 21);
INSERT INTO tGasQuality971 VALUES (17, 112, 2, 42, 22);
INSERT INTO tGasQuality971 VALUES (18, 112, 2, 43, 23);
INSERT INTO tGasQuality971 VALUES (19, 112, 2, 44, 24);
INSERT INTO tGasQuality971 VALUES (20, 112, 2, 45, 25);
INSERT INTO tGasQuality971 VALUES (21, 112, 2, 47, 26);
INSERT INTO tGasQuality971 VALUES (22, 112, 2, 22, 29);
INSERT INTO tGasQuality971 VALUES (23, 112, 2, 23, 32);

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
-- ours: the averaging and rate types (AvgRateType) each item accepts, in
-- the flagship series' codes: 1 averages (straight 0, flow dependent 1 and
-- 2, flow weighted 3 and 4); 2 a rate per day accumulated (13); 3 a total
-- (0); 4 a rate per hour accumulated (12). A rate accumulated at another
-- rate than its own would give another quantity, so it maps nothing.
CREATE TABLE tAverageTypes971 (
  AverageTypeID INTEGER PRIMARY KEY,
  AverageType1 INTEGER, AverageType2 INTEGER, AverageType3 INTEGER, AverageType4 INTEGER, AverageType5 INTEGER
) STRICT;
INSERT INTO tAverageTypes971 VALUES (1, 0, 1, 2, 3, 4);
INSERT INTO tAverageTypes971 VALUES (2, 13, NULL, NULL, NULL, NULL);
INSERT INTO tAverageTypes971 VALUES (3, 0, 0, 0, 0, 0);
INSERT INTO tAverageTypes971 VALUES (4, 12, NULL, NULL, NULL, NULL);
-- ours: the hour's flow time, inputs, factors, volume and energy of the run
-- (positions 4 to 74; 1 to 3 are never written), from the parameters the
-- meter history templates archive. Archive types: 128 average, 129
-- accumulate, 130 current value, 134 totalize. Positions: 4 flow time
-- (minutes), 5 differential pressure or uncorrected flow, 6 static
-- pressure, 7 temperature, 8 pressure extension, 9 multiplier, 10 corrected
-- volume, 11 energy, 12 Zf, 13 Fpb, 14 Ftb, 15 expansion factor, 16
-- uncorrected volume. The volume and energy come from the accumulated rate
-- (per day or per hour) or from the totalized accumulator, whichever the
-- segment logs.
INSERT INTO tValidOrficeVolumeTLPs971 VALUES (114, 1, 28, 134, 4, 3);
INSERT INTO tValidOrficeVolumeTLPs971 VALUES (113, 1, 26, 128, 5, 1);
INSERT INTO tValidOrficeVolumeTLPs971 VALUES (113, 1, 28, 128, 6, 1);
INSERT INTO tValidOrficeVolumeTLPs971 VALUES (113, 1, 30, 128, 7, 1);
INSERT INTO tValidOrficeVolumeTLPs971 VALUES (114, 1, 4, 128, 8, 1);
INSERT INTO tValidOrficeVolumeTLPs971 VALUES (114, 1, 12, 128, 9, 1);
INSERT INTO tValidOrficeVolumeTLPs971 VALUES (114, 1, 0, 129, 10, 2);
INSERT INTO tValidOrficeVolumeTLPs971 VALUES (114, 1, 2, 129, 10, 4);
INSERT INTO tValidOrficeVolumeTLPs971 VALUES (114, 1, 23, 134, 10, 3);
INSERT INTO tValidOrficeVolumeTLPs971 VALUES (114, 1, 1, 129, 11, 2);
INSERT INTO tValidOrficeVolumeTLPs971 VALUES (114, 1, 3, 129, 11, 4);
INSERT INTO tValidOrficeVolumeTLPs971 VALUES (114, 1, 33, 134, 11, 3);
INSERT INTO tValidOrficeVolumeTLPs971 VALUES (114, 1, 9, 128, 12, 1);
INSERT INTO tValidOrficeVolumeTLPs971 VALUES (114, 1, 10, 128, 13, 1);
INSERT INTO tValidOrficeVolumeTLPs971 VALUES (114, 1, 11, 128, 14, 1);
INSERT INTO tValidOrficeVolumeTLPs971 VALUES (114, 1, 7, 128, 15, 1);
INSERT INTO tValidTurbineVolumeTLPs971 VALUES (116, 1, 21, 134, 4, 3);
INSERT INTO tValidTurbineVolumeTLPs971 VALUES (115, 1, 14, 128, 5, 1);
INSERT INTO tValidTurbineVolumeTLPs971 VALUES (115, 1, 16, 128, 6, 1);
INSERT INTO tValidTurbineVolumeTLPs971 VALUES (115, 1, 18, 128, 7, 1);
INSERT INTO tValidTurbineVolumeTLPs971 VALUES (116, 1, 8, 128, 9, 1);
INSERT INTO tValidTurbineVolumeTLPs971 VALUES (116, 1, 0, 129, 10, 2);
INSERT INTO tValidTurbineVolumeTLPs971 VALUES (116, 1, 2, 129, 10, 4);
INSERT INTO tValidTurbineVolumeTLPs971 VALUES (116, 1, 16, 134, 10, 3);
INSERT INTO tValidTurbineVolumeTLPs971 VALUES (116, 1, 1, 129, 11, 2);
INSERT INTO tValidTurbineVolumeTLPs971 VALUES (116, 1, 3, 129, 11, 4);
INSERT INTO tValidTurbineVolumeTLPs971 VALUES (116, 1, 26, 134, 11, 3);
INSERT INTO tValidTurbineVolumeTLPs971 VALUES (116, 1, 7, 128, 12, 1);
INSERT INTO tValidTurbineVolumeTLPs971 VALUES (116, 1, 31, 134, 16, 3);
