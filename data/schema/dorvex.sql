-- Dorvex.mdb: the lookup database of the AGA/DET export converter, read
-- only. Every table is read in its stored order (rowid): the row order is
-- part of the layout.
--
-- The offsets, lengths and history point slots below are this program's own
-- layout choice (marked "ours"): the writers need only the row order and
-- row counts, and each section's length to hold what its writer writes.

-- One row per section, by position: rows 1 to 4 the device-wide sections
-- (header, point configuration, alarms, events), then per meter run the
-- meter configuration, seven point blocks, the history point numbers and
-- definitions, the periodic and the daily history. Offset is the section's
-- 1-based byte position, for the meter-run rows within the block of run 0;
-- run m's rows lie m blocks further on.
CREATE TABLE tAgaFileOffsets (
  Description TEXT,
  Offset INTEGER NOT NULL,
  Length INTEGER NOT NULL
) STRICT;
CREATE TABLE tDetFileOffsets (
  Description TEXT,
  Offset INTEGER NOT NULL,
  Length INTEGER NOT NULL
) STRICT;

-- ours: tAgaFileOffsets. The meter runs' rows lie within one meter block
-- of 33352 bytes from the first of them, which follows the device-wide rows;
-- the periodic and daily rows hold 840 and 35 records of 36 bytes.
INSERT INTO tAgaFileOffsets (Description, Offset, Length) VALUES ('Header', 1, 64);
INSERT INTO tAgaFileOffsets (Description, Offset, Length) VALUES ('Point configuration', 65, 512);
INSERT INTO tAgaFileOffsets (Description, Offset, Length) VALUES ('Alarms', 577, 5280);
INSERT INTO tAgaFileOffsets (Description, Offset, Length) VALUES ('Events', 5857, 5280);
INSERT INTO tAgaFileOffsets (Description, Offset, Length) VALUES ('Meter configuration', 11137, 12);
INSERT INTO tAgaFileOffsets (Description, Offset, Length) VALUES ('Point block 1', 11149, 272);
INSERT INTO tAgaFileOffsets (Description, Offset, Length) VALUES ('Point block 2', 11421, 233);
INSERT INTO tAgaFileOffsets (Description, Offset, Length) VALUES ('Point block 3', 11654, 233);
INSERT INTO tAgaFileOffsets (Description, Offset, Length) VALUES ('Point block 4', 11887, 233);
INSERT INTO tAgaFileOffsets (Description, Offset, Length) VALUES ('Point block 5', 12120, 233);
INSERT INTO tAgaFileOffsets (Description, Offset, Length) VALUES ('Point block 6', 12353, 233);
INSERT INTO tAgaFileOffsets (Description, Offset, Length) VALUES ('Point block 7', 12586, 233);
INSERT INTO tAgaFileOffsets (Description, Offset, Length) VALUES ('History point numbers', 12819, 8);
INSERT INTO tAgaFileOffsets (Description, Offset, Length) VALUES ('History point definitions', 12827, 160);
INSERT INTO tAgaFileOffsets (Description, Offset, Length) VALUES ('Periodic history', 12987, 30240);
INSERT INTO tAgaFileOffsets (Description, Offset, Length) VALUES ('Daily history', 43227, 1260);

-- ours: tDetFileOffsets, the same within a meter block of 110814 bytes;
-- records of 124 bytes.
INSERT INTO tDetFileOffsets (Description, Offset, Length) VALUES ('Header', 1, 64);
INSERT INTO tDetFileOffsets (Description, Offset, Length) VALUES ('Point configuration', 65, 1536);
INSERT INTO tDetFileOffsets (Description, Offset, Length) VALUES ('Alarms', 1601, 5280);
INSERT INTO tDetFileOffsets (Description, Offset, Length) VALUES ('Events', 6881, 5280);
INSERT INTO tDetFileOffsets (Description, Offset, Length) VALUES ('Meter configuration', 12161, 12);
INSERT INTO tDetFileOffsets (Description, Offset, Length) VALUES ('Point block 1', 12173, 272);
INSERT INTO tDetFileOffsets (Description, Offset, Length) VALUES ('Point block 2', 12445, 233);
INSERT INTO tDetFileOffsets (Description, Offset, Length) VALUES ('Point block 3', 12678, 233);
INSERT INTO tDetFileOffsets (Description, Offset, Length) VALUES ('Point block 4', 12911, 233);
INSERT INTO tDetFileOffsets (Description, Offset, Length) VALUES ('Point block 5', 13144, 233);
INSERT INTO tDetFileOffsets (Description, Offset, Length) VALUES ('Point block 6', 13377, 233);
INSERT INTO tDetFileOffsets (Description, Offset, Length) VALUES ('Point block 7', 13610, 233);
INSERT INTO tDetFileOffsets (Description, Offset, Length) VALUES ('History point numbers', 13843, 30);
INSERT INTO tDetFileOffsets (Description, Offset, Length) VALUES ('History point definitions', 13873, 600);
INSERT INTO tDetFileOffsets (Description, Offset, Length) VALUES ('Periodic history', 14473, 104160);
INSERT INTO tDetFileOffsets (Description, Offset, Length) VALUES ('Daily history', 118633, 4340);

-- The history point slots of each device family: the first 8 rows (AGA)
-- or 30 rows (DET) in slot order. HistPointId is the stored starting value;
-- each run works on a copy of its own.

