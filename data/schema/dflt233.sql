-- Dflt233.960: the template of every new configuration file of the 233
-- family. It is a configuration file itself (this script runs after the
-- template schema db960.sql) and adds: the configuration record of a new
-- device (one tConfig row), the minimum configuration every new file starts
-- with (tMinimumConfig), and one default point table per kind of I/O point the
-- writer can add. Every table has the columns of tConfigData; the writer
-- copies their rows into tConfigData with fixed statements of its own.

INSERT INTO tConfig (ConfigHeaderID, Config, Position) VALUES (NULL, X'0000000000FA00030000010001000F040000020000001003040400000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000010000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000', X'');

-- The minimum configuration: analog inputs 1 to 3 (positions 0 to 2), the
-- device information, meter run 1 and history point 1.
CREATE TABLE tMinimumConfig (
  PointType INTEGER NOT NULL,
  PointNumber INTEGER NOT NULL,
  Parameter INTEGER NOT NULL,
  Value TEXT
) STRICT;
INSERT INTO tMinimumConfig (PointType, PointNumber, Parameter, Value) VALUES (3, 1, 0, 'Diff Press');
INSERT INTO tMinimumConfig (PointType, PointNumber, Parameter, Value) VALUES (3, 1, 1, 'InH2O');
INSERT INTO tMinimumConfig (PointType, PointNumber, Parameter, Value) VALUES (3, 1, 2, '1.0');
INSERT INTO tMinimumConfig (PointType, PointNumber, Parameter, Value) VALUES (3, 1, 3, '0.0');
INSERT INTO tMinimumConfig (PointType, PointNumber, Parameter, Value) VALUES (3, 1, 4, '800');
INSERT INTO tMinimumConfig (PointType, PointNumber, Parameter, Value) VALUES (3, 1, 5, '4000');
INSERT INTO tMinimumConfig (PointType, PointNumber, Parameter, Value) VALUES (3, 1, 6, '0.0');
INSERT INTO tMinimumConfig (PointType, PointNumber, Parameter, Value) VALUES (3, 1, 7, '250.0');
INSERT INTO tMinimumConfig (PointType, PointNumber, Parameter, Value) VALUES (3, 1, 8, '0.0');
INSERT INTO tMinimumConfig (PointType, PointNumber, Parameter, Value) VALUES (3, 1, 9, '250.0');
INSERT INTO tMinimumConfig (PointType, PointNumber, Parameter, Value) VALUES (3, 1, 10, '0.0');
INSERT INTO tMinimumConfig (PointType, PointNumber, Parameter, Value) VALUES (3, 1, 11, '250.0');
INSERT INTO tMinimumConfig (PointType, PointNumber, Parameter, Value) VALUES (3, 2, 0, 'Static Pres');
INSERT INTO tMinimumConfig (PointType, PointNumber, Parameter, Value) VALUES (3, 2, 1, 'PSIG');
INSERT INTO tMinimumConfig (PointType, PointNumber, Parameter, Value) VALUES (3, 2, 2, '1.0');
INSERT INTO tMinimumConfig (PointType, PointNumber, Parameter, Value) VALUES (3, 2, 3, '0.0');
INSERT INTO tMinimumConfig (PointType, PointNumber, Parameter, Value) VALUES (3, 2, 4, '800');
INSERT INTO tMinimumConfig (PointType, PointNumber, Parameter, Value) VALUES (3, 2, 5, '4000');
INSERT INTO tMinimumConfig (PointType, PointNumber, Parameter, Value) VALUES (3, 2, 6, '0.0');
INSERT INTO tMinimumConfig (PointType, PointNumber, Parameter, Value) VALUES (3, 2, 7, '1000.0');
INSERT INTO tMinimumConfig (PointType, PointNumber, Parameter, Value) VALUES (3, 2, 8, '0.0');
INSERT INTO tMinimumConfig (PointType, PointNumber, Parameter, Value) VALUES (3, 2, 9, '1000.0');
INSERT INTO tMinimumConfig (PointType, PointNumber, Parameter, Value) VALUES (3, 2, 10, '0.0');
INSERT INTO tMinimumConfig (PointType, PointNumber, Parameter, Value) VALUES (3, 2, 11, '1000.0');
INSERT INTO tMinimumConfig (PointType, PointNumber, Parameter, Value) VALUES (3, 3, 0, 'Temp');
INSERT INTO tMinimumConfig (PointType, PointNumber, Parameter, Value) VALUES (3, 3, 1, 'Deg F');
INSERT INTO tMinimumConfig (PointType, PointNumber, Parameter, Value) VALUES (3, 3, 2, '1.0');
INSERT INTO tMinimumConfig (PointType, PointNumber, Parameter, Value) VALUES (3, 3, 3, '0.0');
INSERT INTO tMinimumConfig (PointType, PointNumber, Parameter, Value) VALUES (3, 3, 4, '800');
INSERT INTO tMinimumConfig (PointType, PointNumber, Parameter, Value) VALUES (3, 3, 5, '4000');
INSERT INTO tMinimumConfig (PointType, PointNumber, Parameter, Value) VALUES (3, 3, 6, '-40.0');
INSERT INTO tMinimumConfig (PointType, PointNumber, Parameter, Value) VALUES (3, 3, 7, '160.0');
INSERT INTO tMinimumConfig (PointType, PointNumber, Parameter, Value) VALUES (3, 3, 8, '0.0');
INSERT INTO tMinimumConfig (PointType, PointNumber, Parameter, Value) VALUES (3, 3, 9, '160.0');
INSERT INTO tMinimumConfig (PointType, PointNumber, Parameter, Value) VALUES (3, 3, 10, '0.0');
INSERT INTO tMinimumConfig (PointType, PointNumber, Parameter, Value) VALUES (3, 3, 11, '160.0');
INSERT INTO tMinimumConfig (PointType, PointNumber, Parameter, Value) VALUES (15, 1, 0, '1');
INSERT INTO tMinimumConfig (PointType, PointNumber, Parameter, Value) VALUES (15, 1, 1, '2');
INSERT INTO tMinimumConfig (PointType, PointNumber, Parameter, Value) VALUES (15, 1, 2, 'MX233');
INSERT INTO tMinimumConfig (PointType, PointNumber, Parameter, Value) VALUES (15, 1, 3, '1');
INSERT INTO tMinimumConfig (PointType, PointNumber, Parameter, Value) VALUES (15, 1, 6, '15');
INSERT INTO tMinimumConfig (PointType, PointNumber, Parameter, Value) VALUES (15, 1, 7, '4');
INSERT INTO tMinimumConfig (PointType, PointNumber, Parameter, Value) VALUES (15, 1, 11, 'W68233    Ver 1.00');
INSERT INTO tMinimumConfig (PointType, PointNumber, Parameter, Value) VALUES (15, 1, 24, '233');
INSERT INTO tMinimumConfig (PointType, PointNumber, Parameter, Value) VALUES (46, 1, 0, 'Meter 1');
INSERT INTO tMinimumConfig (PointType, PointNumber, Parameter, Value) VALUES (46, 1, 2, '5');
INSERT INTO tMinimumConfig (PointType, PointNumber, Parameter, Value) VALUES (46, 1, 48, '0, 0, 0');
INSERT INTO tMinimumConfig (PointType, PointNumber, Parameter, Value) VALUES (46, 1, 49, '0, 0, 0');
INSERT INTO tMinimumConfig (PointType, PointNumber, Parameter, Value) VALUES (8, 1, 0, 'Hist 1');
INSERT INTO tMinimumConfig (PointType, PointNumber, Parameter, Value) VALUES (8, 1, 4, '0, 0, 0');
INSERT INTO tMinimumConfig (PointType, PointNumber, Parameter, Value) VALUES (8, 1, 5, '0, 0, 0');
INSERT INTO tMinimumConfig (PointType, PointNumber, Parameter, Value) VALUES (8, 1, 6, '0');
INSERT INTO tMinimumConfig (PointType, PointNumber, Parameter, Value) VALUES (8, 1, 7, '0');
INSERT INTO tMinimumConfig (PointType, PointNumber, Parameter, Value) VALUES (8, 1, 20, '0, 0, 0');
INSERT INTO tMinimumConfig (PointType, PointNumber, Parameter, Value) VALUES (8, 1, 21, '0, 0, 0');
INSERT INTO tMinimumConfig (PointType, PointNumber, Parameter, Value) VALUES (8, 1, 22, '0');
INSERT INTO tMinimumConfig (PointType, PointNumber, Parameter, Value) VALUES (8, 1, 23, '0');

-- The default points, one table per kind of point (PointNumber is set by the writer).
CREATE TABLE tDIDeflt1 (
  PointType INTEGER NOT NULL,
  PointNumber INTEGER NOT NULL,
  Parameter INTEGER NOT NULL,
  Value TEXT
) STRICT;
INSERT INTO tDIDeflt1 (PointType, PointNumber, Parameter, Value) VALUES (1, 1, 0, 'DI 1');
INSERT INTO tDIDeflt1 (PointType, PointNumber, Parameter, Value) VALUES (1, 1, 1, '0.0');
INSERT INTO tDIDeflt1 (PointType, PointNumber, Parameter, Value) VALUES (1, 1, 3, '0');
CREATE TABLE tDIDeflt2 (
  PointType INTEGER NOT NULL,
  PointNumber INTEGER NOT NULL,
  Parameter INTEGER NOT NULL,
  Value TEXT
) STRICT;
INSERT INTO tDIDeflt2 (PointType, PointNumber, Parameter, Value) VALUES (1, 1, 0, 'DI 2');
INSERT INTO tDIDeflt2 (PointType, PointNumber, Parameter, Value) VALUES (1, 1, 1, '0.0');
INSERT INTO tDIDeflt2 (PointType, PointNumber, Parameter, Value) VALUES (1, 1, 3, '0');
CREATE TABLE tDIDeflt3 (
  PointType INTEGER NOT NULL,
  PointNumber INTEGER NOT NULL,
  Parameter INTEGER NOT NULL,
  Value TEXT
) STRICT;
INSERT INTO tDIDeflt3 (PointType, PointNumber, Parameter, Value) VALUES (1, 1, 0, 'DI 3');
INSERT INTO tDIDeflt3 (PointType, PointNumber, Parameter, Value) VALUES (1, 1, 1, '0.0');
INSERT INTO tDIDeflt3 (PointType, PointNumber, Parameter, Value) VALUES (1, 1, 3, '0');
CREATE TABLE tDIDeflt4 (
  PointType INTEGER NOT NULL,
  PointNumber INTEGER NOT NULL,
  Parameter INTEGER NOT NULL,
  Value TEXT
) STRICT;
INSERT INTO tDIDeflt4 (PointType, PointNumber, Parameter, Value) VALUES (1, 1, 0, 'DI 4');
INSERT INTO tDIDeflt4 (PointType, PointNumber, Parameter, Value) VALUES (1, 1, 1, '0.0');
INSERT INTO tDIDeflt4 (PointType, PointNumber, Parameter, Value) VALUES (1, 1, 3, '0');
CREATE TABLE tPI1PIM (
  PointType INTEGER NOT NULL,
  PointNumber INTEGER NOT NULL,
  Parameter INTEGER NOT NULL,
  Value TEXT
) STRICT;
INSERT INTO tPI1PIM (PointType, PointNumber, Parameter, Value) VALUES (5, 1, 0, 'Pulse In 1');
INSERT INTO tPI1PIM (PointType, PointNumber, Parameter, Value) VALUES (5, 1, 1, 'MCF/Day');
INSERT INTO tPI1PIM (PointType, PointNumber, Parameter, Value) VALUES (5, 1, 2, '0');
INSERT INTO tPI1PIM (PointType, PointNumber, Parameter, Value) VALUES (5, 1, 3, '0');
INSERT INTO tPI1PIM (PointType, PointNumber, Parameter, Value) VALUES (5, 1, 4, '0');
INSERT INTO tPI1PIM (PointType, PointNumber, Parameter, Value) VALUES (5, 1, 5, '1.0');
INSERT INTO tPI1PIM (PointType, PointNumber, Parameter, Value) VALUES (5, 1, 6, '1.0');
CREATE TABLE tPI2PIM (
  PointType INTEGER NOT NULL,
  PointNumber INTEGER NOT NULL,
  Parameter INTEGER NOT NULL,
  Value TEXT
) STRICT;
INSERT INTO tPI2PIM (PointType, PointNumber, Parameter, Value) VALUES (5, 1, 0, 'Pulse In 2');
INSERT INTO tPI2PIM (PointType, PointNumber, Parameter, Value) VALUES (5, 1, 1, 'MCF/Day');
INSERT INTO tPI2PIM (PointType, PointNumber, Parameter, Value) VALUES (5, 1, 2, '0');
INSERT INTO tPI2PIM (PointType, PointNumber, Parameter, Value) VALUES (5, 1, 3, '0');
INSERT INTO tPI2PIM (PointType, PointNumber, Parameter, Value) VALUES (5, 1, 4, '0');
INSERT INTO tPI2PIM (PointType, PointNumber, Parameter, Value) VALUES (5, 1, 5, '1.0');
INSERT INTO tPI2PIM (PointType, PointNumber, Parameter, Value) VALUES (5, 1, 6, '1.0');
CREATE TABLE tAuxPI1 (
  PointType INTEGER NOT NULL,
  PointNumber INTEGER NOT NULL,
  Parameter INTEGER NOT NULL,
  Value TEXT
) STRICT;
INSERT INTO tAuxPI1 (PointType, PointNumber, Parameter, Value) VALUES (5, 1, 0, 'Aux PI 1');
INSERT INTO tAuxPI1 (PointType, PointNumber, Parameter, Value) VALUES (5, 1, 1, 'MCF/Day');
INSERT INTO tAuxPI1 (PointType, PointNumber, Parameter, Value) VALUES (5, 1, 2, '0');
INSERT INTO tAuxPI1 (PointType, PointNumber, Parameter, Value) VALUES (5, 1, 3, '0');
INSERT INTO tAuxPI1 (PointType, PointNumber, Parameter, Value) VALUES (5, 1, 4, '0');
INSERT INTO tAuxPI1 (PointType, PointNumber, Parameter, Value) VALUES (5, 1, 5, '1.0');
INSERT INTO tAuxPI1 (PointType, PointNumber, Parameter, Value) VALUES (5, 1, 6, '1.0');
CREATE TABLE tAuxPI2 (
  PointType INTEGER NOT NULL,
  PointNumber INTEGER NOT NULL,
  Parameter INTEGER NOT NULL,
  Value TEXT
) STRICT;
INSERT INTO tAuxPI2 (PointType, PointNumber, Parameter, Value) VALUES (5, 1, 0, 'Aux PI 2');
INSERT INTO tAuxPI2 (PointType, PointNumber, Parameter, Value) VALUES (5, 1, 1, 'MCF/Day');
INSERT INTO tAuxPI2 (PointType, PointNumber, Parameter, Value) VALUES (5, 1, 2, '0');
INSERT INTO tAuxPI2 (PointType, PointNumber, Parameter, Value) VALUES (5, 1, 3, '0');
INSERT INTO tAuxPI2 (PointType, PointNumber, Parameter, Value) VALUES (5, 1, 4, '0');
INSERT INTO tAuxPI2 (PointType, PointNumber, Parameter, Value) VALUES (5, 1, 5, '1.0');
INSERT INTO tAuxPI2 (PointType, PointNumber, Parameter, Value) VALUES (5, 1, 6, '1.0');
CREATE TABLE tAuxAI1 (
  PointType INTEGER NOT NULL,
  PointNumber INTEGER NOT NULL,
  Parameter INTEGER NOT NULL,
  Value TEXT
) STRICT;
INSERT INTO tAuxAI1 (PointType, PointNumber, Parameter, Value) VALUES (3, 1, 0, 'Aux In 1');
INSERT INTO tAuxAI1 (PointType, PointNumber, Parameter, Value) VALUES (3, 1, 1, 'Units');
INSERT INTO tAuxAI1 (PointType, PointNumber, Parameter, Value) VALUES (3, 1, 2, '1.0');
INSERT INTO tAuxAI1 (PointType, PointNumber, Parameter, Value) VALUES (3, 1, 3, '0.0');
INSERT INTO tAuxAI1 (PointType, PointNumber, Parameter, Value) VALUES (3, 1, 4, '643');
INSERT INTO tAuxAI1 (PointType, PointNumber, Parameter, Value) VALUES (3, 1, 5, '3220');
INSERT INTO tAuxAI1 (PointType, PointNumber, Parameter, Value) VALUES (3, 1, 6, '0.0');
INSERT INTO tAuxAI1 (PointType, PointNumber, Parameter, Value) VALUES (3, 1, 7, '100.0');
INSERT INTO tAuxAI1 (PointType, PointNumber, Parameter, Value) VALUES (3, 1, 8, '0.0');
INSERT INTO tAuxAI1 (PointType, PointNumber, Parameter, Value) VALUES (3, 1, 9, '100.0');
INSERT INTO tAuxAI1 (PointType, PointNumber, Parameter, Value) VALUES (3, 1, 10, '0.0');
INSERT INTO tAuxAI1 (PointType, PointNumber, Parameter, Value) VALUES (3, 1, 11, '100.0');
CREATE TABLE tAuxAI2 (
  PointType INTEGER NOT NULL,
  PointNumber INTEGER NOT NULL,
  Parameter INTEGER NOT NULL,
  Value TEXT
) STRICT;
INSERT INTO tAuxAI2 (PointType, PointNumber, Parameter, Value) VALUES (3, 1, 0, 'Aux In 2');
INSERT INTO tAuxAI2 (PointType, PointNumber, Parameter, Value) VALUES (3, 1, 1, 'Units');
INSERT INTO tAuxAI2 (PointType, PointNumber, Parameter, Value) VALUES (3, 1, 2, '1.0');
INSERT INTO tAuxAI2 (PointType, PointNumber, Parameter, Value) VALUES (3, 1, 3, '0.0');
INSERT INTO tAuxAI2 (PointType, PointNumber, Parameter, Value) VALUES (3, 1, 4, '643');
INSERT INTO tAuxAI2 (PointType, PointNumber, Parameter, Value) VALUES (3, 1, 5, '3220');
INSERT INTO tAuxAI2 (PointType, PointNumber, Parameter, Value) VALUES (3, 1, 6, '0.0');
INSERT INTO tAuxAI2 (PointType, PointNumber, Parameter, Value) VALUES (3, 1, 7, '100.0');
INSERT INTO tAuxAI2 (PointType, PointNumber, Parameter, Value) VALUES (3, 1, 8, '0.0');
INSERT INTO tAuxAI2 (PointType, PointNumber, Parameter, Value) VALUES (3, 1, 9, '100.0');
INSERT INTO tAuxAI2 (PointType, PointNumber, Parameter, Value) VALUES (3, 1, 10, '0.0');
INSERT INTO tAuxAI2 (PointType, PointNumber, Parameter, Value) VALUES (3, 1, 11, '100.0');
CREATE TABLE tLogicAI (
  PointType INTEGER NOT NULL,
  PointNumber INTEGER NOT NULL,
  Parameter INTEGER NOT NULL,
  Value TEXT
) STRICT;
INSERT INTO tLogicAI (PointType, PointNumber, Parameter, Value) VALUES (3, 1, 0, 'Logic Volt');
INSERT INTO tLogicAI (PointType, PointNumber, Parameter, Value) VALUES (3, 1, 1, 'Volts');
INSERT INTO tLogicAI (PointType, PointNumber, Parameter, Value) VALUES (3, 1, 2, '1.0');
INSERT INTO tLogicAI (PointType, PointNumber, Parameter, Value) VALUES (3, 1, 3, '0.0');
INSERT INTO tLogicAI (PointType, PointNumber, Parameter, Value) VALUES (3, 1, 4, '0');
INSERT INTO tLogicAI (PointType, PointNumber, Parameter, Value) VALUES (3, 1, 5, '4095');
INSERT INTO tLogicAI (PointType, PointNumber, Parameter, Value) VALUES (3, 1, 6, '0.0');
INSERT INTO tLogicAI (PointType, PointNumber, Parameter, Value) VALUES (3, 1, 7, '5.0');
INSERT INTO tLogicAI (PointType, PointNumber, Parameter, Value) VALUES (3, 1, 8, '0.0');
INSERT INTO tLogicAI (PointType, PointNumber, Parameter, Value) VALUES (3, 1, 9, '5.0');
INSERT INTO tLogicAI (PointType, PointNumber, Parameter, Value) VALUES (3, 1, 10, '0.0');
INSERT INTO tLogicAI (PointType, PointNumber, Parameter, Value) VALUES (3, 1, 11, '5.0');
CREATE TABLE tBatteryAI (
  PointType INTEGER NOT NULL,
  PointNumber INTEGER NOT NULL,
  Parameter INTEGER NOT NULL,
  Value TEXT
) STRICT;
INSERT INTO tBatteryAI (PointType, PointNumber, Parameter, Value) VALUES (3, 1, 0, 'Battery');
INSERT INTO tBatteryAI (PointType, PointNumber, Parameter, Value) VALUES (3, 1, 1, 'Volts');
INSERT INTO tBatteryAI (PointType, PointNumber, Parameter, Value) VALUES (3, 1, 2, '1.0');
INSERT INTO tBatteryAI (PointType, PointNumber, Parameter, Value) VALUES (3, 1, 3, '0.0');
INSERT INTO tBatteryAI (PointType, PointNumber, Parameter, Value) VALUES (3, 1, 4, '0');
INSERT INTO tBatteryAI (PointType, PointNumber, Parameter, Value) VALUES (3, 1, 5, '4095');
INSERT INTO tBatteryAI (PointType, PointNumber, Parameter, Value) VALUES (3, 1, 6, '0.0');
INSERT INTO tBatteryAI (PointType, PointNumber, Parameter, Value) VALUES (3, 1, 7, '16.0');
INSERT INTO tBatteryAI (PointType, PointNumber, Parameter, Value) VALUES (3, 1, 8, '0.0');
INSERT INTO tBatteryAI (PointType, PointNumber, Parameter, Value) VALUES (3, 1, 9, '16.0');
INSERT INTO tBatteryAI (PointType, PointNumber, Parameter, Value) VALUES (3, 1, 10, '0.0');
INSERT INTO tBatteryAI (PointType, PointNumber, Parameter, Value) VALUES (3, 1, 11, '16.0');
CREATE TABLE tSpareAI1 (
  PointType INTEGER NOT NULL,
  PointNumber INTEGER NOT NULL,
  Parameter INTEGER NOT NULL,
  Value TEXT
) STRICT;
INSERT INTO tSpareAI1 (PointType, PointNumber, Parameter, Value) VALUES (3, 1, 0, 'Spare AI1');
INSERT INTO tSpareAI1 (PointType, PointNumber, Parameter, Value) VALUES (3, 1, 1, 'Units');
INSERT INTO tSpareAI1 (PointType, PointNumber, Parameter, Value) VALUES (3, 1, 2, '1.0');
INSERT INTO tSpareAI1 (PointType, PointNumber, Parameter, Value) VALUES (3, 1, 3, '0.0');
INSERT INTO tSpareAI1 (PointType, PointNumber, Parameter, Value) VALUES (3, 1, 4, '0');
INSERT INTO tSpareAI1 (PointType, PointNumber, Parameter, Value) VALUES (3, 1, 5, '4095');
INSERT INTO tSpareAI1 (PointType, PointNumber, Parameter, Value) VALUES (3, 1, 6, '0.0');
INSERT INTO tSpareAI1 (PointType, PointNumber, Parameter, Value) VALUES (3, 1, 7, '100.0');
INSERT INTO tSpareAI1 (PointType, PointNumber, Parameter, Value) VALUES (3, 1, 8, '0.0');
INSERT INTO tSpareAI1 (PointType, PointNumber, Parameter, Value) VALUES (3, 1, 9, '100.0');
INSERT INTO tSpareAI1 (PointType, PointNumber, Parameter, Value) VALUES (3, 1, 10, '0.0');
INSERT INTO tSpareAI1 (PointType, PointNumber, Parameter, Value) VALUES (3, 1, 11, '100.0');
CREATE TABLE tSpareAI2 (
  PointType INTEGER NOT NULL,
  PointNumber INTEGER NOT NULL,
  Parameter INTEGER NOT NULL,
  Value TEXT
) STRICT;
INSERT INTO tSpareAI2 (PointType, PointNumber, Parameter, Value) VALUES (3, 1, 0, 'Spare AI2');
INSERT INTO tSpareAI2 (PointType, PointNumber, Parameter, Value) VALUES (3, 1, 1, 'Units');
INSERT INTO tSpareAI2 (PointType, PointNumber, Parameter, Value) VALUES (3, 1, 2, '1.0');
INSERT INTO tSpareAI2 (PointType, PointNumber, Parameter, Value) VALUES (3, 1, 3, '0.0');
INSERT INTO tSpareAI2 (PointType, PointNumber, Parameter, Value) VALUES (3, 1, 4, '0');
INSERT INTO tSpareAI2 (PointType, PointNumber, Parameter, Value) VALUES (3, 1, 5, '4095');
INSERT INTO tSpareAI2 (PointType, PointNumber, Parameter, Value) VALUES (3, 1, 6, '0.0');
INSERT INTO tSpareAI2 (PointType, PointNumber, Parameter, Value) VALUES (3, 1, 7, '100.0');
INSERT INTO tSpareAI2 (PointType, PointNumber, Parameter, Value) VALUES (3, 1, 8, '0.0');
INSERT INTO tSpareAI2 (PointType, PointNumber, Parameter, Value) VALUES (3, 1, 9, '100.0');
INSERT INTO tSpareAI2 (PointType, PointNumber, Parameter, Value) VALUES (3, 1, 10, '0.0');
INSERT INTO tSpareAI2 (PointType, PointNumber, Parameter, Value) VALUES (3, 1, 11, '100.0');
CREATE TABLE tBatTempAI (
  PointType INTEGER NOT NULL,
  PointNumber INTEGER NOT NULL,
  Parameter INTEGER NOT NULL,
  Value TEXT
) STRICT;
INSERT INTO tBatTempAI (PointType, PointNumber, Parameter, Value) VALUES (3, 1, 0, 'Bat Temp');
INSERT INTO tBatTempAI (PointType, PointNumber, Parameter, Value) VALUES (3, 1, 1, 'Deg C');
INSERT INTO tBatTempAI (PointType, PointNumber, Parameter, Value) VALUES (3, 1, 2, '1.0');
INSERT INTO tBatTempAI (PointType, PointNumber, Parameter, Value) VALUES (3, 1, 3, '0.0');
INSERT INTO tBatTempAI (PointType, PointNumber, Parameter, Value) VALUES (3, 1, 4, '0');
INSERT INTO tBatTempAI (PointType, PointNumber, Parameter, Value) VALUES (3, 1, 5, '4095');
INSERT INTO tBatTempAI (PointType, PointNumber, Parameter, Value) VALUES (3, 1, 6, '-40.0');
INSERT INTO tBatTempAI (PointType, PointNumber, Parameter, Value) VALUES (3, 1, 7, '85.0');
INSERT INTO tBatTempAI (PointType, PointNumber, Parameter, Value) VALUES (3, 1, 8, '0.0');
INSERT INTO tBatTempAI (PointType, PointNumber, Parameter, Value) VALUES (3, 1, 9, '85.0');
INSERT INTO tBatTempAI (PointType, PointNumber, Parameter, Value) VALUES (3, 1, 10, '0.0');
INSERT INTO tBatTempAI (PointType, PointNumber, Parameter, Value) VALUES (3, 1, 11, '85.0');
CREATE TABLE tDODeflt1 (
  PointType INTEGER NOT NULL,
  PointNumber INTEGER NOT NULL,
  Parameter INTEGER NOT NULL,
  Value TEXT
) STRICT;
INSERT INTO tDODeflt1 (PointType, PointNumber, Parameter, Value) VALUES (2, 1, 0, 'DO 1');
INSERT INTO tDODeflt1 (PointType, PointNumber, Parameter, Value) VALUES (2, 1, 1, '0.0');
INSERT INTO tDODeflt1 (PointType, PointNumber, Parameter, Value) VALUES (2, 1, 3, '0');
INSERT INTO tDODeflt1 (PointType, PointNumber, Parameter, Value) VALUES (2, 1, 4, '0');
CREATE TABLE tDODeflt2 (
  PointType INTEGER NOT NULL,
  PointNumber INTEGER NOT NULL,
  Parameter INTEGER NOT NULL,
  Value TEXT
) STRICT;
INSERT INTO tDODeflt2 (PointType, PointNumber, Parameter, Value) VALUES (2, 1, 0, 'DO 2');
INSERT INTO tDODeflt2 (PointType, PointNumber, Parameter, Value) VALUES (2, 1, 1, '0.0');
INSERT INTO tDODeflt2 (PointType, PointNumber, Parameter, Value) VALUES (2, 1, 3, '0');
INSERT INTO tDODeflt2 (PointType, PointNumber, Parameter, Value) VALUES (2, 1, 4, '0');
CREATE TABLE tAODeflt1 (
  PointType INTEGER NOT NULL,
  PointNumber INTEGER NOT NULL,
  Parameter INTEGER NOT NULL,
  Value TEXT
) STRICT;
INSERT INTO tAODeflt1 (PointType, PointNumber, Parameter, Value) VALUES (4, 1, 0, 'AO 1');
INSERT INTO tAODeflt1 (PointType, PointNumber, Parameter, Value) VALUES (4, 1, 1, 'Units');
INSERT INTO tAODeflt1 (PointType, PointNumber, Parameter, Value) VALUES (4, 1, 2, '643');
INSERT INTO tAODeflt1 (PointType, PointNumber, Parameter, Value) VALUES (4, 1, 3, '3220');
INSERT INTO tAODeflt1 (PointType, PointNumber, Parameter, Value) VALUES (4, 1, 4, '0.0');
INSERT INTO tAODeflt1 (PointType, PointNumber, Parameter, Value) VALUES (4, 1, 5, '100.0');