-- Device types 2, 3, 4, 5 and 8.
CREATE TABLE tHistPointLocations (
  HistPointType INTEGER NOT NULL,
  Parameter INTEGER NOT NULL,
  HistPointId INTEGER NOT NULL DEFAULT 0,
  TagPointType INTEGER NOT NULL,
  SearchType INTEGER NOT NULL
) STRICT;
-- ours, for approval: the slot rows of meter runs in points of type 7. The
-- first eight (an AGA file's slots on device types 4, 5 and 8) are the
-- meter's hourly and daily EFM history, column by column: flow minutes,
-- the differential pressure (on an AGA7 meter the raw pulses of its pulse
-- input, else 47.59), static pressure, temperature, multiplier, the
-- pressure extension (on an AGA7 meter its uncorrected volume: 42.16 on
-- types 5 and 8, else the pulse input's total or 47.51), volume and energy
-- (where the device archives neither, the meter values' totals 47.40 and
-- 47.50). A DET file of types 2 and 3 goes on with the run's configuration
-- and values those devices archive besides. The rows name values under the
-- run's own point: 10.x are the flow values of types 2 and 3, where they
-- match; on types 4, 5 and 8 the same numbers are selectors of the EFM
-- history columns, whose values the device archives under the source
-- point, so there only the flow minutes and the fallbacks (AGA7 pulses and
-- uncorrected volume, 47.40, 47.50) match, and types 2 and 3, which have
-- no point type 47, find no fallback.
INSERT INTO tHistPointLocations (HistPointType, Parameter, HistPointId, TagPointType, SearchType) VALUES (42, 6, 0, 7, 0);
INSERT INTO tHistPointLocations (HistPointType, Parameter, HistPointId, TagPointType, SearchType) VALUES (10, 0, 0, 7, -1);
INSERT INTO tHistPointLocations (HistPointType, Parameter, HistPointId, TagPointType, SearchType) VALUES (10, 1, 0, 7, 0);
INSERT INTO tHistPointLocations (HistPointType, Parameter, HistPointId, TagPointType, SearchType) VALUES (10, 2, 0, 7, 0);
INSERT INTO tHistPointLocations (HistPointType, Parameter, HistPointId, TagPointType, SearchType) VALUES (10, 10, 0, 7, 0);
INSERT INTO tHistPointLocations (HistPointType, Parameter, HistPointId, TagPointType, SearchType) VALUES (10, 9, 0, 7, -2);
INSERT INTO tHistPointLocations (HistPointType, Parameter, HistPointId, TagPointType, SearchType) VALUES (10, 3, 0, 7, -3);
INSERT INTO tHistPointLocations (HistPointType, Parameter, HistPointId, TagPointType, SearchType) VALUES (10, 4, 0, 7, -4);
INSERT INTO tHistPointLocations (HistPointType, Parameter, HistPointId, TagPointType, SearchType) VALUES (7, 3, 0, 7, 0);
INSERT INTO tHistPointLocations (HistPointType, Parameter, HistPointId, TagPointType, SearchType) VALUES (7, 4, 0, 7, 0);
INSERT INTO tHistPointLocations (HistPointType, Parameter, HistPointId, TagPointType, SearchType) VALUES (7, 5, 0, 7, 0);
INSERT INTO tHistPointLocations (HistPointType, Parameter, HistPointId, TagPointType, SearchType) VALUES (7, 6, 0, 7, 0);
INSERT INTO tHistPointLocations (HistPointType, Parameter, HistPointId, TagPointType, SearchType) VALUES (10, 5, 0, 7, 0);
INSERT INTO tHistPointLocations (HistPointType, Parameter, HistPointId, TagPointType, SearchType) VALUES (10, 6, 0, 7, 0);
INSERT INTO tHistPointLocations (HistPointType, Parameter, HistPointId, TagPointType, SearchType) VALUES (0, 0, 0, 0, 0);
INSERT INTO tHistPointLocations (HistPointType, Parameter, HistPointId, TagPointType, SearchType) VALUES (0, 0, 0, 0, 0);
INSERT INTO tHistPointLocations (HistPointType, Parameter, HistPointId, TagPointType, SearchType) VALUES (0, 0, 0, 0, 0);
INSERT INTO tHistPointLocations (HistPointType, Parameter, HistPointId, TagPointType, SearchType) VALUES (0, 0, 0, 0, 0);
INSERT INTO tHistPointLocations (HistPointType, Parameter, HistPointId, TagPointType, SearchType) VALUES (0, 0, 0, 0, 0);
INSERT INTO tHistPointLocations (HistPointType, Parameter, HistPointId, TagPointType, SearchType) VALUES (0, 0, 0, 0, 0);
INSERT INTO tHistPointLocations (HistPointType, Parameter, HistPointId, TagPointType, SearchType) VALUES (0, 0, 0, 0, 0);
INSERT INTO tHistPointLocations (HistPointType, Parameter, HistPointId, TagPointType, SearchType) VALUES (0, 0, 0, 0, 0);
INSERT INTO tHistPointLocations (HistPointType, Parameter, HistPointId, TagPointType, SearchType) VALUES (0, 0, 0, 0, 0);
INSERT INTO tHistPointLocations (HistPointType, Parameter, HistPointId, TagPointType, SearchType) VALUES (0, 0, 0, 0, 0);
INSERT INTO tHistPointLocations (HistPointType, Parameter, HistPointId, TagPointType, SearchType) VALUES (0, 0, 0, 0, 0);
INSERT INTO tHistPointLocations (HistPointType, Parameter, HistPointId, TagPointType, SearchType) VALUES (0, 0, 0, 0, 0);
INSERT INTO tHistPointLocations (HistPointType, Parameter, HistPointId, TagPointType, SearchType) VALUES (0, 0, 0, 0, 0);
INSERT INTO tHistPointLocations (HistPointType, Parameter, HistPointId, TagPointType, SearchType) VALUES (0, 0, 0, 0, 0);
INSERT INTO tHistPointLocations (HistPointType, Parameter, HistPointId, TagPointType, SearchType) VALUES (0, 0, 0, 0, 0);
INSERT INTO tHistPointLocations (HistPointType, Parameter, HistPointId, TagPointType, SearchType) VALUES (0, 0, 0, 0, 0);

-- Device type 10.
CREATE TABLE tHistPointLocations_230 (
  HistPointType INTEGER NOT NULL,
  Parameter INTEGER NOT NULL,
  HistPointId INTEGER NOT NULL DEFAULT 0,
  TagPointType INTEGER NOT NULL,
  SearchType INTEGER NOT NULL
) STRICT;
-- ours, for approval: the slot rows of meter runs in points of type 46
-- (device type 10, and device type 8 files of the mid series). The first
-- eight are the meter's hourly and daily EFM history as above, from its
-- configuration (46) and values (47): flow minutes, differential pressure
-- (AGA7: pulses), static pressure, temperature, multiplier, pressure
-- extension (AGA7: uncorrected volume), volume and energy accumulations
-- falling back to their totals. A DET file goes on with the mass and
-- K-factor meter's specific gravity, K-factor and mass, and the meter's
-- totals. Slots 8 to 15 stay empty: on these devices 42.6 and 10.0 to 10.10
-- only say which point feeds an EFM history column (UINT8 selectors); the
-- values themselves are archived under the meter's own points above.
INSERT INTO tHistPointLocations_230 (HistPointType, Parameter, HistPointId, TagPointType, SearchType) VALUES (47, 41, 0, 46, 0);
INSERT INTO tHistPointLocations_230 (HistPointType, Parameter, HistPointId, TagPointType, SearchType) VALUES (46, 51, 0, 46, -1);
INSERT INTO tHistPointLocations_230 (HistPointType, Parameter, HistPointId, TagPointType, SearchType) VALUES (46, 52, 0, 46, 0);
INSERT INTO tHistPointLocations_230 (HistPointType, Parameter, HistPointId, TagPointType, SearchType) VALUES (46, 53, 0, 46, 0);
INSERT INTO tHistPointLocations_230 (HistPointType, Parameter, HistPointId, TagPointType, SearchType) VALUES (47, 16, 0, 46, 0);
INSERT INTO tHistPointLocations_230 (HistPointType, Parameter, HistPointId, TagPointType, SearchType) VALUES (47, 4, 0, 46, -2);
INSERT INTO tHistPointLocations_230 (HistPointType, Parameter, HistPointId, TagPointType, SearchType) VALUES (47, 0, 0, 46, -3);
INSERT INTO tHistPointLocations_230 (HistPointType, Parameter, HistPointId, TagPointType, SearchType) VALUES (47, 1, 0, 46, -4);
INSERT INTO tHistPointLocations_230 (HistPointType, Parameter, HistPointId, TagPointType, SearchType) VALUES (0, 0, 0, 0, 0);
INSERT INTO tHistPointLocations_230 (HistPointType, Parameter, HistPointId, TagPointType, SearchType) VALUES (0, 0, 0, 0, 0);
INSERT INTO tHistPointLocations_230 (HistPointType, Parameter, HistPointId, TagPointType, SearchType) VALUES (0, 0, 0, 0, 0);
INSERT INTO tHistPointLocations_230 (HistPointType, Parameter, HistPointId, TagPointType, SearchType) VALUES (0, 0, 0, 0, 0);
INSERT INTO tHistPointLocations_230 (HistPointType, Parameter, HistPointId, TagPointType, SearchType) VALUES (0, 0, 0, 0, 0);
INSERT INTO tHistPointLocations_230 (HistPointType, Parameter, HistPointId, TagPointType, SearchType) VALUES (0, 0, 0, 0, 0);
INSERT INTO tHistPointLocations_230 (HistPointType, Parameter, HistPointId, TagPointType, SearchType) VALUES (0, 0, 0, 0, 0);
INSERT INTO tHistPointLocations_230 (HistPointType, Parameter, HistPointId, TagPointType, SearchType) VALUES (0, 0, 0, 0, 0);
INSERT INTO tHistPointLocations_230 (HistPointType, Parameter, HistPointId, TagPointType, SearchType) VALUES (46, 16, 0, 46, 0);
INSERT INTO tHistPointLocations_230 (HistPointType, Parameter, HistPointId, TagPointType, SearchType) VALUES (46, 43, 0, 46, 0);
INSERT INTO tHistPointLocations_230 (HistPointType, Parameter, HistPointId, TagPointType, SearchType) VALUES (47, 61, 0, 46, 0);
INSERT INTO tHistPointLocations_230 (HistPointType, Parameter, HistPointId, TagPointType, SearchType) VALUES (47, 59, 0, 46, 0);
INSERT INTO tHistPointLocations_230 (HistPointType, Parameter, HistPointId, TagPointType, SearchType) VALUES (47, 51, 0, 46, 0);
INSERT INTO tHistPointLocations_230 (HistPointType, Parameter, HistPointId, TagPointType, SearchType) VALUES (47, 40, 0, 46, 0);
INSERT INTO tHistPointLocations_230 (HistPointType, Parameter, HistPointId, TagPointType, SearchType) VALUES (47, 50, 0, 46, 0);
INSERT INTO tHistPointLocations_230 (HistPointType, Parameter, HistPointId, TagPointType, SearchType) VALUES (0, 0, 0, 0, 0);
INSERT INTO tHistPointLocations_230 (HistPointType, Parameter, HistPointId, TagPointType, SearchType) VALUES (0, 0, 0, 0, 0);
INSERT INTO tHistPointLocations_230 (HistPointType, Parameter, HistPointId, TagPointType, SearchType) VALUES (0, 0, 0, 0, 0);
INSERT INTO tHistPointLocations_230 (HistPointType, Parameter, HistPointId, TagPointType, SearchType) VALUES (0, 0, 0, 0, 0);
INSERT INTO tHistPointLocations_230 (HistPointType, Parameter, HistPointId, TagPointType, SearchType) VALUES (0, 0, 0, 0, 0);
INSERT INTO tHistPointLocations_230 (HistPointType, Parameter, HistPointId, TagPointType, SearchType) VALUES (0, 0, 0, 0, 0);
INSERT INTO tHistPointLocations_230 (HistPointType, Parameter, HistPointId, TagPointType, SearchType) VALUES (0, 0, 0, 0, 0);

-- Orifice meter runs of device types 6 and 15.
-- ours: the slots are what a flagship meter run logs, as the meter history
-- wizard defines it (the templates of kiv.mdb), in the order of the older
-- series' columns: flow time, differential pressure, static pressure,
-- temperature, multiplier, pressure extension (hwPf), volume and energy,
-- then the day's volume and energy rates. Each names a value of the run's
-- own points: the orifice run (113) and its calculated values (114).
CREATE TABLE tHistPointLocationsOrifice_971 (
  HistPointType INTEGER NOT NULL,
  Parameter INTEGER NOT NULL,
  HistPointId INTEGER NOT NULL DEFAULT 0,
  TagPointType INTEGER NOT NULL,
  SearchType INTEGER NOT NULL
) STRICT;
INSERT INTO tHistPointLocationsOrifice_971 (HistPointType, Parameter, HistPointId, TagPointType, SearchType) VALUES (114, 28, 0, 113, 0);
INSERT INTO tHistPointLocationsOrifice_971 (HistPointType, Parameter, HistPointId, TagPointType, SearchType) VALUES (113, 26, 0, 113, 0);
INSERT INTO tHistPointLocationsOrifice_971 (HistPointType, Parameter, HistPointId, TagPointType, SearchType) VALUES (113, 28, 0, 113, 0);
INSERT INTO tHistPointLocationsOrifice_971 (HistPointType, Parameter, HistPointId, TagPointType, SearchType) VALUES (113, 30, 0, 113, 0);
INSERT INTO tHistPointLocationsOrifice_971 (HistPointType, Parameter, HistPointId, TagPointType, SearchType) VALUES (114, 12, 0, 113, 0);
INSERT INTO tHistPointLocationsOrifice_971 (HistPointType, Parameter, HistPointId, TagPointType, SearchType) VALUES (114, 4, 0, 113, 0);
INSERT INTO tHistPointLocationsOrifice_971 (HistPointType, Parameter, HistPointId, TagPointType, SearchType) VALUES (114, 23, 0, 113, 0);
INSERT INTO tHistPointLocationsOrifice_971 (HistPointType, Parameter, HistPointId, TagPointType, SearchType) VALUES (114, 33, 0, 113, 0);
INSERT INTO tHistPointLocationsOrifice_971 (HistPointType, Parameter, HistPointId, TagPointType, SearchType) VALUES (114, 0, 0, 113, 0);
INSERT INTO tHistPointLocationsOrifice_971 (HistPointType, Parameter, HistPointId, TagPointType, SearchType) VALUES (114, 1, 0, 113, 0);
INSERT INTO tHistPointLocationsOrifice_971 (HistPointType, Parameter, HistPointId, TagPointType, SearchType) VALUES (0, 0, 0, 0, 0);
INSERT INTO tHistPointLocationsOrifice_971 (HistPointType, Parameter, HistPointId, TagPointType, SearchType) VALUES (0, 0, 0, 0, 0);
INSERT INTO tHistPointLocationsOrifice_971 (HistPointType, Parameter, HistPointId, TagPointType, SearchType) VALUES (0, 0, 0, 0, 0);
INSERT INTO tHistPointLocationsOrifice_971 (HistPointType, Parameter, HistPointId, TagPointType, SearchType) VALUES (0, 0, 0, 0, 0);
INSERT INTO tHistPointLocationsOrifice_971 (HistPointType, Parameter, HistPointId, TagPointType, SearchType) VALUES (0, 0, 0, 0, 0);
INSERT INTO tHistPointLocationsOrifice_971 (HistPointType, Parameter, HistPointId, TagPointType, SearchType) VALUES (0, 0, 0, 0, 0);
INSERT INTO tHistPointLocationsOrifice_971 (HistPointType, Parameter, HistPointId, TagPointType, SearchType) VALUES (0, 0, 0, 0, 0);
INSERT INTO tHistPointLocationsOrifice_971 (HistPointType, Parameter, HistPointId, TagPointType, SearchType) VALUES (0, 0, 0, 0, 0);
INSERT INTO tHistPointLocationsOrifice_971 (HistPointType, Parameter, HistPointId, TagPointType, SearchType) VALUES (0, 0, 0, 0, 0);
INSERT INTO tHistPointLocationsOrifice_971 (HistPointType, Parameter, HistPointId, TagPointType, SearchType) VALUES (0, 0, 0, 0, 0);
INSERT INTO tHistPointLocationsOrifice_971 (HistPointType, Parameter, HistPointId, TagPointType, SearchType) VALUES (0, 0, 0, 0, 0);
INSERT INTO tHistPointLocationsOrifice_971 (HistPointType, Parameter, HistPointId, TagPointType, SearchType) VALUES (0, 0, 0, 0, 0);
INSERT INTO tHistPointLocationsOrifice_971 (HistPointType, Parameter, HistPointId, TagPointType, SearchType) VALUES (0, 0, 0, 0, 0);
INSERT INTO tHistPointLocationsOrifice_971 (HistPointType, Parameter, HistPointId, TagPointType, SearchType) VALUES (0, 0, 0, 0, 0);
INSERT INTO tHistPointLocationsOrifice_971 (HistPointType, Parameter, HistPointId, TagPointType, SearchType) VALUES (0, 0, 0, 0, 0);
INSERT INTO tHistPointLocationsOrifice_971 (HistPointType, Parameter, HistPointId, TagPointType, SearchType) VALUES (0, 0, 0, 0, 0);
INSERT INTO tHistPointLocationsOrifice_971 (HistPointType, Parameter, HistPointId, TagPointType, SearchType) VALUES (0, 0, 0, 0, 0);
INSERT INTO tHistPointLocationsOrifice_971 (HistPointType, Parameter, HistPointId, TagPointType, SearchType) VALUES (0, 0, 0, 0, 0);
INSERT INTO tHistPointLocationsOrifice_971 (HistPointType, Parameter, HistPointId, TagPointType, SearchType) VALUES (0, 0, 0, 0, 0);
INSERT INTO tHistPointLocationsOrifice_971 (HistPointType, Parameter, HistPointId, TagPointType, SearchType) VALUES (0, 0, 0, 0, 0);

-- Turbine meter runs of device types 6 and 15.
-- ours: in the same order, what the turbine templates log: flow time, the
-- pulses (where an orifice run has its differential pressure), static
-- pressure, temperature, multiplier, uncorrected volume (where an orifice
-- run has its extension), corrected volume, energy, the day's volume and
-- energy rates, then the K factor, the station's specific gravity and the
-- mass of the K-factor and mass templates. The turbine run (115) and its
-- values (116); the station (112) is the run's own.
CREATE TABLE tHistPointLocationsTurbine_971 (
  HistPointType INTEGER NOT NULL,
  Parameter INTEGER NOT NULL,
  HistPointId INTEGER NOT NULL DEFAULT 0,
  TagPointType INTEGER NOT NULL,
  SearchType INTEGER NOT NULL
) STRICT;
INSERT INTO tHistPointLocationsTurbine_971 (HistPointType, Parameter, HistPointId, TagPointType, SearchType) VALUES (116, 21, 0, 115, 0);
INSERT INTO tHistPointLocationsTurbine_971 (HistPointType, Parameter, HistPointId, TagPointType, SearchType) VALUES (116, 9, 0, 115, 0);
INSERT INTO tHistPointLocationsTurbine_971 (HistPointType, Parameter, HistPointId, TagPointType, SearchType) VALUES (115, 16, 0, 115, 0);
INSERT INTO tHistPointLocationsTurbine_971 (HistPointType, Parameter, HistPointId, TagPointType, SearchType) VALUES (115, 18, 0, 115, 0);
INSERT INTO tHistPointLocationsTurbine_971 (HistPointType, Parameter, HistPointId, TagPointType, SearchType) VALUES (116, 8, 0, 115, 0);
INSERT INTO tHistPointLocationsTurbine_971 (HistPointType, Parameter, HistPointId, TagPointType, SearchType) VALUES (116, 31, 0, 115, 0);
INSERT INTO tHistPointLocationsTurbine_971 (HistPointType, Parameter, HistPointId, TagPointType, SearchType) VALUES (116, 16, 0, 115, 0);
INSERT INTO tHistPointLocationsTurbine_971 (HistPointType, Parameter, HistPointId, TagPointType, SearchType) VALUES (116, 26, 0, 115, 0);
INSERT INTO tHistPointLocationsTurbine_971 (HistPointType, Parameter, HistPointId, TagPointType, SearchType) VALUES (116, 0, 0, 115, 0);
INSERT INTO tHistPointLocationsTurbine_971 (HistPointType, Parameter, HistPointId, TagPointType, SearchType) VALUES (116, 1, 0, 115, 0);
INSERT INTO tHistPointLocationsTurbine_971 (HistPointType, Parameter, HistPointId, TagPointType, SearchType) VALUES (115, 11, 0, 115, 0);
INSERT INTO tHistPointLocationsTurbine_971 (HistPointType, Parameter, HistPointId, TagPointType, SearchType) VALUES (112, 23, 0, 115, 0);
INSERT INTO tHistPointLocationsTurbine_971 (HistPointType, Parameter, HistPointId, TagPointType, SearchType) VALUES (116, 40, 0, 115, 0);
INSERT INTO tHistPointLocationsTurbine_971 (HistPointType, Parameter, HistPointId, TagPointType, SearchType) VALUES (0, 0, 0, 0, 0);
INSERT INTO tHistPointLocationsTurbine_971 (HistPointType, Parameter, HistPointId, TagPointType, SearchType) VALUES (0, 0, 0, 0, 0);
INSERT INTO tHistPointLocationsTurbine_971 (HistPointType, Parameter, HistPointId, TagPointType, SearchType) VALUES (0, 0, 0, 0, 0);
INSERT INTO tHistPointLocationsTurbine_971 (HistPointType, Parameter, HistPointId, TagPointType, SearchType) VALUES (0, 0, 0, 0, 0);
INSERT INTO tHistPointLocationsTurbine_971 (HistPointType, Parameter, HistPointId, TagPointType, SearchType) VALUES (0, 0, 0, 0, 0);
INSERT INTO tHistPointLocationsTurbine_971 (HistPointType, Parameter, HistPointId, TagPointType, SearchType) VALUES (0, 0, 0, 0, 0);
INSERT INTO tHistPointLocationsTurbine_971 (HistPointType, Parameter, HistPointId, TagPointType, SearchType) VALUES (0, 0, 0, 0, 0);
INSERT INTO tHistPointLocationsTurbine_971 (HistPointType, Parameter, HistPointId, TagPointType, SearchType) VALUES (0, 0, 0, 0, 0);
INSERT INTO tHistPointLocationsTurbine_971 (HistPointType, Parameter, HistPointId, TagPointType, SearchType) VALUES (0, 0, 0, 0, 0);
INSERT INTO tHistPointLocationsTurbine_971 (HistPointType, Parameter, HistPointId, TagPointType, SearchType) VALUES (0, 0, 0, 0, 0);
INSERT INTO tHistPointLocationsTurbine_971 (HistPointType, Parameter, HistPointId, TagPointType, SearchType) VALUES (0, 0, 0, 0, 0);
INSERT INTO tHistPointLocationsTurbine_971 (HistPointType, Parameter, HistPointId, TagPointType, SearchType) VALUES (0, 0, 0, 0, 0);
INSERT INTO tHistPointLocationsTurbine_971 (HistPointType, Parameter, HistPointId, TagPointType, SearchType) VALUES (0, 0, 0, 0, 0);
INSERT INTO tHistPointLocationsTurbine_971 (HistPointType, Parameter, HistPointId, TagPointType, SearchType) VALUES (0, 0, 0, 0, 0);
INSERT INTO tHistPointLocationsTurbine_971 (HistPointType, Parameter, HistPointId, TagPointType, SearchType) VALUES (0, 0, 0, 0, 0);
INSERT INTO tHistPointLocationsTurbine_971 (HistPointType, Parameter, HistPointId, TagPointType, SearchType) VALUES (0, 0, 0, 0, 0);
INSERT INTO tHistPointLocationsTurbine_971 (HistPointType, Parameter, HistPointId, TagPointType, SearchType) VALUES (0, 0, 0, 0, 0);

-- The cross-reference from 960-series points to the 610-series layout.
CREATE TABLE tXref_971 (
  PointType960 INTEGER NOT NULL,
  Parameter960 INTEGER NOT NULL,
  PointType610 INTEGER NOT NULL,
  Parameter610 INTEGER NOT NULL,
  ConversionId INTEGER NOT NULL DEFAULT 0
) STRICT;
-- ours: meter run inputs and values of the orifice (113) and turbine (115)
-- runs and the station (112) onto the older meter run point type 7.

INSERT INTO tXref_971 (PointType960, Parameter960, PointType610, Parameter610, ConversionId) VALUES (113, 0, 7, 0, 0);
INSERT INTO tXref_971 (PointType960, Parameter960, PointType610, Parameter610, ConversionId) VALUES (113, 25, 7, 45, 0);
INSERT INTO tXref_971 (PointType960, Parameter960, PointType610, Parameter610, ConversionId) VALUES (113, 27, 7, 46, 0);
INSERT INTO tXref_971 (PointType960, Parameter960, PointType610, Parameter610, ConversionId) VALUES (113, 29, 7, 47, 0);
INSERT INTO tXref_971 (PointType960, Parameter960, PointType610, Parameter610, ConversionId) VALUES (113, 10, 7, 31, 0);
INSERT INTO tXref_971 (PointType960, Parameter960, PointType610, Parameter610, ConversionId) VALUES (113, 11, 7, 32, 0);
INSERT INTO tXref_971 (PointType960, Parameter960, PointType610, Parameter610, ConversionId) VALUES (113, 12, 7, 33, 1);
INSERT INTO tXref_971 (PointType960, Parameter960, PointType610, Parameter610, ConversionId) VALUES (115, 0, 7, 0, 0);
INSERT INTO tXref_971 (PointType960, Parameter960, PointType610, Parameter610, ConversionId) VALUES (115, 13, 7, 45, 0);
INSERT INTO tXref_971 (PointType960, Parameter960, PointType610, Parameter610, ConversionId) VALUES (115, 15, 7, 46, 0);
INSERT INTO tXref_971 (PointType960, Parameter960, PointType610, Parameter610, ConversionId) VALUES (115, 17, 7, 47, 0);
INSERT INTO tXref_971 (PointType960, Parameter960, PointType610, Parameter610, ConversionId) VALUES (115, 10, 7, 31, 0);
INSERT INTO tXref_971 (PointType960, Parameter960, PointType610, Parameter610, ConversionId) VALUES (115, 11, 7, 32, 0);
INSERT INTO tXref_971 (PointType960, Parameter960, PointType610, Parameter610, ConversionId) VALUES (115, 12, 7, 33, 1);
INSERT INTO tXref_971 (PointType960, Parameter960, PointType610, Parameter610, ConversionId) VALUES (112, 0, 7, 0, 0);
INSERT INTO tXref_971 (PointType960, Parameter960, PointType610, Parameter610, ConversionId) VALUES (112, 12, 7, 48, 0);
INSERT INTO tXref_971 (PointType960, Parameter960, PointType610, Parameter610, ConversionId) VALUES (103, 0, 3, 0, 0);
INSERT INTO tXref_971 (PointType960, Parameter960, PointType610, Parameter610, ConversionId) VALUES (103, 8, 3, 4, 0);
INSERT INTO tXref_971 (PointType960, Parameter960, PointType610, Parameter610, ConversionId) VALUES (105, 0, 5, 0, 0);
INSERT INTO tXref_971 (PointType960, Parameter960, PointType610, Parameter610, ConversionId) VALUES (101, 0, 1, 0, 0);
INSERT INTO tXref_971 (PointType960, Parameter960, PointType610, Parameter610, ConversionId) VALUES (106, 0, 3, 0, 0);

-- ours: the values of the analog (103), RTD (106) and thermocouple (107)
-- inputs onto the older analog input (3) and of the pulse inputs (105)
-- onto the older pulse input (5), as the configuration conversion maps them:
-- what a meter input or a parameter-change event names.
INSERT INTO tXref_971 (PointType960, Parameter960, PointType610, Parameter610, ConversionId) VALUES (103, 3, 3, 2, 0);
INSERT INTO tXref_971 (PointType960, Parameter960, PointType610, Parameter610, ConversionId) VALUES (103, 13, 3, 6, 0);
INSERT INTO tXref_971 (PointType960, Parameter960, PointType610, Parameter610, ConversionId) VALUES (103, 17, 3, 7, 0);
INSERT INTO tXref_971 (PointType960, Parameter960, PointType610, Parameter610, ConversionId) VALUES (103, 24, 3, 8, 0);
INSERT INTO tXref_971 (PointType960, Parameter960, PointType610, Parameter610, ConversionId) VALUES (103, 25, 3, 9, 0);
INSERT INTO tXref_971 (PointType960, Parameter960, PointType610, Parameter610, ConversionId) VALUES (103, 28, 3, 13, 0);
INSERT INTO tXref_971 (PointType960, Parameter960, PointType610, Parameter610, ConversionId) VALUES (103, 21, 3, 14, 0);
INSERT INTO tXref_971 (PointType960, Parameter960, PointType610, Parameter610, ConversionId) VALUES (106, 1, 3, 1, 0);
INSERT INTO tXref_971 (PointType960, Parameter960, PointType610, Parameter610, ConversionId) VALUES (106, 3, 3, 2, 0);
INSERT INTO tXref_971 (PointType960, Parameter960, PointType610, Parameter610, ConversionId) VALUES (106, 14, 3, 6, 0);
INSERT INTO tXref_971 (PointType960, Parameter960, PointType610, Parameter610, ConversionId) VALUES (106, 18, 3, 7, 0);
INSERT INTO tXref_971 (PointType960, Parameter960, PointType610, Parameter610, ConversionId) VALUES (106, 25, 3, 8, 0);
INSERT INTO tXref_971 (PointType960, Parameter960, PointType610, Parameter610, ConversionId) VALUES (106, 26, 3, 9, 0);
INSERT INTO tXref_971 (PointType960, Parameter960, PointType610, Parameter610, ConversionId) VALUES (106, 29, 3, 13, 0);
INSERT INTO tXref_971 (PointType960, Parameter960, PointType610, Parameter610, ConversionId) VALUES (106, 22, 3, 14, 0);
INSERT INTO tXref_971 (PointType960, Parameter960, PointType610, Parameter610, ConversionId) VALUES (107, 0, 3, 0, 0);
INSERT INTO tXref_971 (PointType960, Parameter960, PointType610, Parameter610, ConversionId) VALUES (107, 1, 3, 1, 0);
INSERT INTO tXref_971 (PointType960, Parameter960, PointType610, Parameter610, ConversionId) VALUES (107, 5, 3, 2, 0);
INSERT INTO tXref_971 (PointType960, Parameter960, PointType610, Parameter610, ConversionId) VALUES (107, 11, 3, 8, 0);
INSERT INTO tXref_971 (PointType960, Parameter960, PointType610, Parameter610, ConversionId) VALUES (107, 12, 3, 9, 0);
INSERT INTO tXref_971 (PointType960, Parameter960, PointType610, Parameter610, ConversionId) VALUES (107, 15, 3, 13, 0);
INSERT INTO tXref_971 (PointType960, Parameter960, PointType610, Parameter610, ConversionId) VALUES (107, 9, 3, 14, 0);
INSERT INTO tXref_971 (PointType960, Parameter960, PointType610, Parameter610, ConversionId) VALUES (105, 7, 5, 3, 0);
INSERT INTO tXref_971 (PointType960, Parameter960, PointType610, Parameter610, ConversionId) VALUES (105, 3, 5, 5, 0);
INSERT INTO tXref_971 (PointType960, Parameter960, PointType610, Parameter610, ConversionId) VALUES (105, 15, 5, 7, 0);
INSERT INTO tXref_971 (PointType960, Parameter960, PointType610, Parameter610, ConversionId) VALUES (105, 16, 5, 8, 0);
INSERT INTO tXref_971 (PointType960, Parameter960, PointType610, Parameter610, ConversionId) VALUES (105, 13, 5, 13, 0);

-- ours: the option bits a parameter-change event sets (their conversion
-- identifiers 1 to 9) and a few plain values, onto the older parameters.
INSERT INTO tXref_971 (PointType960, Parameter960, PointType610, Parameter610, ConversionId) VALUES (103, 2, 3, 15, 1);
INSERT INTO tXref_971 (PointType960, Parameter960, PointType610, Parameter610, ConversionId) VALUES (103, 6, 3, 15, 1);
INSERT INTO tXref_971 (PointType960, Parameter960, PointType610, Parameter610, ConversionId) VALUES (103, 22, 3, 15, 1);
INSERT INTO tXref_971 (PointType960, Parameter960, PointType610, Parameter610, ConversionId) VALUES (103, 29, 3, 15, 1);
INSERT INTO tXref_971 (PointType960, Parameter960, PointType610, Parameter610, ConversionId) VALUES (106, 2, 3, 15, 1);
INSERT INTO tXref_971 (PointType960, Parameter960, PointType610, Parameter610, ConversionId) VALUES (106, 6, 3, 15, 1);
INSERT INTO tXref_971 (PointType960, Parameter960, PointType610, Parameter610, ConversionId) VALUES (106, 23, 3, 15, 1);
INSERT INTO tXref_971 (PointType960, Parameter960, PointType610, Parameter610, ConversionId) VALUES (106, 30, 3, 15, 1);
INSERT INTO tXref_971 (PointType960, Parameter960, PointType610, Parameter610, ConversionId) VALUES (107, 2, 3, 15, 1);
INSERT INTO tXref_971 (PointType960, Parameter960, PointType610, Parameter610, ConversionId) VALUES (107, 16, 3, 15, 1);
INSERT INTO tXref_971 (PointType960, Parameter960, PointType610, Parameter610, ConversionId) VALUES (107, 8, 3, 15, 1);
INSERT INTO tXref_971 (PointType960, Parameter960, PointType610, Parameter610, ConversionId) VALUES (105, 2, 5, 14, 2);
INSERT INTO tXref_971 (PointType960, Parameter960, PointType610, Parameter610, ConversionId) VALUES (105, 8, 5, 14, 2);
INSERT INTO tXref_971 (PointType960, Parameter960, PointType610, Parameter610, ConversionId) VALUES (105, 20, 5, 14, 2);
INSERT INTO tXref_971 (PointType960, Parameter960, PointType610, Parameter610, ConversionId) VALUES (112, 4, 7, 3, 3);
INSERT INTO tXref_971 (PointType960, Parameter960, PointType610, Parameter610, ConversionId) VALUES (113, 4, 7, 3, 3);
INSERT INTO tXref_971 (PointType960, Parameter960, PointType610, Parameter610, ConversionId) VALUES (115, 3, 7, 3, 3);
INSERT INTO tXref_971 (PointType960, Parameter960, PointType610, Parameter610, ConversionId) VALUES (112, 17, 7, 4, 4);
INSERT INTO tXref_971 (PointType960, Parameter960, PointType610, Parameter610, ConversionId) VALUES (113, 2, 7, 4, 4);
INSERT INTO tXref_971 (PointType960, Parameter960, PointType610, Parameter610, ConversionId) VALUES (113, 3, 7, 4, 4);
INSERT INTO tXref_971 (PointType960, Parameter960, PointType610, Parameter610, ConversionId) VALUES (115, 2, 7, 4, 4);
INSERT INTO tXref_971 (PointType960, Parameter960, PointType610, Parameter610, ConversionId) VALUES (108, 25, 40, 5, 5);
INSERT INTO tXref_971 (PointType960, Parameter960, PointType610, Parameter610, ConversionId) VALUES (108, 40, 40, 6, 6);
INSERT INTO tXref_971 (PointType960, Parameter960, PointType610, Parameter610, ConversionId) VALUES (108, 55, 40, 7, 7);
INSERT INTO tXref_971 (PointType960, Parameter960, PointType610, Parameter610, ConversionId) VALUES (112, 15, 41, 2, 8);
INSERT INTO tXref_971 (PointType960, Parameter960, PointType610, Parameter610, ConversionId) VALUES (112, 3, 41, 2, 8);
INSERT INTO tXref_971 (PointType960, Parameter960, PointType610, Parameter610, ConversionId) VALUES (112, 21, 41, 2, 8);
INSERT INTO tXref_971 (PointType960, Parameter960, PointType610, Parameter610, ConversionId) VALUES (108, 3, 40, 9, 9);
INSERT INTO tXref_971 (PointType960, Parameter960, PointType610, Parameter610, ConversionId) VALUES (108, 4, 40, 9, 9);
INSERT INTO tXref_971 (PointType960, Parameter960, PointType610, Parameter610, ConversionId) VALUES (108, 5, 40, 9, 9);
INSERT INTO tXref_971 (PointType960, Parameter960, PointType610, Parameter610, ConversionId) VALUES (108, 6, 40, 9, 9);
INSERT INTO tXref_971 (PointType960, Parameter960, PointType610, Parameter610, ConversionId) VALUES (91, 2, 15, 2, 0);
INSERT INTO tXref_971 (PointType960, Parameter960, PointType610, Parameter610, ConversionId) VALUES (103, 1, 3, 1, 0);
INSERT INTO tXref_971 (PointType960, Parameter960, PointType610, Parameter610, ConversionId) VALUES (105, 1, 5, 1, 0);
INSERT INTO tXref_971 (PointType960, Parameter960, PointType610, Parameter610, ConversionId) VALUES (112, 13, 7, 19, 0);
INSERT INTO tXref_971 (PointType960, Parameter960, PointType610, Parameter610, ConversionId) VALUES (112, 14, 7, 20, 0);
INSERT INTO tXref_971 (PointType960, Parameter960, PointType610, Parameter610, ConversionId) VALUES (112, 23, 7, 5, 0);

-- The rows the 960-series data conversion reads through its own name.
CREATE TABLE tXrefData_971 (
  Type INTEGER NOT NULL,
  Type971 TEXT,
  Parm971 TEXT,
  Logical971 TEXT,
  ConversionId INTEGER NOT NULL DEFAULT 0,
  Parm INTEGER NOT NULL,
  Length INTEGER NOT NULL,
  DataType TEXT CHECK (length(DataType) <= 10)
) STRICT;
-- ours: the older layout's point types 15 (from 91), 3 (103, 106 and 107
-- one after the other), 5 (105), 40 (108) and the meter runs' 7, 10, 41 and
-- 42 (orifice runs 113, then turbine runs 115, with their station 112).
-- Point type 15 is every parameter from 0 to 25 in order, as the block's
-- header counts them from parameter 0: those the flagship lacks are blanks
-- (253) or zeros (255). A thermocouple (107) has no reading range: its
-- type-3 parameters 6 and 7 are "-". A
-- Null Type971 or Parm971 carries the row before it on; a parameter that is
-- no number ("-") gives "0" for the type at its place.
INSERT INTO tXrefData_971 (Type, Type971, Parm971, Logical971, ConversionId, Parm, Length, DataType) VALUES (15, '91', '0', NULL, 0, 0, 1, 'UINT8');
INSERT INTO tXrefData_971 (Type, Type971, Parm971, Logical971, ConversionId, Parm, Length, DataType) VALUES (15, NULL, '1', NULL, 0, 1, 1, 'UINT8');
INSERT INTO tXrefData_971 (Type, Type971, Parm971, Logical971, ConversionId, Parm, Length, DataType) VALUES (15, NULL, '2', NULL, 0, 2, 20, 'AC');
INSERT INTO tXrefData_971 (Type, Type971, Parm971, Logical971, ConversionId, Parm, Length, DataType) VALUES (15, NULL, '15', NULL, 0, 3, 1, 'UINT8');
INSERT INTO tXrefData_971 (Type, Type971, Parm971, Logical971, ConversionId, Parm, Length, DataType) VALUES (15, NULL, NULL, NULL, 11, 4, 1, 'UINT8');
INSERT INTO tXrefData_971 (Type, Type971, Parm971, Logical971, ConversionId, Parm, Length, DataType) VALUES (15, NULL, NULL, NULL, 255, 5, 4, 'FL');
INSERT INTO tXrefData_971 (Type, Type971, Parm971, Logical971, ConversionId, Parm, Length, DataType) VALUES (15, NULL, NULL, NULL, 255, 6, 1, 'UINT8');
INSERT INTO tXrefData_971 (Type, Type971, Parm971, Logical971, ConversionId, Parm, Length, DataType) VALUES (15, NULL, NULL, NULL, 255, 7, 1, 'UINT8');
INSERT INTO tXrefData_971 (Type, Type971, Parm971, Logical971, ConversionId, Parm, Length, DataType) VALUES (15, NULL, NULL, NULL, 255, 8, 4, 'FL');
INSERT INTO tXrefData_971 (Type, Type971, Parm971, Logical971, ConversionId, Parm, Length, DataType) VALUES (15, NULL, NULL, NULL, 255, 9, 4, 'FL');
INSERT INTO tXrefData_971 (Type, Type971, Parm971, Logical971, ConversionId, Parm, Length, DataType) VALUES (15, NULL, NULL, NULL, 255, 10, 4, 'FL');
INSERT INTO tXrefData_971 (Type, Type971, Parm971, Logical971, ConversionId, Parm, Length, DataType) VALUES (15, NULL, NULL, NULL, 12, 11, 20, 'AC');
INSERT INTO tXrefData_971 (Type, Type971, Parm971, Logical971, ConversionId, Parm, Length, DataType) VALUES (15, NULL, NULL, NULL, 255, 12, 1, 'UINT8');
INSERT INTO tXrefData_971 (Type, Type971, Parm971, Logical971, ConversionId, Parm, Length, DataType) VALUES (15, NULL, '4', NULL, 0, 13, 4, 'FL');
INSERT INTO tXrefData_971 (Type, Type971, Parm971, Logical971, ConversionId, Parm, Length, DataType) VALUES (15, NULL, NULL, NULL, 253, 14, 20, 'AC');
INSERT INTO tXrefData_971 (Type, Type971, Parm971, Logical971, ConversionId, Parm, Length, DataType) VALUES (15, NULL, NULL, NULL, 253, 15, 20, 'AC');
INSERT INTO tXrefData_971 (Type, Type971, Parm971, Logical971, ConversionId, Parm, Length, DataType) VALUES (15, NULL, '10', NULL, 0, 16, 4, 'FL');
INSERT INTO tXrefData_971 (Type, Type971, Parm971, Logical971, ConversionId, Parm, Length, DataType) VALUES (15, NULL, '11', NULL, 0, 17, 4, 'FL');
INSERT INTO tXrefData_971 (Type, Type971, Parm971, Logical971, ConversionId, Parm, Length, DataType) VALUES (15, NULL, NULL, NULL, 255, 18, 4, 'FL');
INSERT INTO tXrefData_971 (Type, Type971, Parm971, Logical971, ConversionId, Parm, Length, DataType) VALUES (15, NULL, NULL, NULL, 255, 19, 1, 'UINT8');
INSERT INTO tXrefData_971 (Type, Type971, Parm971, Logical971, ConversionId, Parm, Length, DataType) VALUES (15, NULL, NULL, NULL, 255, 20, 1, 'UINT8');
INSERT INTO tXrefData_971 (Type, Type971, Parm971, Logical971, ConversionId, Parm, Length, DataType) VALUES (15, NULL, NULL, NULL, 255, 21, 1, 'UINT8');
INSERT INTO tXrefData_971 (Type, Type971, Parm971, Logical971, ConversionId, Parm, Length, DataType) VALUES (15, NULL, '23', NULL, 0, 22, 4, 'FL');
INSERT INTO tXrefData_971 (Type, Type971, Parm971, Logical971, ConversionId, Parm, Length, DataType) VALUES (15, NULL, NULL, NULL, 255, 23, 1, 'BIN');
INSERT INTO tXrefData_971 (Type, Type971, Parm971, Logical971, ConversionId, Parm, Length, DataType) VALUES (15, NULL, NULL, NULL, 255, 24, 2, 'UINT16');
INSERT INTO tXrefData_971 (Type, Type971, Parm971, Logical971, ConversionId, Parm, Length, DataType) VALUES (15, NULL, NULL, NULL, 13, 25, 1, 'UINT8');
INSERT INTO tXrefData_971 (Type, Type971, Parm971, Logical971, ConversionId, Parm, Length, DataType) VALUES (3, '103/106/107', '0/0/0', NULL, 0, 0, 10, 'AC');
INSERT INTO tXrefData_971 (Type, Type971, Parm971, Logical971, ConversionId, Parm, Length, DataType) VALUES (3, NULL, '1/1/1', NULL, 0, 1, 10, 'AC');
INSERT INTO tXrefData_971 (Type, Type971, Parm971, Logical971, ConversionId, Parm, Length, DataType) VALUES (3, '103/106/107', '3/3/5', NULL, 0, 2, 4, 'FL');
INSERT INTO tXrefData_971 (Type, Type971, Parm971, Logical971, ConversionId, Parm, Length, DataType) VALUES (3, '103/106/107', '13/14/-', NULL, 0, 6, 4, 'FL');
INSERT INTO tXrefData_971 (Type, Type971, Parm971, Logical971, ConversionId, Parm, Length, DataType) VALUES (3, '103/106/107', '17/18/-', NULL, 0, 7, 4, 'FL');
INSERT INTO tXrefData_971 (Type, Type971, Parm971, Logical971, ConversionId, Parm, Length, DataType) VALUES (3, '103/106/107', '24/25/11', NULL, 0, 8, 4, 'FL');
INSERT INTO tXrefData_971 (Type, Type971, Parm971, Logical971, ConversionId, Parm, Length, DataType) VALUES (3, '103/106/107', '25/26/12', NULL, 0, 9, 4, 'FL');
INSERT INTO tXrefData_971 (Type, Type971, Parm971, Logical971, ConversionId, Parm, Length, DataType) VALUES (3, '103/106/107', '28/29/15', NULL, 0, 13, 4, 'FL');
INSERT INTO tXrefData_971 (Type, Type971, Parm971, Logical971, ConversionId, Parm, Length, DataType) VALUES (3, '103/106/107', '0/0/0', NULL, 1, 15, 1, 'BIN');
INSERT INTO tXrefData_971 (Type, Type971, Parm971, Logical971, ConversionId, Parm, Length, DataType) VALUES (5, '105', '0', NULL, 0, 0, 10, 'AC');
INSERT INTO tXrefData_971 (Type, Type971, Parm971, Logical971, ConversionId, Parm, Length, DataType) VALUES (5, NULL, '1', NULL, 0, 1, 10, 'AC');
INSERT INTO tXrefData_971 (Type, Type971, Parm971, Logical971, ConversionId, Parm, Length, DataType) VALUES (5, NULL, '7', NULL, 0, 3, 1, 'UINT8');
INSERT INTO tXrefData_971 (Type, Type971, Parm971, Logical971, ConversionId, Parm, Length, DataType) VALUES (5, NULL, '3', NULL, 0, 5, 4, 'FL');
INSERT INTO tXrefData_971 (Type, Type971, Parm971, Logical971, ConversionId, Parm, Length, DataType) VALUES (5, NULL, '15', NULL, 0, 7, 4, 'FL');
INSERT INTO tXrefData_971 (Type, Type971, Parm971, Logical971, ConversionId, Parm, Length, DataType) VALUES (5, NULL, '16', NULL, 0, 8, 4, 'FL');
INSERT INTO tXrefData_971 (Type, Type971, Parm971, Logical971, ConversionId, Parm, Length, DataType) VALUES (5, NULL, '13', NULL, 0, 13, 4, 'FL');
INSERT INTO tXrefData_971 (Type, Type971, Parm971, Logical971, ConversionId, Parm, Length, DataType) VALUES (5, NULL, NULL, NULL, 2, 14, 1, 'BIN');
INSERT INTO tXrefData_971 (Type, Type971, Parm971, Logical971, ConversionId, Parm, Length, DataType) VALUES (40, '108', '0', NULL, 0, 0, 10, 'AC');
INSERT INTO tXrefData_971 (Type, Type971, Parm971, Logical971, ConversionId, Parm, Length, DataType) VALUES (40, NULL, NULL, NULL, 5, 5, 1, 'BIN');
INSERT INTO tXrefData_971 (Type, Type971, Parm971, Logical971, ConversionId, Parm, Length, DataType) VALUES (40, NULL, NULL, NULL, 6, 6, 1, 'BIN');
INSERT INTO tXrefData_971 (Type, Type971, Parm971, Logical971, ConversionId, Parm, Length, DataType) VALUES (40, NULL, NULL, NULL, 7, 7, 1, 'BIN');
INSERT INTO tXrefData_971 (Type, Type971, Parm971, Logical971, ConversionId, Parm, Length, DataType) VALUES (40, NULL, NULL, NULL, 9, 9, 1, 'BIN');
INSERT INTO tXrefData_971 (Type, Type971, Parm971, Logical971, ConversionId, Parm, Length, DataType) VALUES (7, '113/115', '0/0', NULL, 0, 0, 10, 'AC');
INSERT INTO tXrefData_971 (Type, Type971, Parm971, Logical971, ConversionId, Parm, Length, DataType) VALUES (7, '113/115', '3/3', NULL, 3, 3, 1, 'BIN');
INSERT INTO tXrefData_971 (Type, Type971, Parm971, Logical971, ConversionId, Parm, Length, DataType) VALUES (7, '113/115', '4/4', NULL, 4, 4, 1, 'BIN');
INSERT INTO tXrefData_971 (Type, Type971, Parm971, Logical971, ConversionId, Parm, Length, DataType) VALUES (7, '112', '23', NULL, 0, 5, 4, 'FL');
INSERT INTO tXrefData_971 (Type, Type971, Parm971, Logical971, ConversionId, Parm, Length, DataType) VALUES (7, '112', '22', NULL, 0, 6, 4, 'FL');
INSERT INTO tXrefData_971 (Type, Type971, Parm971, Logical971, ConversionId, Parm, Length, DataType) VALUES (7, '113/115', '12/-', NULL, 0, 9, 4, 'FL');
INSERT INTO tXrefData_971 (Type, Type971, Parm971, Logical971, ConversionId, Parm, Length, DataType) VALUES (7, '113/115', '15/-', NULL, 0, 10, 4, 'FL');
INSERT INTO tXrefData_971 (Type, Type971, Parm971, Logical971, ConversionId, Parm, Length, DataType) VALUES (7, '113/115', '1/1', NULL, 0, 13, 20, 'AC');
INSERT INTO tXrefData_971 (Type, Type971, Parm971, Logical971, ConversionId, Parm, Length, DataType) VALUES (7, '112', '13', NULL, 0, 19, 4, 'FL');
INSERT INTO tXrefData_971 (Type, Type971, Parm971, Logical971, ConversionId, Parm, Length, DataType) VALUES (7, '112', '14', NULL, 0, 20, 4, 'FL');
INSERT INTO tXrefData_971 (Type, Type971, Parm971, Logical971, ConversionId, Parm, Length, DataType) VALUES (7, '113/115', '20/22', NULL, 0, 21, 4, 'FL');
INSERT INTO tXrefData_971 (Type, Type971, Parm971, Logical971, ConversionId, Parm, Length, DataType) VALUES (7, '113/115', '34/21', NULL, 0, 22, 4, 'FL');
INSERT INTO tXrefData_971 (Type, Type971, Parm971, Logical971, ConversionId, Parm, Length, DataType) VALUES (7, '112', '26', NULL, 0, 23, 4, 'FL');
INSERT INTO tXrefData_971 (Type, Type971, Parm971, Logical971, ConversionId, Parm, Length, DataType) VALUES (7, '112', '27', NULL, 0, 24, 4, 'FL');
INSERT INTO tXrefData_971 (Type, Type971, Parm971, Logical971, ConversionId, Parm, Length, DataType) VALUES (7, '112', '28', NULL, 0, 28, 4, 'FL');
INSERT INTO tXrefData_971 (Type, Type971, Parm971, Logical971, ConversionId, Parm, Length, DataType) VALUES (7, '112', '29', NULL, 0, 29, 4, 'FL');
INSERT INTO tXrefData_971 (Type, Type971, Parm971, Logical971, ConversionId, Parm, Length, DataType) VALUES (7, '112', '30', NULL, 0, 30, 4, 'FL');
INSERT INTO tXrefData_971 (Type, Type971, Parm971, Logical971, ConversionId, Parm, Length, DataType) VALUES (7, '113/115', '24/13', NULL, 0, 45, 3, 'TLP');
INSERT INTO tXrefData_971 (Type, Type971, Parm971, Logical971, ConversionId, Parm, Length, DataType) VALUES (7, '113/115', '25/13', NULL, 0, 46, 3, 'TLP');
INSERT INTO tXrefData_971 (Type, Type971, Parm971, Logical971, ConversionId, Parm, Length, DataType) VALUES (7, '113/115', '27/15', NULL, 0, 47, 3, 'TLP');
INSERT INTO tXrefData_971 (Type, Type971, Parm971, Logical971, ConversionId, Parm, Length, DataType) VALUES (7, '113/115', '29/17', NULL, 0, 48, 3, 'TLP');
INSERT INTO tXrefData_971 (Type, Type971, Parm971, Logical971, ConversionId, Parm, Length, DataType) VALUES (10, '113/115', '26/14', NULL, 0, 0, 4, 'FL');
INSERT INTO tXrefData_971 (Type, Type971, Parm971, Logical971, ConversionId, Parm, Length, DataType) VALUES (10, '113/115', '28/16', NULL, 0, 1, 4, 'FL');
INSERT INTO tXrefData_971 (Type, Type971, Parm971, Logical971, ConversionId, Parm, Length, DataType) VALUES (10, '113/115', '30/18', NULL, 0, 2, 4, 'FL');
INSERT INTO tXrefData_971 (Type, Type971, Parm971, Logical971, ConversionId, Parm, Length, DataType) VALUES (10, '112', '53', NULL, 0, 3, 4, 'FL');
INSERT INTO tXrefData_971 (Type, Type971, Parm971, Logical971, ConversionId, Parm, Length, DataType) VALUES (10, '112', '54', NULL, 0, 4, 4, 'FL');
INSERT INTO tXrefData_971 (Type, Type971, Parm971, Logical971, ConversionId, Parm, Length, DataType) VALUES (10, '112', '55', NULL, 0, 5, 4, 'FL');
INSERT INTO tXrefData_971 (Type, Type971, Parm971, Logical971, ConversionId, Parm, Length, DataType) VALUES (10, '112', '57', NULL, 0, 6, 4, 'FL');
INSERT INTO tXrefData_971 (Type, Type971, Parm971, Logical971, ConversionId, Parm, Length, DataType) VALUES (10, '112', '56', NULL, 0, 7, 4, 'FL');
INSERT INTO tXrefData_971 (Type, Type971, Parm971, Logical971, ConversionId, Parm, Length, DataType) VALUES (10, '112', '58', NULL, 0, 8, 4, 'FL');
INSERT INTO tXrefData_971 (Type, Type971, Parm971, Logical971, ConversionId, Parm, Length, DataType) VALUES (41, '113/115', '0/0', NULL, 0, 0, 10, 'AC');
INSERT INTO tXrefData_971 (Type, Type971, Parm971, Logical971, ConversionId, Parm, Length, DataType) VALUES (41, '112', '16', NULL, 0, 1, 4, 'FL');
INSERT INTO tXrefData_971 (Type, Type971, Parm971, Logical971, ConversionId, Parm, Length, DataType) VALUES (41, NULL, NULL, NULL, 8, 2, 1, 'BIN');
INSERT INTO tXrefData_971 (Type, Type971, Parm971, Logical971, ConversionId, Parm, Length, DataType) VALUES (41, '113/115', '14/-', NULL, 0, 5, 1, 'UINT8');
INSERT INTO tXrefData_971 (Type, Type971, Parm971, Logical971, ConversionId, Parm, Length, DataType) VALUES (42, '113/115', '0/0', NULL, 0, 0, 10, 'AC');
INSERT INTO tXrefData_971 (Type, Type971, Parm971, Logical971, ConversionId, Parm, Length, DataType) VALUES (42, '113/115', '11/11', NULL, 10, 1, 4, 'FL');
INSERT INTO tXrefData_971 (Type, Type971, Parm971, Logical971, ConversionId, Parm, Length, DataType) VALUES (42, NULL, NULL, NULL, 253, 2, 10, 'AC');
INSERT INTO tXrefData_971 (Type, Type971, Parm971, Logical971, ConversionId, Parm, Length, DataType) VALUES (42, NULL, NULL, NULL, 254, 3, 1, 'UINT8');
INSERT INTO tXrefData_971 (Type, Type971, Parm971, Logical971, ConversionId, Parm, Length, DataType) VALUES (42, NULL, NULL, NULL, 255, 4, 1, 'UINT8');
-- qXref: the stored query of the cross-reference, read by its name.
CREATE VIEW qXref AS SELECT Type, Type971, Parm971, Logical971, ConversionId, Parm, Length, DataType
  FROM tXrefData_971 ORDER BY rowid;
