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

-- The other points a new file of the family counts: meter run 1 and its flow
-- values, history points 2 and 3, the clock, the flags, the three comm ports,
-- two FSTs and sixteen soft points, each with every parameter of the
-- dictionary: its default, or 0 (0, 0, 0 for a TLP, empty text for a text).
INSERT INTO tMinimumConfig (PointType, PointNumber, Parameter, Value) VALUES (7, 1, 0, '0');
INSERT INTO tMinimumConfig (PointType, PointNumber, Parameter, Value) VALUES (7, 1, 1, '0');
INSERT INTO tMinimumConfig (PointType, PointNumber, Parameter, Value) VALUES (7, 1, 2, '0');
INSERT INTO tMinimumConfig (PointType, PointNumber, Parameter, Value) VALUES (7, 1, 3, '0');
INSERT INTO tMinimumConfig (PointType, PointNumber, Parameter, Value) VALUES (7, 1, 4, '0');
INSERT INTO tMinimumConfig (PointType, PointNumber, Parameter, Value) VALUES (7, 1, 5, '0');
INSERT INTO tMinimumConfig (PointType, PointNumber, Parameter, Value) VALUES (7, 1, 6, '0');
INSERT INTO tMinimumConfig (PointType, PointNumber, Parameter, Value) VALUES (7, 1, 7, '0');
INSERT INTO tMinimumConfig (PointType, PointNumber, Parameter, Value) VALUES (7, 1, 8, '0');
INSERT INTO tMinimumConfig (PointType, PointNumber, Parameter, Value) VALUES (7, 1, 9, '0');
INSERT INTO tMinimumConfig (PointType, PointNumber, Parameter, Value) VALUES (7, 1, 10, '0');
INSERT INTO tMinimumConfig (PointType, PointNumber, Parameter, Value) VALUES (7, 1, 11, '0');
INSERT INTO tMinimumConfig (PointType, PointNumber, Parameter, Value) VALUES (7, 1, 12, '0');
INSERT INTO tMinimumConfig (PointType, PointNumber, Parameter, Value) VALUES (7, 1, 13, '0');
INSERT INTO tMinimumConfig (PointType, PointNumber, Parameter, Value) VALUES (7, 1, 14, '0');
INSERT INTO tMinimumConfig (PointType, PointNumber, Parameter, Value) VALUES (7, 1, 15, '0');
INSERT INTO tMinimumConfig (PointType, PointNumber, Parameter, Value) VALUES (7, 1, 16, '0');
INSERT INTO tMinimumConfig (PointType, PointNumber, Parameter, Value) VALUES (7, 1, 17, '0');
INSERT INTO tMinimumConfig (PointType, PointNumber, Parameter, Value) VALUES (7, 1, 18, '0');
INSERT INTO tMinimumConfig (PointType, PointNumber, Parameter, Value) VALUES (7, 1, 19, '0');
INSERT INTO tMinimumConfig (PointType, PointNumber, Parameter, Value) VALUES (7, 1, 20, '0');
INSERT INTO tMinimumConfig (PointType, PointNumber, Parameter, Value) VALUES (7, 1, 21, '0');
INSERT INTO tMinimumConfig (PointType, PointNumber, Parameter, Value) VALUES (7, 1, 22, '0');
INSERT INTO tMinimumConfig (PointType, PointNumber, Parameter, Value) VALUES (7, 1, 23, '0');
INSERT INTO tMinimumConfig (PointType, PointNumber, Parameter, Value) VALUES (7, 1, 24, '0');
INSERT INTO tMinimumConfig (PointType, PointNumber, Parameter, Value) VALUES (7, 1, 25, '0');
INSERT INTO tMinimumConfig (PointType, PointNumber, Parameter, Value) VALUES (7, 1, 26, '0');
INSERT INTO tMinimumConfig (PointType, PointNumber, Parameter, Value) VALUES (7, 1, 27, '0');
INSERT INTO tMinimumConfig (PointType, PointNumber, Parameter, Value) VALUES (7, 1, 28, '0');
INSERT INTO tMinimumConfig (PointType, PointNumber, Parameter, Value) VALUES (7, 1, 29, '0');
INSERT INTO tMinimumConfig (PointType, PointNumber, Parameter, Value) VALUES (7, 1, 30, '0');
INSERT INTO tMinimumConfig (PointType, PointNumber, Parameter, Value) VALUES (7, 1, 31, '0');
INSERT INTO tMinimumConfig (PointType, PointNumber, Parameter, Value) VALUES (7, 1, 32, '0');
INSERT INTO tMinimumConfig (PointType, PointNumber, Parameter, Value) VALUES (7, 1, 33, '0');
INSERT INTO tMinimumConfig (PointType, PointNumber, Parameter, Value) VALUES (7, 1, 34, '0');
INSERT INTO tMinimumConfig (PointType, PointNumber, Parameter, Value) VALUES (7, 1, 35, '0');
INSERT INTO tMinimumConfig (PointType, PointNumber, Parameter, Value) VALUES (7, 1, 36, '0');
INSERT INTO tMinimumConfig (PointType, PointNumber, Parameter, Value) VALUES (7, 1, 37, '0');
INSERT INTO tMinimumConfig (PointType, PointNumber, Parameter, Value) VALUES (7, 1, 38, '0');
INSERT INTO tMinimumConfig (PointType, PointNumber, Parameter, Value) VALUES (7, 1, 39, '0');
INSERT INTO tMinimumConfig (PointType, PointNumber, Parameter, Value) VALUES (7, 1, 40, '0');
INSERT INTO tMinimumConfig (PointType, PointNumber, Parameter, Value) VALUES (7, 1, 41, '0');
INSERT INTO tMinimumConfig (PointType, PointNumber, Parameter, Value) VALUES (7, 1, 42, '0');
INSERT INTO tMinimumConfig (PointType, PointNumber, Parameter, Value) VALUES (7, 1, 43, '0');
INSERT INTO tMinimumConfig (PointType, PointNumber, Parameter, Value) VALUES (7, 1, 44, '0');
INSERT INTO tMinimumConfig (PointType, PointNumber, Parameter, Value) VALUES (7, 1, 45, '0, 0, 0');
INSERT INTO tMinimumConfig (PointType, PointNumber, Parameter, Value) VALUES (7, 1, 46, '0, 0, 0');
INSERT INTO tMinimumConfig (PointType, PointNumber, Parameter, Value) VALUES (7, 1, 47, '0, 0, 0');
INSERT INTO tMinimumConfig (PointType, PointNumber, Parameter, Value) VALUES (7, 1, 48, '0, 0, 0');
INSERT INTO tMinimumConfig (PointType, PointNumber, Parameter, Value) VALUES (8, 2, 0, 'Hist 2');
INSERT INTO tMinimumConfig (PointType, PointNumber, Parameter, Value) VALUES (8, 2, 1, '0, 0, 0');
INSERT INTO tMinimumConfig (PointType, PointNumber, Parameter, Value) VALUES (8, 2, 2, '0');
INSERT INTO tMinimumConfig (PointType, PointNumber, Parameter, Value) VALUES (8, 2, 3, '0');
INSERT INTO tMinimumConfig (PointType, PointNumber, Parameter, Value) VALUES (8, 2, 4, '0, 0, 0');
INSERT INTO tMinimumConfig (PointType, PointNumber, Parameter, Value) VALUES (8, 2, 5, '0, 0, 0');
INSERT INTO tMinimumConfig (PointType, PointNumber, Parameter, Value) VALUES (8, 2, 6, '0');
INSERT INTO tMinimumConfig (PointType, PointNumber, Parameter, Value) VALUES (8, 2, 7, '0');
INSERT INTO tMinimumConfig (PointType, PointNumber, Parameter, Value) VALUES (8, 2, 8, '');
INSERT INTO tMinimumConfig (PointType, PointNumber, Parameter, Value) VALUES (8, 2, 9, '0, 0, 0');
INSERT INTO tMinimumConfig (PointType, PointNumber, Parameter, Value) VALUES (8, 2, 10, '0');
INSERT INTO tMinimumConfig (PointType, PointNumber, Parameter, Value) VALUES (8, 2, 11, '0');
INSERT INTO tMinimumConfig (PointType, PointNumber, Parameter, Value) VALUES (8, 2, 12, '');
INSERT INTO tMinimumConfig (PointType, PointNumber, Parameter, Value) VALUES (8, 2, 13, '0, 0, 0');
INSERT INTO tMinimumConfig (PointType, PointNumber, Parameter, Value) VALUES (8, 2, 14, '0');
INSERT INTO tMinimumConfig (PointType, PointNumber, Parameter, Value) VALUES (8, 2, 15, '0');
INSERT INTO tMinimumConfig (PointType, PointNumber, Parameter, Value) VALUES (8, 2, 16, '');
INSERT INTO tMinimumConfig (PointType, PointNumber, Parameter, Value) VALUES (8, 2, 17, '0, 0, 0');
INSERT INTO tMinimumConfig (PointType, PointNumber, Parameter, Value) VALUES (8, 2, 18, '0');
INSERT INTO tMinimumConfig (PointType, PointNumber, Parameter, Value) VALUES (8, 2, 19, '0');
INSERT INTO tMinimumConfig (PointType, PointNumber, Parameter, Value) VALUES (8, 2, 20, '0, 0, 0');
INSERT INTO tMinimumConfig (PointType, PointNumber, Parameter, Value) VALUES (8, 2, 21, '0, 0, 0');
INSERT INTO tMinimumConfig (PointType, PointNumber, Parameter, Value) VALUES (8, 2, 22, '0');
INSERT INTO tMinimumConfig (PointType, PointNumber, Parameter, Value) VALUES (8, 2, 23, '0');
INSERT INTO tMinimumConfig (PointType, PointNumber, Parameter, Value) VALUES (8, 2, 24, '');
INSERT INTO tMinimumConfig (PointType, PointNumber, Parameter, Value) VALUES (8, 2, 25, '0, 0, 0');
INSERT INTO tMinimumConfig (PointType, PointNumber, Parameter, Value) VALUES (8, 2, 26, '0');
INSERT INTO tMinimumConfig (PointType, PointNumber, Parameter, Value) VALUES (8, 2, 27, '0');
INSERT INTO tMinimumConfig (PointType, PointNumber, Parameter, Value) VALUES (8, 2, 28, '');
INSERT INTO tMinimumConfig (PointType, PointNumber, Parameter, Value) VALUES (8, 2, 29, '0, 0, 0');
INSERT INTO tMinimumConfig (PointType, PointNumber, Parameter, Value) VALUES (8, 2, 30, '0');
INSERT INTO tMinimumConfig (PointType, PointNumber, Parameter, Value) VALUES (8, 2, 31, '0');
INSERT INTO tMinimumConfig (PointType, PointNumber, Parameter, Value) VALUES (8, 2, 32, '');
INSERT INTO tMinimumConfig (PointType, PointNumber, Parameter, Value) VALUES (8, 2, 33, '0, 0, 0');
INSERT INTO tMinimumConfig (PointType, PointNumber, Parameter, Value) VALUES (8, 2, 34, '0');
INSERT INTO tMinimumConfig (PointType, PointNumber, Parameter, Value) VALUES (8, 2, 35, '0');
INSERT INTO tMinimumConfig (PointType, PointNumber, Parameter, Value) VALUES (8, 2, 36, '');
INSERT INTO tMinimumConfig (PointType, PointNumber, Parameter, Value) VALUES (8, 2, 37, '0, 0, 0');
INSERT INTO tMinimumConfig (PointType, PointNumber, Parameter, Value) VALUES (8, 2, 38, '0');
INSERT INTO tMinimumConfig (PointType, PointNumber, Parameter, Value) VALUES (8, 2, 39, '0');
INSERT INTO tMinimumConfig (PointType, PointNumber, Parameter, Value) VALUES (8, 2, 40, '');
INSERT INTO tMinimumConfig (PointType, PointNumber, Parameter, Value) VALUES (8, 2, 41, '0, 0, 0');
INSERT INTO tMinimumConfig (PointType, PointNumber, Parameter, Value) VALUES (8, 2, 42, '0');
INSERT INTO tMinimumConfig (PointType, PointNumber, Parameter, Value) VALUES (8, 2, 43, '0');
INSERT INTO tMinimumConfig (PointType, PointNumber, Parameter, Value) VALUES (8, 2, 44, '');
INSERT INTO tMinimumConfig (PointType, PointNumber, Parameter, Value) VALUES (8, 2, 45, '0, 0, 0');
INSERT INTO tMinimumConfig (PointType, PointNumber, Parameter, Value) VALUES (8, 2, 46, '0');
INSERT INTO tMinimumConfig (PointType, PointNumber, Parameter, Value) VALUES (8, 2, 47, '0');
INSERT INTO tMinimumConfig (PointType, PointNumber, Parameter, Value) VALUES (8, 2, 48, '');
INSERT INTO tMinimumConfig (PointType, PointNumber, Parameter, Value) VALUES (8, 2, 49, '0, 0, 0');
INSERT INTO tMinimumConfig (PointType, PointNumber, Parameter, Value) VALUES (8, 2, 50, '0');
INSERT INTO tMinimumConfig (PointType, PointNumber, Parameter, Value) VALUES (8, 2, 51, '0');
INSERT INTO tMinimumConfig (PointType, PointNumber, Parameter, Value) VALUES (8, 2, 52, '');
INSERT INTO tMinimumConfig (PointType, PointNumber, Parameter, Value) VALUES (8, 2, 53, '0, 0, 0');
INSERT INTO tMinimumConfig (PointType, PointNumber, Parameter, Value) VALUES (8, 2, 54, '0');
INSERT INTO tMinimumConfig (PointType, PointNumber, Parameter, Value) VALUES (8, 2, 55, '0');
INSERT INTO tMinimumConfig (PointType, PointNumber, Parameter, Value) VALUES (8, 2, 56, '');
INSERT INTO tMinimumConfig (PointType, PointNumber, Parameter, Value) VALUES (8, 2, 57, '0, 0, 0');
INSERT INTO tMinimumConfig (PointType, PointNumber, Parameter, Value) VALUES (8, 2, 58, '0');
INSERT INTO tMinimumConfig (PointType, PointNumber, Parameter, Value) VALUES (8, 2, 59, '0');
INSERT INTO tMinimumConfig (PointType, PointNumber, Parameter, Value) VALUES (8, 3, 0, 'Hist 3');
INSERT INTO tMinimumConfig (PointType, PointNumber, Parameter, Value) VALUES (8, 3, 1, '0, 0, 0');
INSERT INTO tMinimumConfig (PointType, PointNumber, Parameter, Value) VALUES (8, 3, 2, '0');
INSERT INTO tMinimumConfig (PointType, PointNumber, Parameter, Value) VALUES (8, 3, 3, '0');
INSERT INTO tMinimumConfig (PointType, PointNumber, Parameter, Value) VALUES (8, 3, 4, '0, 0, 0');
INSERT INTO tMinimumConfig (PointType, PointNumber, Parameter, Value) VALUES (8, 3, 5, '0, 0, 0');
INSERT INTO tMinimumConfig (PointType, PointNumber, Parameter, Value) VALUES (8, 3, 6, '0');
INSERT INTO tMinimumConfig (PointType, PointNumber, Parameter, Value) VALUES (8, 3, 7, '0');
INSERT INTO tMinimumConfig (PointType, PointNumber, Parameter, Value) VALUES (8, 3, 8, '');
INSERT INTO tMinimumConfig (PointType, PointNumber, Parameter, Value) VALUES (8, 3, 9, '0, 0, 0');
INSERT INTO tMinimumConfig (PointType, PointNumber, Parameter, Value) VALUES (8, 3, 10, '0');
INSERT INTO tMinimumConfig (PointType, PointNumber, Parameter, Value) VALUES (8, 3, 11, '0');
INSERT INTO tMinimumConfig (PointType, PointNumber, Parameter, Value) VALUES (8, 3, 12, '');
INSERT INTO tMinimumConfig (PointType, PointNumber, Parameter, Value) VALUES (8, 3, 13, '0, 0, 0');
INSERT INTO tMinimumConfig (PointType, PointNumber, Parameter, Value) VALUES (8, 3, 14, '0');
INSERT INTO tMinimumConfig (PointType, PointNumber, Parameter, Value) VALUES (8, 3, 15, '0');
INSERT INTO tMinimumConfig (PointType, PointNumber, Parameter, Value) VALUES (8, 3, 16, '');
INSERT INTO tMinimumConfig (PointType, PointNumber, Parameter, Value) VALUES (8, 3, 17, '0, 0, 0');
INSERT INTO tMinimumConfig (PointType, PointNumber, Parameter, Value) VALUES (8, 3, 18, '0');
INSERT INTO tMinimumConfig (PointType, PointNumber, Parameter, Value) VALUES (8, 3, 19, '0');
INSERT INTO tMinimumConfig (PointType, PointNumber, Parameter, Value) VALUES (8, 3, 20, '0, 0, 0');
INSERT INTO tMinimumConfig (PointType, PointNumber, Parameter, Value) VALUES (8, 3, 21, '0, 0, 0');
INSERT INTO tMinimumConfig (PointType, PointNumber, Parameter, Value) VALUES (8, 3, 22, '0');
INSERT INTO tMinimumConfig (PointType, PointNumber, Parameter, Value) VALUES (8, 3, 23, '0');
INSERT INTO tMinimumConfig (PointType, PointNumber, Parameter, Value) VALUES (8, 3, 24, '');
INSERT INTO tMinimumConfig (PointType, PointNumber, Parameter, Value) VALUES (8, 3, 25, '0, 0, 0');
INSERT INTO tMinimumConfig (PointType, PointNumber, Parameter, Value) VALUES (8, 3, 26, '0');
INSERT INTO tMinimumConfig (PointType, PointNumber, Parameter, Value) VALUES (8, 3, 27, '0');
INSERT INTO tMinimumConfig (PointType, PointNumber, Parameter, Value) VALUES (8, 3, 28, '');
INSERT INTO tMinimumConfig (PointType, PointNumber, Parameter, Value) VALUES (8, 3, 29, '0, 0, 0');
INSERT INTO tMinimumConfig (PointType, PointNumber, Parameter, Value) VALUES (8, 3, 30, '0');
INSERT INTO tMinimumConfig (PointType, PointNumber, Parameter, Value) VALUES (8, 3, 31, '0');
INSERT INTO tMinimumConfig (PointType, PointNumber, Parameter, Value) VALUES (8, 3, 32, '');
INSERT INTO tMinimumConfig (PointType, PointNumber, Parameter, Value) VALUES (8, 3, 33, '0, 0, 0');
INSERT INTO tMinimumConfig (PointType, PointNumber, Parameter, Value) VALUES (8, 3, 34, '0');
INSERT INTO tMinimumConfig (PointType, PointNumber, Parameter, Value) VALUES (8, 3, 35, '0');
INSERT INTO tMinimumConfig (PointType, PointNumber, Parameter, Value) VALUES (8, 3, 36, '');
INSERT INTO tMinimumConfig (PointType, PointNumber, Parameter, Value) VALUES (8, 3, 37, '0, 0, 0');
INSERT INTO tMinimumConfig (PointType, PointNumber, Parameter, Value) VALUES (8, 3, 38, '0');
INSERT INTO tMinimumConfig (PointType, PointNumber, Parameter, Value) VALUES (8, 3, 39, '0');
INSERT INTO tMinimumConfig (PointType, PointNumber, Parameter, Value) VALUES (8, 3, 40, '');
INSERT INTO tMinimumConfig (PointType, PointNumber, Parameter, Value) VALUES (8, 3, 41, '0, 0, 0');
INSERT INTO tMinimumConfig (PointType, PointNumber, Parameter, Value) VALUES (8, 3, 42, '0');
INSERT INTO tMinimumConfig (PointType, PointNumber, Parameter, Value) VALUES (8, 3, 43, '0');
INSERT INTO tMinimumConfig (PointType, PointNumber, Parameter, Value) VALUES (8, 3, 44, '');
INSERT INTO tMinimumConfig (PointType, PointNumber, Parameter, Value) VALUES (8, 3, 45, '0, 0, 0');
INSERT INTO tMinimumConfig (PointType, PointNumber, Parameter, Value) VALUES (8, 3, 46, '0');
INSERT INTO tMinimumConfig (PointType, PointNumber, Parameter, Value) VALUES (8, 3, 47, '0');
INSERT INTO tMinimumConfig (PointType, PointNumber, Parameter, Value) VALUES (8, 3, 48, '');
INSERT INTO tMinimumConfig (PointType, PointNumber, Parameter, Value) VALUES (8, 3, 49, '0, 0, 0');
INSERT INTO tMinimumConfig (PointType, PointNumber, Parameter, Value) VALUES (8, 3, 50, '0');
INSERT INTO tMinimumConfig (PointType, PointNumber, Parameter, Value) VALUES (8, 3, 51, '0');
INSERT INTO tMinimumConfig (PointType, PointNumber, Parameter, Value) VALUES (8, 3, 52, '');
INSERT INTO tMinimumConfig (PointType, PointNumber, Parameter, Value) VALUES (8, 3, 53, '0, 0, 0');
INSERT INTO tMinimumConfig (PointType, PointNumber, Parameter, Value) VALUES (8, 3, 54, '0');
INSERT INTO tMinimumConfig (PointType, PointNumber, Parameter, Value) VALUES (8, 3, 55, '0');
INSERT INTO tMinimumConfig (PointType, PointNumber, Parameter, Value) VALUES (8, 3, 56, '');
INSERT INTO tMinimumConfig (PointType, PointNumber, Parameter, Value) VALUES (8, 3, 57, '0, 0, 0');
INSERT INTO tMinimumConfig (PointType, PointNumber, Parameter, Value) VALUES (8, 3, 58, '0');
INSERT INTO tMinimumConfig (PointType, PointNumber, Parameter, Value) VALUES (8, 3, 59, '0');
INSERT INTO tMinimumConfig (PointType, PointNumber, Parameter, Value) VALUES (10, 1, 0, '0');
INSERT INTO tMinimumConfig (PointType, PointNumber, Parameter, Value) VALUES (10, 1, 1, '0');
INSERT INTO tMinimumConfig (PointType, PointNumber, Parameter, Value) VALUES (10, 1, 2, '0');
INSERT INTO tMinimumConfig (PointType, PointNumber, Parameter, Value) VALUES (10, 1, 3, '0');
INSERT INTO tMinimumConfig (PointType, PointNumber, Parameter, Value) VALUES (10, 1, 4, '0');
INSERT INTO tMinimumConfig (PointType, PointNumber, Parameter, Value) VALUES (10, 1, 5, '0');
INSERT INTO tMinimumConfig (PointType, PointNumber, Parameter, Value) VALUES (10, 1, 6, '0');
INSERT INTO tMinimumConfig (PointType, PointNumber, Parameter, Value) VALUES (10, 1, 7, '0');
INSERT INTO tMinimumConfig (PointType, PointNumber, Parameter, Value) VALUES (10, 1, 8, '0');
INSERT INTO tMinimumConfig (PointType, PointNumber, Parameter, Value) VALUES (10, 1, 9, '0');
INSERT INTO tMinimumConfig (PointType, PointNumber, Parameter, Value) VALUES (10, 1, 10, '0');
INSERT INTO tMinimumConfig (PointType, PointNumber, Parameter, Value) VALUES (10, 1, 11, '0');
INSERT INTO tMinimumConfig (PointType, PointNumber, Parameter, Value) VALUES (10, 1, 12, '0');
INSERT INTO tMinimumConfig (PointType, PointNumber, Parameter, Value) VALUES (10, 1, 13, '0');
INSERT INTO tMinimumConfig (PointType, PointNumber, Parameter, Value) VALUES (10, 1, 14, '0');
INSERT INTO tMinimumConfig (PointType, PointNumber, Parameter, Value) VALUES (10, 1, 15, '0');
INSERT INTO tMinimumConfig (PointType, PointNumber, Parameter, Value) VALUES (10, 1, 16, '0');
INSERT INTO tMinimumConfig (PointType, PointNumber, Parameter, Value) VALUES (10, 1, 17, '0');
INSERT INTO tMinimumConfig (PointType, PointNumber, Parameter, Value) VALUES (10, 1, 18, '0');
INSERT INTO tMinimumConfig (PointType, PointNumber, Parameter, Value) VALUES (10, 1, 19, '0');
INSERT INTO tMinimumConfig (PointType, PointNumber, Parameter, Value) VALUES (10, 1, 20, '0');
INSERT INTO tMinimumConfig (PointType, PointNumber, Parameter, Value) VALUES (10, 1, 21, '0');
INSERT INTO tMinimumConfig (PointType, PointNumber, Parameter, Value) VALUES (10, 1, 22, '0');
INSERT INTO tMinimumConfig (PointType, PointNumber, Parameter, Value) VALUES (10, 1, 23, '0');
INSERT INTO tMinimumConfig (PointType, PointNumber, Parameter, Value) VALUES (10, 1, 24, '0');
INSERT INTO tMinimumConfig (PointType, PointNumber, Parameter, Value) VALUES (10, 1, 25, '0');
INSERT INTO tMinimumConfig (PointType, PointNumber, Parameter, Value) VALUES (10, 1, 26, '0');
INSERT INTO tMinimumConfig (PointType, PointNumber, Parameter, Value) VALUES (10, 1, 27, '0');
INSERT INTO tMinimumConfig (PointType, PointNumber, Parameter, Value) VALUES (10, 1, 28, '0');
INSERT INTO tMinimumConfig (PointType, PointNumber, Parameter, Value) VALUES (10, 1, 29, '0');
INSERT INTO tMinimumConfig (PointType, PointNumber, Parameter, Value) VALUES (10, 1, 30, '0');
INSERT INTO tMinimumConfig (PointType, PointNumber, Parameter, Value) VALUES (10, 1, 31, '0');
INSERT INTO tMinimumConfig (PointType, PointNumber, Parameter, Value) VALUES (10, 1, 32, '0');
INSERT INTO tMinimumConfig (PointType, PointNumber, Parameter, Value) VALUES (10, 1, 33, '0');
INSERT INTO tMinimumConfig (PointType, PointNumber, Parameter, Value) VALUES (10, 1, 34, '0');
INSERT INTO tMinimumConfig (PointType, PointNumber, Parameter, Value) VALUES (10, 1, 35, '0');
INSERT INTO tMinimumConfig (PointType, PointNumber, Parameter, Value) VALUES (10, 1, 36, '0');
INSERT INTO tMinimumConfig (PointType, PointNumber, Parameter, Value) VALUES (10, 1, 37, '0');
INSERT INTO tMinimumConfig (PointType, PointNumber, Parameter, Value) VALUES (10, 1, 38, '0');
INSERT INTO tMinimumConfig (PointType, PointNumber, Parameter, Value) VALUES (10, 1, 39, '0');
INSERT INTO tMinimumConfig (PointType, PointNumber, Parameter, Value) VALUES (10, 1, 40, '0');
INSERT INTO tMinimumConfig (PointType, PointNumber, Parameter, Value) VALUES (10, 1, 41, '0');
INSERT INTO tMinimumConfig (PointType, PointNumber, Parameter, Value) VALUES (10, 1, 42, '0');
INSERT INTO tMinimumConfig (PointType, PointNumber, Parameter, Value) VALUES (10, 1, 43, '0');
INSERT INTO tMinimumConfig (PointType, PointNumber, Parameter, Value) VALUES (10, 1, 44, '0');
INSERT INTO tMinimumConfig (PointType, PointNumber, Parameter, Value) VALUES (10, 1, 45, '0');
INSERT INTO tMinimumConfig (PointType, PointNumber, Parameter, Value) VALUES (10, 1, 46, '0');
INSERT INTO tMinimumConfig (PointType, PointNumber, Parameter, Value) VALUES (10, 1, 47, '0');
INSERT INTO tMinimumConfig (PointType, PointNumber, Parameter, Value) VALUES (10, 1, 48, '0');
INSERT INTO tMinimumConfig (PointType, PointNumber, Parameter, Value) VALUES (10, 1, 49, '0');
INSERT INTO tMinimumConfig (PointType, PointNumber, Parameter, Value) VALUES (10, 1, 50, '0');
INSERT INTO tMinimumConfig (PointType, PointNumber, Parameter, Value) VALUES (10, 1, 51, '0');
INSERT INTO tMinimumConfig (PointType, PointNumber, Parameter, Value) VALUES (10, 1, 52, '0');
INSERT INTO tMinimumConfig (PointType, PointNumber, Parameter, Value) VALUES (10, 1, 53, '0');
INSERT INTO tMinimumConfig (PointType, PointNumber, Parameter, Value) VALUES (10, 1, 54, '0');
INSERT INTO tMinimumConfig (PointType, PointNumber, Parameter, Value) VALUES (10, 1, 55, '0');
INSERT INTO tMinimumConfig (PointType, PointNumber, Parameter, Value) VALUES (10, 1, 56, '0');
INSERT INTO tMinimumConfig (PointType, PointNumber, Parameter, Value) VALUES (10, 1, 57, '0');
INSERT INTO tMinimumConfig (PointType, PointNumber, Parameter, Value) VALUES (10, 1, 58, '0');
INSERT INTO tMinimumConfig (PointType, PointNumber, Parameter, Value) VALUES (10, 1, 59, '0');
INSERT INTO tMinimumConfig (PointType, PointNumber, Parameter, Value) VALUES (10, 1, 60, '0');
INSERT INTO tMinimumConfig (PointType, PointNumber, Parameter, Value) VALUES (10, 1, 61, '0');
INSERT INTO tMinimumConfig (PointType, PointNumber, Parameter, Value) VALUES (10, 1, 62, '0');
INSERT INTO tMinimumConfig (PointType, PointNumber, Parameter, Value) VALUES (10, 1, 63, '0');
INSERT INTO tMinimumConfig (PointType, PointNumber, Parameter, Value) VALUES (10, 1, 64, '0');
INSERT INTO tMinimumConfig (PointType, PointNumber, Parameter, Value) VALUES (10, 1, 65, '0');
INSERT INTO tMinimumConfig (PointType, PointNumber, Parameter, Value) VALUES (10, 1, 66, '0');
INSERT INTO tMinimumConfig (PointType, PointNumber, Parameter, Value) VALUES (10, 1, 67, '0');
INSERT INTO tMinimumConfig (PointType, PointNumber, Parameter, Value) VALUES (12, 1, 0, '0');
INSERT INTO tMinimumConfig (PointType, PointNumber, Parameter, Value) VALUES (12, 1, 1, '0');
INSERT INTO tMinimumConfig (PointType, PointNumber, Parameter, Value) VALUES (12, 1, 2, '0');
INSERT INTO tMinimumConfig (PointType, PointNumber, Parameter, Value) VALUES (12, 1, 3, '0');
INSERT INTO tMinimumConfig (PointType, PointNumber, Parameter, Value) VALUES (12, 1, 4, '0');
INSERT INTO tMinimumConfig (PointType, PointNumber, Parameter, Value) VALUES (12, 1, 5, '0');
INSERT INTO tMinimumConfig (PointType, PointNumber, Parameter, Value) VALUES (12, 1, 6, '0');
INSERT INTO tMinimumConfig (PointType, PointNumber, Parameter, Value) VALUES (12, 1, 7, '0');
INSERT INTO tMinimumConfig (PointType, PointNumber, Parameter, Value) VALUES (12, 1, 8, '');
INSERT INTO tMinimumConfig (PointType, PointNumber, Parameter, Value) VALUES (12, 1, 9, '0');
INSERT INTO tMinimumConfig (PointType, PointNumber, Parameter, Value) VALUES (13, 1, 0, '0');
INSERT INTO tMinimumConfig (PointType, PointNumber, Parameter, Value) VALUES (13, 1, 1, '0');
INSERT INTO tMinimumConfig (PointType, PointNumber, Parameter, Value) VALUES (13, 1, 2, '0');
INSERT INTO tMinimumConfig (PointType, PointNumber, Parameter, Value) VALUES (13, 1, 3, '0');
INSERT INTO tMinimumConfig (PointType, PointNumber, Parameter, Value) VALUES (13, 1, 4, '0');
INSERT INTO tMinimumConfig (PointType, PointNumber, Parameter, Value) VALUES (13, 1, 5, '0');
INSERT INTO tMinimumConfig (PointType, PointNumber, Parameter, Value) VALUES (13, 1, 6, '0');
INSERT INTO tMinimumConfig (PointType, PointNumber, Parameter, Value) VALUES (13, 1, 7, '0');
INSERT INTO tMinimumConfig (PointType, PointNumber, Parameter, Value) VALUES (13, 1, 8, '0');
INSERT INTO tMinimumConfig (PointType, PointNumber, Parameter, Value) VALUES (13, 1, 9, '0');
INSERT INTO tMinimumConfig (PointType, PointNumber, Parameter, Value) VALUES (13, 1, 10, '0');
INSERT INTO tMinimumConfig (PointType, PointNumber, Parameter, Value) VALUES (13, 1, 11, '0');
INSERT INTO tMinimumConfig (PointType, PointNumber, Parameter, Value) VALUES (13, 1, 12, '0');
INSERT INTO tMinimumConfig (PointType, PointNumber, Parameter, Value) VALUES (13, 1, 13, '0');
INSERT INTO tMinimumConfig (PointType, PointNumber, Parameter, Value) VALUES (13, 1, 14, '0');
INSERT INTO tMinimumConfig (PointType, PointNumber, Parameter, Value) VALUES (13, 1, 15, '0');
INSERT INTO tMinimumConfig (PointType, PointNumber, Parameter, Value) VALUES (13, 1, 16, '0');
INSERT INTO tMinimumConfig (PointType, PointNumber, Parameter, Value) VALUES (13, 1, 17, '0');
INSERT INTO tMinimumConfig (PointType, PointNumber, Parameter, Value) VALUES (13, 1, 18, '0');
INSERT INTO tMinimumConfig (PointType, PointNumber, Parameter, Value) VALUES (13, 1, 19, '0');
INSERT INTO tMinimumConfig (PointType, PointNumber, Parameter, Value) VALUES (13, 1, 20, '0');
INSERT INTO tMinimumConfig (PointType, PointNumber, Parameter, Value) VALUES (13, 1, 21, '0');
INSERT INTO tMinimumConfig (PointType, PointNumber, Parameter, Value) VALUES (13, 1, 22, '0');
INSERT INTO tMinimumConfig (PointType, PointNumber, Parameter, Value) VALUES (13, 1, 23, '0');
INSERT INTO tMinimumConfig (PointType, PointNumber, Parameter, Value) VALUES (13, 1, 24, '0');
INSERT INTO tMinimumConfig (PointType, PointNumber, Parameter, Value) VALUES (13, 1, 25, '0');
INSERT INTO tMinimumConfig (PointType, PointNumber, Parameter, Value) VALUES (13, 1, 26, '0');
INSERT INTO tMinimumConfig (PointType, PointNumber, Parameter, Value) VALUES (13, 1, 27, '0');
INSERT INTO tMinimumConfig (PointType, PointNumber, Parameter, Value) VALUES (13, 1, 28, '0');
INSERT INTO tMinimumConfig (PointType, PointNumber, Parameter, Value) VALUES (13, 1, 29, '0');
INSERT INTO tMinimumConfig (PointType, PointNumber, Parameter, Value) VALUES (13, 1, 30, '0');
INSERT INTO tMinimumConfig (PointType, PointNumber, Parameter, Value) VALUES (14, 1, 0, 'Local Port');
INSERT INTO tMinimumConfig (PointType, PointNumber, Parameter, Value) VALUES (14, 1, 1, '0');
INSERT INTO tMinimumConfig (PointType, PointNumber, Parameter, Value) VALUES (14, 1, 2, '1');
INSERT INTO tMinimumConfig (PointType, PointNumber, Parameter, Value) VALUES (14, 1, 3, '8');
INSERT INTO tMinimumConfig (PointType, PointNumber, Parameter, Value) VALUES (14, 1, 4, '0');
INSERT INTO tMinimumConfig (PointType, PointNumber, Parameter, Value) VALUES (14, 1, 5, '0');
INSERT INTO tMinimumConfig (PointType, PointNumber, Parameter, Value) VALUES (14, 1, 6, '0');
INSERT INTO tMinimumConfig (PointType, PointNumber, Parameter, Value) VALUES (14, 1, 7, '0');
INSERT INTO tMinimumConfig (PointType, PointNumber, Parameter, Value) VALUES (14, 1, 8, '0');
INSERT INTO tMinimumConfig (PointType, PointNumber, Parameter, Value) VALUES (14, 1, 9, '0');
INSERT INTO tMinimumConfig (PointType, PointNumber, Parameter, Value) VALUES (14, 1, 10, '0');
INSERT INTO tMinimumConfig (PointType, PointNumber, Parameter, Value) VALUES (14, 1, 11, '0');
INSERT INTO tMinimumConfig (PointType, PointNumber, Parameter, Value) VALUES (14, 1, 12, '0');
INSERT INTO tMinimumConfig (PointType, PointNumber, Parameter, Value) VALUES (14, 1, 13, '0');
INSERT INTO tMinimumConfig (PointType, PointNumber, Parameter, Value) VALUES (14, 1, 14, '0');
INSERT INTO tMinimumConfig (PointType, PointNumber, Parameter, Value) VALUES (14, 1, 15, '0');
INSERT INTO tMinimumConfig (PointType, PointNumber, Parameter, Value) VALUES (14, 1, 16, '0');
INSERT INTO tMinimumConfig (PointType, PointNumber, Parameter, Value) VALUES (14, 1, 17, '0');
INSERT INTO tMinimumConfig (PointType, PointNumber, Parameter, Value) VALUES (14, 1, 18, '');
INSERT INTO tMinimumConfig (PointType, PointNumber, Parameter, Value) VALUES (14, 1, 19, '');
INSERT INTO tMinimumConfig (PointType, PointNumber, Parameter, Value) VALUES (14, 1, 20, '0');
INSERT INTO tMinimumConfig (PointType, PointNumber, Parameter, Value) VALUES (14, 1, 21, '0');
INSERT INTO tMinimumConfig (PointType, PointNumber, Parameter, Value) VALUES (14, 1, 22, '0');
INSERT INTO tMinimumConfig (PointType, PointNumber, Parameter, Value) VALUES (14, 1, 23, '0');
INSERT INTO tMinimumConfig (PointType, PointNumber, Parameter, Value) VALUES (14, 1, 24, '0');
INSERT INTO tMinimumConfig (PointType, PointNumber, Parameter, Value) VALUES (14, 1, 25, '0');
INSERT INTO tMinimumConfig (PointType, PointNumber, Parameter, Value) VALUES (14, 1, 26, '0');
INSERT INTO tMinimumConfig (PointType, PointNumber, Parameter, Value) VALUES (14, 1, 27, '0');
INSERT INTO tMinimumConfig (PointType, PointNumber, Parameter, Value) VALUES (14, 1, 28, '0');
INSERT INTO tMinimumConfig (PointType, PointNumber, Parameter, Value) VALUES (14, 1, 29, '0');
INSERT INTO tMinimumConfig (PointType, PointNumber, Parameter, Value) VALUES (14, 1, 30, '0');
INSERT INTO tMinimumConfig (PointType, PointNumber, Parameter, Value) VALUES (14, 1, 31, '0');
INSERT INTO tMinimumConfig (PointType, PointNumber, Parameter, Value) VALUES (14, 1, 32, '0');
INSERT INTO tMinimumConfig (PointType, PointNumber, Parameter, Value) VALUES (14, 1, 33, '0');
INSERT INTO tMinimumConfig (PointType, PointNumber, Parameter, Value) VALUES (14, 1, 34, '0');
INSERT INTO tMinimumConfig (PointType, PointNumber, Parameter, Value) VALUES (14, 1, 35, '0');
INSERT INTO tMinimumConfig (PointType, PointNumber, Parameter, Value) VALUES (14, 1, 36, '0');
INSERT INTO tMinimumConfig (PointType, PointNumber, Parameter, Value) VALUES (14, 2, 0, 'COMM1');
INSERT INTO tMinimumConfig (PointType, PointNumber, Parameter, Value) VALUES (14, 2, 1, '0');
INSERT INTO tMinimumConfig (PointType, PointNumber, Parameter, Value) VALUES (14, 2, 2, '1');
INSERT INTO tMinimumConfig (PointType, PointNumber, Parameter, Value) VALUES (14, 2, 3, '8');
INSERT INTO tMinimumConfig (PointType, PointNumber, Parameter, Value) VALUES (14, 2, 4, '0');
INSERT INTO tMinimumConfig (PointType, PointNumber, Parameter, Value) VALUES (14, 2, 5, '0');
INSERT INTO tMinimumConfig (PointType, PointNumber, Parameter, Value) VALUES (14, 2, 6, '0');
INSERT INTO tMinimumConfig (PointType, PointNumber, Parameter, Value) VALUES (14, 2, 7, '0');
INSERT INTO tMinimumConfig (PointType, PointNumber, Parameter, Value) VALUES (14, 2, 8, '0');
INSERT INTO tMinimumConfig (PointType, PointNumber, Parameter, Value) VALUES (14, 2, 9, '0');
INSERT INTO tMinimumConfig (PointType, PointNumber, Parameter, Value) VALUES (14, 2, 10, '0');
INSERT INTO tMinimumConfig (PointType, PointNumber, Parameter, Value) VALUES (14, 2, 11, '0');
INSERT INTO tMinimumConfig (PointType, PointNumber, Parameter, Value) VALUES (14, 2, 12, '0');
INSERT INTO tMinimumConfig (PointType, PointNumber, Parameter, Value) VALUES (14, 2, 13, '0');
INSERT INTO tMinimumConfig (PointType, PointNumber, Parameter, Value) VALUES (14, 2, 14, '0');
INSERT INTO tMinimumConfig (PointType, PointNumber, Parameter, Value) VALUES (14, 2, 15, '0');
INSERT INTO tMinimumConfig (PointType, PointNumber, Parameter, Value) VALUES (14, 2, 16, '0');
INSERT INTO tMinimumConfig (PointType, PointNumber, Parameter, Value) VALUES (14, 2, 17, '0');
INSERT INTO tMinimumConfig (PointType, PointNumber, Parameter, Value) VALUES (14, 2, 18, '');
INSERT INTO tMinimumConfig (PointType, PointNumber, Parameter, Value) VALUES (14, 2, 19, '');
INSERT INTO tMinimumConfig (PointType, PointNumber, Parameter, Value) VALUES (14, 2, 20, '0');
INSERT INTO tMinimumConfig (PointType, PointNumber, Parameter, Value) VALUES (14, 2, 21, '0');
INSERT INTO tMinimumConfig (PointType, PointNumber, Parameter, Value) VALUES (14, 2, 22, '0');
INSERT INTO tMinimumConfig (PointType, PointNumber, Parameter, Value) VALUES (14, 2, 23, '0');
INSERT INTO tMinimumConfig (PointType, PointNumber, Parameter, Value) VALUES (14, 2, 24, '0');
INSERT INTO tMinimumConfig (PointType, PointNumber, Parameter, Value) VALUES (14, 2, 25, '0');
INSERT INTO tMinimumConfig (PointType, PointNumber, Parameter, Value) VALUES (14, 2, 26, '0');
INSERT INTO tMinimumConfig (PointType, PointNumber, Parameter, Value) VALUES (14, 2, 27, '0');
INSERT INTO tMinimumConfig (PointType, PointNumber, Parameter, Value) VALUES (14, 2, 28, '0');
INSERT INTO tMinimumConfig (PointType, PointNumber, Parameter, Value) VALUES (14, 2, 29, '0');
INSERT INTO tMinimumConfig (PointType, PointNumber, Parameter, Value) VALUES (14, 2, 30, '0');
INSERT INTO tMinimumConfig (PointType, PointNumber, Parameter, Value) VALUES (14, 2, 31, '0');
INSERT INTO tMinimumConfig (PointType, PointNumber, Parameter, Value) VALUES (14, 2, 32, '0');
INSERT INTO tMinimumConfig (PointType, PointNumber, Parameter, Value) VALUES (14, 2, 33, '0');
INSERT INTO tMinimumConfig (PointType, PointNumber, Parameter, Value) VALUES (14, 2, 34, '0');
INSERT INTO tMinimumConfig (PointType, PointNumber, Parameter, Value) VALUES (14, 2, 35, '0');
INSERT INTO tMinimumConfig (PointType, PointNumber, Parameter, Value) VALUES (14, 2, 36, '0');
INSERT INTO tMinimumConfig (PointType, PointNumber, Parameter, Value) VALUES (14, 3, 0, 'COMM2');
INSERT INTO tMinimumConfig (PointType, PointNumber, Parameter, Value) VALUES (14, 3, 1, '0');
INSERT INTO tMinimumConfig (PointType, PointNumber, Parameter, Value) VALUES (14, 3, 2, '1');
INSERT INTO tMinimumConfig (PointType, PointNumber, Parameter, Value) VALUES (14, 3, 3, '8');
INSERT INTO tMinimumConfig (PointType, PointNumber, Parameter, Value) VALUES (14, 3, 4, '0');
INSERT INTO tMinimumConfig (PointType, PointNumber, Parameter, Value) VALUES (14, 3, 5, '0');
INSERT INTO tMinimumConfig (PointType, PointNumber, Parameter, Value) VALUES (14, 3, 6, '0');
INSERT INTO tMinimumConfig (PointType, PointNumber, Parameter, Value) VALUES (14, 3, 7, '0');
INSERT INTO tMinimumConfig (PointType, PointNumber, Parameter, Value) VALUES (14, 3, 8, '0');
INSERT INTO tMinimumConfig (PointType, PointNumber, Parameter, Value) VALUES (14, 3, 9, '0');
INSERT INTO tMinimumConfig (PointType, PointNumber, Parameter, Value) VALUES (14, 3, 10, '0');
INSERT INTO tMinimumConfig (PointType, PointNumber, Parameter, Value) VALUES (14, 3, 11, '0');
INSERT INTO tMinimumConfig (PointType, PointNumber, Parameter, Value) VALUES (14, 3, 12, '0');
INSERT INTO tMinimumConfig (PointType, PointNumber, Parameter, Value) VALUES (14, 3, 13, '0');
INSERT INTO tMinimumConfig (PointType, PointNumber, Parameter, Value) VALUES (14, 3, 14, '0');
INSERT INTO tMinimumConfig (PointType, PointNumber, Parameter, Value) VALUES (14, 3, 15, '0');
INSERT INTO tMinimumConfig (PointType, PointNumber, Parameter, Value) VALUES (14, 3, 16, '0');
INSERT INTO tMinimumConfig (PointType, PointNumber, Parameter, Value) VALUES (14, 3, 17, '0');
INSERT INTO tMinimumConfig (PointType, PointNumber, Parameter, Value) VALUES (14, 3, 18, '');
INSERT INTO tMinimumConfig (PointType, PointNumber, Parameter, Value) VALUES (14, 3, 19, '');
INSERT INTO tMinimumConfig (PointType, PointNumber, Parameter, Value) VALUES (14, 3, 20, '0');
INSERT INTO tMinimumConfig (PointType, PointNumber, Parameter, Value) VALUES (14, 3, 21, '0');
INSERT INTO tMinimumConfig (PointType, PointNumber, Parameter, Value) VALUES (14, 3, 22, '0');
INSERT INTO tMinimumConfig (PointType, PointNumber, Parameter, Value) VALUES (14, 3, 23, '0');
INSERT INTO tMinimumConfig (PointType, PointNumber, Parameter, Value) VALUES (14, 3, 24, '0');
INSERT INTO tMinimumConfig (PointType, PointNumber, Parameter, Value) VALUES (14, 3, 25, '0');
INSERT INTO tMinimumConfig (PointType, PointNumber, Parameter, Value) VALUES (14, 3, 26, '0');
INSERT INTO tMinimumConfig (PointType, PointNumber, Parameter, Value) VALUES (14, 3, 27, '0');
INSERT INTO tMinimumConfig (PointType, PointNumber, Parameter, Value) VALUES (14, 3, 28, '0');
INSERT INTO tMinimumConfig (PointType, PointNumber, Parameter, Value) VALUES (14, 3, 29, '0');
INSERT INTO tMinimumConfig (PointType, PointNumber, Parameter, Value) VALUES (14, 3, 30, '0');
INSERT INTO tMinimumConfig (PointType, PointNumber, Parameter, Value) VALUES (14, 3, 31, '0');
INSERT INTO tMinimumConfig (PointType, PointNumber, Parameter, Value) VALUES (14, 3, 32, '0');
INSERT INTO tMinimumConfig (PointType, PointNumber, Parameter, Value) VALUES (14, 3, 33, '0');
INSERT INTO tMinimumConfig (PointType, PointNumber, Parameter, Value) VALUES (14, 3, 34, '0');
INSERT INTO tMinimumConfig (PointType, PointNumber, Parameter, Value) VALUES (14, 3, 35, '0');
INSERT INTO tMinimumConfig (PointType, PointNumber, Parameter, Value) VALUES (14, 3, 36, '0');
INSERT INTO tMinimumConfig (PointType, PointNumber, Parameter, Value) VALUES (16, 1, 0, 'FST 1');
INSERT INTO tMinimumConfig (PointType, PointNumber, Parameter, Value) VALUES (16, 1, 1, '0');
INSERT INTO tMinimumConfig (PointType, PointNumber, Parameter, Value) VALUES (16, 1, 2, '0');
INSERT INTO tMinimumConfig (PointType, PointNumber, Parameter, Value) VALUES (16, 1, 3, '0');
INSERT INTO tMinimumConfig (PointType, PointNumber, Parameter, Value) VALUES (16, 1, 4, '0');
INSERT INTO tMinimumConfig (PointType, PointNumber, Parameter, Value) VALUES (16, 1, 5, '0');
INSERT INTO tMinimumConfig (PointType, PointNumber, Parameter, Value) VALUES (16, 1, 6, '0');
INSERT INTO tMinimumConfig (PointType, PointNumber, Parameter, Value) VALUES (16, 1, 7, '0');
INSERT INTO tMinimumConfig (PointType, PointNumber, Parameter, Value) VALUES (16, 1, 8, '0');
INSERT INTO tMinimumConfig (PointType, PointNumber, Parameter, Value) VALUES (16, 1, 9, '0');
INSERT INTO tMinimumConfig (PointType, PointNumber, Parameter, Value) VALUES (16, 1, 10, '0');
INSERT INTO tMinimumConfig (PointType, PointNumber, Parameter, Value) VALUES (16, 1, 11, '0');
INSERT INTO tMinimumConfig (PointType, PointNumber, Parameter, Value) VALUES (16, 1, 12, '0');
INSERT INTO tMinimumConfig (PointType, PointNumber, Parameter, Value) VALUES (16, 1, 13, '0');
INSERT INTO tMinimumConfig (PointType, PointNumber, Parameter, Value) VALUES (16, 1, 14, '0');
INSERT INTO tMinimumConfig (PointType, PointNumber, Parameter, Value) VALUES (16, 1, 15, '0');
INSERT INTO tMinimumConfig (PointType, PointNumber, Parameter, Value) VALUES (16, 1, 16, '0');
INSERT INTO tMinimumConfig (PointType, PointNumber, Parameter, Value) VALUES (16, 1, 17, '0');
INSERT INTO tMinimumConfig (PointType, PointNumber, Parameter, Value) VALUES (16, 1, 18, '0');
INSERT INTO tMinimumConfig (PointType, PointNumber, Parameter, Value) VALUES (16, 1, 19, '0');
INSERT INTO tMinimumConfig (PointType, PointNumber, Parameter, Value) VALUES (16, 1, 20, '0');
INSERT INTO tMinimumConfig (PointType, PointNumber, Parameter, Value) VALUES (16, 1, 21, '0');
INSERT INTO tMinimumConfig (PointType, PointNumber, Parameter, Value) VALUES (16, 1, 22, '0');
INSERT INTO tMinimumConfig (PointType, PointNumber, Parameter, Value) VALUES (16, 1, 23, '0');
INSERT INTO tMinimumConfig (PointType, PointNumber, Parameter, Value) VALUES (16, 1, 24, '0');
INSERT INTO tMinimumConfig (PointType, PointNumber, Parameter, Value) VALUES (16, 1, 25, '0');
INSERT INTO tMinimumConfig (PointType, PointNumber, Parameter, Value) VALUES (16, 1, 26, '0');
INSERT INTO tMinimumConfig (PointType, PointNumber, Parameter, Value) VALUES (16, 1, 27, '0');
INSERT INTO tMinimumConfig (PointType, PointNumber, Parameter, Value) VALUES (16, 1, 28, '0');
INSERT INTO tMinimumConfig (PointType, PointNumber, Parameter, Value) VALUES (16, 1, 29, '0');
INSERT INTO tMinimumConfig (PointType, PointNumber, Parameter, Value) VALUES (16, 1, 30, '0');
INSERT INTO tMinimumConfig (PointType, PointNumber, Parameter, Value) VALUES (16, 2, 0, 'FST 2');
INSERT INTO tMinimumConfig (PointType, PointNumber, Parameter, Value) VALUES (16, 2, 1, '0');
INSERT INTO tMinimumConfig (PointType, PointNumber, Parameter, Value) VALUES (16, 2, 2, '0');
INSERT INTO tMinimumConfig (PointType, PointNumber, Parameter, Value) VALUES (16, 2, 3, '0');
INSERT INTO tMinimumConfig (PointType, PointNumber, Parameter, Value) VALUES (16, 2, 4, '0');
INSERT INTO tMinimumConfig (PointType, PointNumber, Parameter, Value) VALUES (16, 2, 5, '0');
INSERT INTO tMinimumConfig (PointType, PointNumber, Parameter, Value) VALUES (16, 2, 6, '0');
INSERT INTO tMinimumConfig (PointType, PointNumber, Parameter, Value) VALUES (16, 2, 7, '0');
INSERT INTO tMinimumConfig (PointType, PointNumber, Parameter, Value) VALUES (16, 2, 8, '0');
INSERT INTO tMinimumConfig (PointType, PointNumber, Parameter, Value) VALUES (16, 2, 9, '0');
INSERT INTO tMinimumConfig (PointType, PointNumber, Parameter, Value) VALUES (16, 2, 10, '0');
INSERT INTO tMinimumConfig (PointType, PointNumber, Parameter, Value) VALUES (16, 2, 11, '0');
INSERT INTO tMinimumConfig (PointType, PointNumber, Parameter, Value) VALUES (16, 2, 12, '0');
INSERT INTO tMinimumConfig (PointType, PointNumber, Parameter, Value) VALUES (16, 2, 13, '0');
INSERT INTO tMinimumConfig (PointType, PointNumber, Parameter, Value) VALUES (16, 2, 14, '0');
INSERT INTO tMinimumConfig (PointType, PointNumber, Parameter, Value) VALUES (16, 2, 15, '0');
INSERT INTO tMinimumConfig (PointType, PointNumber, Parameter, Value) VALUES (16, 2, 16, '0');
INSERT INTO tMinimumConfig (PointType, PointNumber, Parameter, Value) VALUES (16, 2, 17, '0');
INSERT INTO tMinimumConfig (PointType, PointNumber, Parameter, Value) VALUES (16, 2, 18, '0');
INSERT INTO tMinimumConfig (PointType, PointNumber, Parameter, Value) VALUES (16, 2, 19, '0');
INSERT INTO tMinimumConfig (PointType, PointNumber, Parameter, Value) VALUES (16, 2, 20, '0');
INSERT INTO tMinimumConfig (PointType, PointNumber, Parameter, Value) VALUES (16, 2, 21, '0');
INSERT INTO tMinimumConfig (PointType, PointNumber, Parameter, Value) VALUES (16, 2, 22, '0');
INSERT INTO tMinimumConfig (PointType, PointNumber, Parameter, Value) VALUES (16, 2, 23, '0');
INSERT INTO tMinimumConfig (PointType, PointNumber, Parameter, Value) VALUES (16, 2, 24, '0');
INSERT INTO tMinimumConfig (PointType, PointNumber, Parameter, Value) VALUES (16, 2, 25, '0');
INSERT INTO tMinimumConfig (PointType, PointNumber, Parameter, Value) VALUES (16, 2, 26, '0');
INSERT INTO tMinimumConfig (PointType, PointNumber, Parameter, Value) VALUES (16, 2, 27, '0');
INSERT INTO tMinimumConfig (PointType, PointNumber, Parameter, Value) VALUES (16, 2, 28, '0');
INSERT INTO tMinimumConfig (PointType, PointNumber, Parameter, Value) VALUES (16, 2, 29, '0');
INSERT INTO tMinimumConfig (PointType, PointNumber, Parameter, Value) VALUES (16, 2, 30, '0');
INSERT INTO tMinimumConfig (PointType, PointNumber, Parameter, Value) VALUES (17, 1, 0, 'Soft Pt 1');
INSERT INTO tMinimumConfig (PointType, PointNumber, Parameter, Value) VALUES (17, 1, 1, '0');
INSERT INTO tMinimumConfig (PointType, PointNumber, Parameter, Value) VALUES (17, 1, 2, '0');
INSERT INTO tMinimumConfig (PointType, PointNumber, Parameter, Value) VALUES (17, 1, 3, '0');
INSERT INTO tMinimumConfig (PointType, PointNumber, Parameter, Value) VALUES (17, 1, 4, '0');
INSERT INTO tMinimumConfig (PointType, PointNumber, Parameter, Value) VALUES (17, 1, 5, '0');
INSERT INTO tMinimumConfig (PointType, PointNumber, Parameter, Value) VALUES (17, 1, 6, '0');
INSERT INTO tMinimumConfig (PointType, PointNumber, Parameter, Value) VALUES (17, 1, 7, '0');
INSERT INTO tMinimumConfig (PointType, PointNumber, Parameter, Value) VALUES (17, 1, 8, '0');
INSERT INTO tMinimumConfig (PointType, PointNumber, Parameter, Value) VALUES (17, 1, 9, '0');
INSERT INTO tMinimumConfig (PointType, PointNumber, Parameter, Value) VALUES (17, 1, 10, '0');
INSERT INTO tMinimumConfig (PointType, PointNumber, Parameter, Value) VALUES (17, 1, 11, '0');
INSERT INTO tMinimumConfig (PointType, PointNumber, Parameter, Value) VALUES (17, 1, 12, '0');
INSERT INTO tMinimumConfig (PointType, PointNumber, Parameter, Value) VALUES (17, 1, 13, '0');
INSERT INTO tMinimumConfig (PointType, PointNumber, Parameter, Value) VALUES (17, 1, 14, '0');
INSERT INTO tMinimumConfig (PointType, PointNumber, Parameter, Value) VALUES (17, 1, 15, '0');
INSERT INTO tMinimumConfig (PointType, PointNumber, Parameter, Value) VALUES (17, 1, 16, '0');
INSERT INTO tMinimumConfig (PointType, PointNumber, Parameter, Value) VALUES (17, 1, 17, '0');
INSERT INTO tMinimumConfig (PointType, PointNumber, Parameter, Value) VALUES (17, 1, 18, '0');
INSERT INTO tMinimumConfig (PointType, PointNumber, Parameter, Value) VALUES (17, 1, 19, '0');
INSERT INTO tMinimumConfig (PointType, PointNumber, Parameter, Value) VALUES (17, 1, 20, '0');
INSERT INTO tMinimumConfig (PointType, PointNumber, Parameter, Value) VALUES (17, 1, 21, '0');
INSERT INTO tMinimumConfig (PointType, PointNumber, Parameter, Value) VALUES (17, 2, 0, 'Soft Pt 2');
INSERT INTO tMinimumConfig (PointType, PointNumber, Parameter, Value) VALUES (17, 2, 1, '0');
INSERT INTO tMinimumConfig (PointType, PointNumber, Parameter, Value) VALUES (17, 2, 2, '0');
INSERT INTO tMinimumConfig (PointType, PointNumber, Parameter, Value) VALUES (17, 2, 3, '0');
INSERT INTO tMinimumConfig (PointType, PointNumber, Parameter, Value) VALUES (17, 2, 4, '0');
INSERT INTO tMinimumConfig (PointType, PointNumber, Parameter, Value) VALUES (17, 2, 5, '0');
INSERT INTO tMinimumConfig (PointType, PointNumber, Parameter, Value) VALUES (17, 2, 6, '0');
INSERT INTO tMinimumConfig (PointType, PointNumber, Parameter, Value) VALUES (17, 2, 7, '0');
INSERT INTO tMinimumConfig (PointType, PointNumber, Parameter, Value) VALUES (17, 2, 8, '0');
INSERT INTO tMinimumConfig (PointType, PointNumber, Parameter, Value) VALUES (17, 2, 9, '0');
INSERT INTO tMinimumConfig (PointType, PointNumber, Parameter, Value) VALUES (17, 2, 10, '0');
INSERT INTO tMinimumConfig (PointType, PointNumber, Parameter, Value) VALUES (17, 2, 11, '0');
INSERT INTO tMinimumConfig (PointType, PointNumber, Parameter, Value) VALUES (17, 2, 12, '0');
INSERT INTO tMinimumConfig (PointType, PointNumber, Parameter, Value) VALUES (17, 2, 13, '0');
INSERT INTO tMinimumConfig (PointType, PointNumber, Parameter, Value) VALUES (17, 2, 14, '0');
INSERT INTO tMinimumConfig (PointType, PointNumber, Parameter, Value) VALUES (17, 2, 15, '0');
INSERT INTO tMinimumConfig (PointType, PointNumber, Parameter, Value) VALUES (17, 2, 16, '0');
INSERT INTO tMinimumConfig (PointType, PointNumber, Parameter, Value) VALUES (17, 2, 17, '0');
INSERT INTO tMinimumConfig (PointType, PointNumber, Parameter, Value) VALUES (17, 2, 18, '0');
INSERT INTO tMinimumConfig (PointType, PointNumber, Parameter, Value) VALUES (17, 2, 19, '0');
INSERT INTO tMinimumConfig (PointType, PointNumber, Parameter, Value) VALUES (17, 2, 20, '0');
INSERT INTO tMinimumConfig (PointType, PointNumber, Parameter, Value) VALUES (17, 2, 21, '0');
INSERT INTO tMinimumConfig (PointType, PointNumber, Parameter, Value) VALUES (17, 3, 0, 'Soft Pt 3');
INSERT INTO tMinimumConfig (PointType, PointNumber, Parameter, Value) VALUES (17, 3, 1, '0');
INSERT INTO tMinimumConfig (PointType, PointNumber, Parameter, Value) VALUES (17, 3, 2, '0');
INSERT INTO tMinimumConfig (PointType, PointNumber, Parameter, Value) VALUES (17, 3, 3, '0');
INSERT INTO tMinimumConfig (PointType, PointNumber, Parameter, Value) VALUES (17, 3, 4, '0');
INSERT INTO tMinimumConfig (PointType, PointNumber, Parameter, Value) VALUES (17, 3, 5, '0');
INSERT INTO tMinimumConfig (PointType, PointNumber, Parameter, Value) VALUES (17, 3, 6, '0');
INSERT INTO tMinimumConfig (PointType, PointNumber, Parameter, Value) VALUES (17, 3, 7, '0');
INSERT INTO tMinimumConfig (PointType, PointNumber, Parameter, Value) VALUES (17, 3, 8, '0');
INSERT INTO tMinimumConfig (PointType, PointNumber, Parameter, Value) VALUES (17, 3, 9, '0');
INSERT INTO tMinimumConfig (PointType, PointNumber, Parameter, Value) VALUES (17, 3, 10, '0');
INSERT INTO tMinimumConfig (PointType, PointNumber, Parameter, Value) VALUES (17, 3, 11, '0');
INSERT INTO tMinimumConfig (PointType, PointNumber, Parameter, Value) VALUES (17, 3, 12, '0');
INSERT INTO tMinimumConfig (PointType, PointNumber, Parameter, Value) VALUES (17, 3, 13, '0');
INSERT INTO tMinimumConfig (PointType, PointNumber, Parameter, Value) VALUES (17, 3, 14, '0');
INSERT INTO tMinimumConfig (PointType, PointNumber, Parameter, Value) VALUES (17, 3, 15, '0');
INSERT INTO tMinimumConfig (PointType, PointNumber, Parameter, Value) VALUES (17, 3, 16, '0');
INSERT INTO tMinimumConfig (PointType, PointNumber, Parameter, Value) VALUES (17, 3, 17, '0');
INSERT INTO tMinimumConfig (PointType, PointNumber, Parameter, Value) VALUES (17, 3, 18, '0');
INSERT INTO tMinimumConfig (PointType, PointNumber, Parameter, Value) VALUES (17, 3, 19, '0');
INSERT INTO tMinimumConfig (PointType, PointNumber, Parameter, Value) VALUES (17, 3, 20, '0');
INSERT INTO tMinimumConfig (PointType, PointNumber, Parameter, Value) VALUES (17, 3, 21, '0');
INSERT INTO tMinimumConfig (PointType, PointNumber, Parameter, Value) VALUES (17, 4, 0, 'Soft Pt 4');
INSERT INTO tMinimumConfig (PointType, PointNumber, Parameter, Value) VALUES (17, 4, 1, '0');
INSERT INTO tMinimumConfig (PointType, PointNumber, Parameter, Value) VALUES (17, 4, 2, '0');
INSERT INTO tMinimumConfig (PointType, PointNumber, Parameter, Value) VALUES (17, 4, 3, '0');
INSERT INTO tMinimumConfig (PointType, PointNumber, Parameter, Value) VALUES (17, 4, 4, '0');
INSERT INTO tMinimumConfig (PointType, PointNumber, Parameter, Value) VALUES (17, 4, 5, '0');
INSERT INTO tMinimumConfig (PointType, PointNumber, Parameter, Value) VALUES (17, 4, 6, '0');
INSERT INTO tMinimumConfig (PointType, PointNumber, Parameter, Value) VALUES (17, 4, 7, '0');
INSERT INTO tMinimumConfig (PointType, PointNumber, Parameter, Value) VALUES (17, 4, 8, '0');
INSERT INTO tMinimumConfig (PointType, PointNumber, Parameter, Value) VALUES (17, 4, 9, '0');
INSERT INTO tMinimumConfig (PointType, PointNumber, Parameter, Value) VALUES (17, 4, 10, '0');
INSERT INTO tMinimumConfig (PointType, PointNumber, Parameter, Value) VALUES (17, 4, 11, '0');
INSERT INTO tMinimumConfig (PointType, PointNumber, Parameter, Value) VALUES (17, 4, 12, '0');
INSERT INTO tMinimumConfig (PointType, PointNumber, Parameter, Value) VALUES (17, 4, 13, '0');
INSERT INTO tMinimumConfig (PointType, PointNumber, Parameter, Value) VALUES (17, 4, 14, '0');
INSERT INTO tMinimumConfig (PointType, PointNumber, Parameter, Value) VALUES (17, 4, 15, '0');
INSERT INTO tMinimumConfig (PointType, PointNumber, Parameter, Value) VALUES (17, 4, 16, '0');
INSERT INTO tMinimumConfig (PointType, PointNumber, Parameter, Value) VALUES (17, 4, 17, '0');
INSERT INTO tMinimumConfig (PointType, PointNumber, Parameter, Value) VALUES (17, 4, 18, '0');
INSERT INTO tMinimumConfig (PointType, PointNumber, Parameter, Value) VALUES (17, 4, 19, '0');
INSERT INTO tMinimumConfig (PointType, PointNumber, Parameter, Value) VALUES (17, 4, 20, '0');
INSERT INTO tMinimumConfig (PointType, PointNumber, Parameter, Value) VALUES (17, 4, 21, '0');
INSERT INTO tMinimumConfig (PointType, PointNumber, Parameter, Value) VALUES (17, 5, 0, 'Soft Pt 5');
INSERT INTO tMinimumConfig (PointType, PointNumber, Parameter, Value) VALUES (17, 5, 1, '0');
INSERT INTO tMinimumConfig (PointType, PointNumber, Parameter, Value) VALUES (17, 5, 2, '0');
INSERT INTO tMinimumConfig (PointType, PointNumber, Parameter, Value) VALUES (17, 5, 3, '0');
INSERT INTO tMinimumConfig (PointType, PointNumber, Parameter, Value) VALUES (17, 5, 4, '0');
INSERT INTO tMinimumConfig (PointType, PointNumber, Parameter, Value) VALUES (17, 5, 5, '0');
INSERT INTO tMinimumConfig (PointType, PointNumber, Parameter, Value) VALUES (17, 5, 6, '0');
INSERT INTO tMinimumConfig (PointType, PointNumber, Parameter, Value) VALUES (17, 5, 7, '0');
INSERT INTO tMinimumConfig (PointType, PointNumber, Parameter, Value) VALUES (17, 5, 8, '0');
INSERT INTO tMinimumConfig (PointType, PointNumber, Parameter, Value) VALUES (17, 5, 9, '0');
INSERT INTO tMinimumConfig (PointType, PointNumber, Parameter, Value) VALUES (17, 5, 10, '0');
INSERT INTO tMinimumConfig (PointType, PointNumber, Parameter, Value) VALUES (17, 5, 11, '0');
INSERT INTO tMinimumConfig (PointType, PointNumber, Parameter, Value) VALUES (17, 5, 12, '0');
INSERT INTO tMinimumConfig (PointType, PointNumber, Parameter, Value) VALUES (17, 5, 13, '0');
INSERT INTO tMinimumConfig (PointType, PointNumber, Parameter, Value) VALUES (17, 5, 14, '0');
INSERT INTO tMinimumConfig (PointType, PointNumber, Parameter, Value) VALUES (17, 5, 15, '0');
INSERT INTO tMinimumConfig (PointType, PointNumber, Parameter, Value) VALUES (17, 5, 16, '0');
INSERT INTO tMinimumConfig (PointType, PointNumber, Parameter, Value) VALUES (17, 5, 17, '0');
INSERT INTO tMinimumConfig (PointType, PointNumber, Parameter, Value) VALUES (17, 5, 18, '0');
INSERT INTO tMinimumConfig (PointType, PointNumber, Parameter, Value) VALUES (17, 5, 19, '0');
INSERT INTO tMinimumConfig (PointType, PointNumber, Parameter, Value) VALUES (17, 5, 20, '0');
INSERT INTO tMinimumConfig (PointType, PointNumber, Parameter, Value) VALUES (17, 5, 21, '0');
INSERT INTO tMinimumConfig (PointType, PointNumber, Parameter, Value) VALUES (17, 6, 0, 'Soft Pt 6');
INSERT INTO tMinimumConfig (PointType, PointNumber, Parameter, Value) VALUES (17, 6, 1, '0');
INSERT INTO tMinimumConfig (PointType, PointNumber, Parameter, Value) VALUES (17, 6, 2, '0');
INSERT INTO tMinimumConfig (PointType, PointNumber, Parameter, Value) VALUES (17, 6, 3, '0');
INSERT INTO tMinimumConfig (PointType, PointNumber, Parameter, Value) VALUES (17, 6, 4, '0');
INSERT INTO tMinimumConfig (PointType, PointNumber, Parameter, Value) VALUES (17, 6, 5, '0');
INSERT INTO tMinimumConfig (PointType, PointNumber, Parameter, Value) VALUES (17, 6, 6, '0');
INSERT INTO tMinimumConfig (PointType, PointNumber, Parameter, Value) VALUES (17, 6, 7, '0');
INSERT INTO tMinimumConfig (PointType, PointNumber, Parameter, Value) VALUES (17, 6, 8, '0');
INSERT INTO tMinimumConfig (PointType, PointNumber, Parameter, Value) VALUES (17, 6, 9, '0');
INSERT INTO tMinimumConfig (PointType, PointNumber, Parameter, Value) VALUES (17, 6, 10, '0');
INSERT INTO tMinimumConfig (PointType, PointNumber, Parameter, Value) VALUES (17, 6, 11, '0');
INSERT INTO tMinimumConfig (PointType, PointNumber, Parameter, Value) VALUES (17, 6, 12, '0');
INSERT INTO tMinimumConfig (PointType, PointNumber, Parameter, Value) VALUES (17, 6, 13, '0');
INSERT INTO tMinimumConfig (PointType, PointNumber, Parameter, Value) VALUES (17, 6, 14, '0');
INSERT INTO tMinimumConfig (PointType, PointNumber, Parameter, Value) VALUES (17, 6, 15, '0');
INSERT INTO tMinimumConfig (PointType, PointNumber, Parameter, Value) VALUES (17, 6, 16, '0');
INSERT INTO tMinimumConfig (PointType, PointNumber, Parameter, Value) VALUES (17, 6, 17, '0');
INSERT INTO tMinimumConfig (PointType, PointNumber, Parameter, Value) VALUES (17, 6, 18, '0');
INSERT INTO tMinimumConfig (PointType, PointNumber, Parameter, Value) VALUES (17, 6, 19, '0');
INSERT INTO tMinimumConfig (PointType, PointNumber, Parameter, Value) VALUES (17, 6, 20, '0');
INSERT INTO tMinimumConfig (PointType, PointNumber, Parameter, Value) VALUES (17, 6, 21, '0');
INSERT INTO tMinimumConfig (PointType, PointNumber, Parameter, Value) VALUES (17, 7, 0, 'Soft Pt 7');
INSERT INTO tMinimumConfig (PointType, PointNumber, Parameter, Value) VALUES (17, 7, 1, '0');
INSERT INTO tMinimumConfig (PointType, PointNumber, Parameter, Value) VALUES (17, 7, 2, '0');
INSERT INTO tMinimumConfig (PointType, PointNumber, Parameter, Value) VALUES (17, 7, 3, '0');
INSERT INTO tMinimumConfig (PointType, PointNumber, Parameter, Value) VALUES (17, 7, 4, '0');
INSERT INTO tMinimumConfig (PointType, PointNumber, Parameter, Value) VALUES (17, 7, 5, '0');
INSERT INTO tMinimumConfig (PointType, PointNumber, Parameter, Value) VALUES (17, 7, 6, '0');
INSERT INTO tMinimumConfig (PointType, PointNumber, Parameter, Value) VALUES (17, 7, 7, '0');
INSERT INTO tMinimumConfig (PointType, PointNumber, Parameter, Value) VALUES (17, 7, 8, '0');
INSERT INTO tMinimumConfig (PointType, PointNumber, Parameter, Value) VALUES (17, 7, 9, '0');
INSERT INTO tMinimumConfig (PointType, PointNumber, Parameter, Value) VALUES (17, 7, 10, '0');
INSERT INTO tMinimumConfig (PointType, PointNumber, Parameter, Value) VALUES (17, 7, 11, '0');
INSERT INTO tMinimumConfig (PointType, PointNumber, Parameter, Value) VALUES (17, 7, 12, '0');
INSERT INTO tMinimumConfig (PointType, PointNumber, Parameter, Value) VALUES (17, 7, 13, '0');
INSERT INTO tMinimumConfig (PointType, PointNumber, Parameter, Value) VALUES (17, 7, 14, '0');
INSERT INTO tMinimumConfig (PointType, PointNumber, Parameter, Value) VALUES (17, 7, 15, '0');
INSERT INTO tMinimumConfig (PointType, PointNumber, Parameter, Value) VALUES (17, 7, 16, '0');
INSERT INTO tMinimumConfig (PointType, PointNumber, Parameter, Value) VALUES (17, 7, 17, '0');
INSERT INTO tMinimumConfig (PointType, PointNumber, Parameter, Value) VALUES (17, 7, 18, '0');
INSERT INTO tMinimumConfig (PointType, PointNumber, Parameter, Value) VALUES (17, 7, 19, '0');
INSERT INTO tMinimumConfig (PointType, PointNumber, Parameter, Value) VALUES (17, 7, 20, '0');
INSERT INTO tMinimumConfig (PointType, PointNumber, Parameter, Value) VALUES (17, 7, 21, '0');
INSERT INTO tMinimumConfig (PointType, PointNumber, Parameter, Value) VALUES (17, 8, 0, 'Soft Pt 8');
INSERT INTO tMinimumConfig (PointType, PointNumber, Parameter, Value) VALUES (17, 8, 1, '0');
INSERT INTO tMinimumConfig (PointType, PointNumber, Parameter, Value) VALUES (17, 8, 2, '0');
INSERT INTO tMinimumConfig (PointType, PointNumber, Parameter, Value) VALUES (17, 8, 3, '0');
INSERT INTO tMinimumConfig (PointType, PointNumber, Parameter, Value) VALUES (17, 8, 4, '0');
INSERT INTO tMinimumConfig (PointType, PointNumber, Parameter, Value) VALUES (17, 8, 5, '0');
INSERT INTO tMinimumConfig (PointType, PointNumber, Parameter, Value) VALUES (17, 8, 6, '0');
INSERT INTO tMinimumConfig (PointType, PointNumber, Parameter, Value) VALUES (17, 8, 7, '0');
INSERT INTO tMinimumConfig (PointType, PointNumber, Parameter, Value) VALUES (17, 8, 8, '0');
INSERT INTO tMinimumConfig (PointType, PointNumber, Parameter, Value) VALUES (17, 8, 9, '0');
INSERT INTO tMinimumConfig (PointType, PointNumber, Parameter, Value) VALUES (17, 8, 10, '0');
INSERT INTO tMinimumConfig (PointType, PointNumber, Parameter, Value) VALUES (17, 8, 11, '0');
INSERT INTO tMinimumConfig (PointType, PointNumber, Parameter, Value) VALUES (17, 8, 12, '0');
INSERT INTO tMinimumConfig (PointType, PointNumber, Parameter, Value) VALUES (17, 8, 13, '0');
INSERT INTO tMinimumConfig (PointType, PointNumber, Parameter, Value) VALUES (17, 8, 14, '0');
INSERT INTO tMinimumConfig (PointType, PointNumber, Parameter, Value) VALUES (17, 8, 15, '0');
INSERT INTO tMinimumConfig (PointType, PointNumber, Parameter, Value) VALUES (17, 8, 16, '0');
INSERT INTO tMinimumConfig (PointType, PointNumber, Parameter, Value) VALUES (17, 8, 17, '0');
INSERT INTO tMinimumConfig (PointType, PointNumber, Parameter, Value) VALUES (17, 8, 18, '0');
INSERT INTO tMinimumConfig (PointType, PointNumber, Parameter, Value) VALUES (17, 8, 19, '0');
INSERT INTO tMinimumConfig (PointType, PointNumber, Parameter, Value) VALUES (17, 8, 20, '0');
INSERT INTO tMinimumConfig (PointType, PointNumber, Parameter, Value) VALUES (17, 8, 21, '0');
INSERT INTO tMinimumConfig (PointType, PointNumber, Parameter, Value) VALUES (17, 9, 0, 'Soft Pt 9');
INSERT INTO tMinimumConfig (PointType, PointNumber, Parameter, Value) VALUES (17, 9, 1, '0');
INSERT INTO tMinimumConfig (PointType, PointNumber, Parameter, Value) VALUES (17, 9, 2, '0');
INSERT INTO tMinimumConfig (PointType, PointNumber, Parameter, Value) VALUES (17, 9, 3, '0');
INSERT INTO tMinimumConfig (PointType, PointNumber, Parameter, Value) VALUES (17, 9, 4, '0');
INSERT INTO tMinimumConfig (PointType, PointNumber, Parameter, Value) VALUES (17, 9, 5, '0');
INSERT INTO tMinimumConfig (PointType, PointNumber, Parameter, Value) VALUES (17, 9, 6, '0');
INSERT INTO tMinimumConfig (PointType, PointNumber, Parameter, Value) VALUES (17, 9, 7, '0');
INSERT INTO tMinimumConfig (PointType, PointNumber, Parameter, Value) VALUES (17, 9, 8, '0');
INSERT INTO tMinimumConfig (PointType, PointNumber, Parameter, Value) VALUES (17, 9, 9, '0');
INSERT INTO tMinimumConfig (PointType, PointNumber, Parameter, Value) VALUES (17, 9, 10, '0');
INSERT INTO tMinimumConfig (PointType, PointNumber, Parameter, Value) VALUES (17, 9, 11, '0');
INSERT INTO tMinimumConfig (PointType, PointNumber, Parameter, Value) VALUES (17, 9, 12, '0');
INSERT INTO tMinimumConfig (PointType, PointNumber, Parameter, Value) VALUES (17, 9, 13, '0');
INSERT INTO tMinimumConfig (PointType, PointNumber, Parameter, Value) VALUES (17, 9, 14, '0');
INSERT INTO tMinimumConfig (PointType, PointNumber, Parameter, Value) VALUES (17, 9, 15, '0');
INSERT INTO tMinimumConfig (PointType, PointNumber, Parameter, Value) VALUES (17, 9, 16, '0');
INSERT INTO tMinimumConfig (PointType, PointNumber, Parameter, Value) VALUES (17, 9, 17, '0');
INSERT INTO tMinimumConfig (PointType, PointNumber, Parameter, Value) VALUES (17, 9, 18, '0');
INSERT INTO tMinimumConfig (PointType, PointNumber, Parameter, Value) VALUES (17, 9, 19, '0');
INSERT INTO tMinimumConfig (PointType, PointNumber, Parameter, Value) VALUES (17, 9, 20, '0');
INSERT INTO tMinimumConfig (PointType, PointNumber, Parameter, Value) VALUES (17, 9, 21, '0');
INSERT INTO tMinimumConfig (PointType, PointNumber, Parameter, Value) VALUES (17, 10, 0, 'Soft Pt 10');
INSERT INTO tMinimumConfig (PointType, PointNumber, Parameter, Value) VALUES (17, 10, 1, '0');
INSERT INTO tMinimumConfig (PointType, PointNumber, Parameter, Value) VALUES (17, 10, 2, '0');
INSERT INTO tMinimumConfig (PointType, PointNumber, Parameter, Value) VALUES (17, 10, 3, '0');
INSERT INTO tMinimumConfig (PointType, PointNumber, Parameter, Value) VALUES (17, 10, 4, '0');
INSERT INTO tMinimumConfig (PointType, PointNumber, Parameter, Value) VALUES (17, 10, 5, '0');
INSERT INTO tMinimumConfig (PointType, PointNumber, Parameter, Value) VALUES (17, 10, 6, '0');
INSERT INTO tMinimumConfig (PointType, PointNumber, Parameter, Value) VALUES (17, 10, 7, '0');
INSERT INTO tMinimumConfig (PointType, PointNumber, Parameter, Value) VALUES (17, 10, 8, '0');
INSERT INTO tMinimumConfig (PointType, PointNumber, Parameter, Value) VALUES (17, 10, 9, '0');
INSERT INTO tMinimumConfig (PointType, PointNumber, Parameter, Value) VALUES (17, 10, 10, '0');
INSERT INTO tMinimumConfig (PointType, PointNumber, Parameter, Value) VALUES (17, 10, 11, '0');
INSERT INTO tMinimumConfig (PointType, PointNumber, Parameter, Value) VALUES (17, 10, 12, '0');
INSERT INTO tMinimumConfig (PointType, PointNumber, Parameter, Value) VALUES (17, 10, 13, '0');
INSERT INTO tMinimumConfig (PointType, PointNumber, Parameter, Value) VALUES (17, 10, 14, '0');
INSERT INTO tMinimumConfig (PointType, PointNumber, Parameter, Value) VALUES (17, 10, 15, '0');
INSERT INTO tMinimumConfig (PointType, PointNumber, Parameter, Value) VALUES (17, 10, 16, '0');
INSERT INTO tMinimumConfig (PointType, PointNumber, Parameter, Value) VALUES (17, 10, 17, '0');
INSERT INTO tMinimumConfig (PointType, PointNumber, Parameter, Value) VALUES (17, 10, 18, '0');
INSERT INTO tMinimumConfig (PointType, PointNumber, Parameter, Value) VALUES (17, 10, 19, '0');
INSERT INTO tMinimumConfig (PointType, PointNumber, Parameter, Value) VALUES (17, 10, 20, '0');
INSERT INTO tMinimumConfig (PointType, PointNumber, Parameter, Value) VALUES (17, 10, 21, '0');
INSERT INTO tMinimumConfig (PointType, PointNumber, Parameter, Value) VALUES (17, 11, 0, 'Soft Pt 11');
INSERT INTO tMinimumConfig (PointType, PointNumber, Parameter, Value) VALUES (17, 11, 1, '0');
INSERT INTO tMinimumConfig (PointType, PointNumber, Parameter, Value) VALUES (17, 11, 2, '0');
INSERT INTO tMinimumConfig (PointType, PointNumber, Parameter, Value) VALUES (17, 11, 3, '0');
INSERT INTO tMinimumConfig (PointType, PointNumber, Parameter, Value) VALUES (17, 11, 4, '0');
INSERT INTO tMinimumConfig (PointType, PointNumber, Parameter, Value) VALUES (17, 11, 5, '0');
INSERT INTO tMinimumConfig (PointType, PointNumber, Parameter, Value) VALUES (17, 11, 6, '0');
INSERT INTO tMinimumConfig (PointType, PointNumber, Parameter, Value) VALUES (17, 11, 7, '0');
INSERT INTO tMinimumConfig (PointType, PointNumber, Parameter, Value) VALUES (17, 11, 8, '0');
INSERT INTO tMinimumConfig (PointType, PointNumber, Parameter, Value) VALUES (17, 11, 9, '0');
INSERT INTO tMinimumConfig (PointType, PointNumber, Parameter, Value) VALUES (17, 11, 10, '0');
INSERT INTO tMinimumConfig (PointType, PointNumber, Parameter, Value) VALUES (17, 11, 11, '0');
INSERT INTO tMinimumConfig (PointType, PointNumber, Parameter, Value) VALUES (17, 11, 12, '0');
INSERT INTO tMinimumConfig (PointType, PointNumber, Parameter, Value) VALUES (17, 11, 13, '0');
INSERT INTO tMinimumConfig (PointType, PointNumber, Parameter, Value) VALUES (17, 11, 14, '0');
INSERT INTO tMinimumConfig (PointType, PointNumber, Parameter, Value) VALUES (17, 11, 15, '0');
INSERT INTO tMinimumConfig (PointType, PointNumber, Parameter, Value) VALUES (17, 11, 16, '0');
INSERT INTO tMinimumConfig (PointType, PointNumber, Parameter, Value) VALUES (17, 11, 17, '0');
INSERT INTO tMinimumConfig (PointType, PointNumber, Parameter, Value) VALUES (17, 11, 18, '0');
INSERT INTO tMinimumConfig (PointType, PointNumber, Parameter, Value) VALUES (17, 11, 19, '0');
INSERT INTO tMinimumConfig (PointType, PointNumber, Parameter, Value) VALUES (17, 11, 20, '0');
INSERT INTO tMinimumConfig (PointType, PointNumber, Parameter, Value) VALUES (17, 11, 21, '0');
INSERT INTO tMinimumConfig (PointType, PointNumber, Parameter, Value) VALUES (17, 12, 0, 'Soft Pt 12');
INSERT INTO tMinimumConfig (PointType, PointNumber, Parameter, Value) VALUES (17, 12, 1, '0');
INSERT INTO tMinimumConfig (PointType, PointNumber, Parameter, Value) VALUES (17, 12, 2, '0');
INSERT INTO tMinimumConfig (PointType, PointNumber, Parameter, Value) VALUES (17, 12, 3, '0');
INSERT INTO tMinimumConfig (PointType, PointNumber, Parameter, Value) VALUES (17, 12, 4, '0');
INSERT INTO tMinimumConfig (PointType, PointNumber, Parameter, Value) VALUES (17, 12, 5, '0');
INSERT INTO tMinimumConfig (PointType, PointNumber, Parameter, Value) VALUES (17, 12, 6, '0');
INSERT INTO tMinimumConfig (PointType, PointNumber, Parameter, Value) VALUES (17, 12, 7, '0');
INSERT INTO tMinimumConfig (PointType, PointNumber, Parameter, Value) VALUES (17, 12, 8, '0');
INSERT INTO tMinimumConfig (PointType, PointNumber, Parameter, Value) VALUES (17, 12, 9, '0');
INSERT INTO tMinimumConfig (PointType, PointNumber, Parameter, Value) VALUES (17, 12, 10, '0');
INSERT INTO tMinimumConfig (PointType, PointNumber, Parameter, Value) VALUES (17, 12, 11, '0');
INSERT INTO tMinimumConfig (PointType, PointNumber, Parameter, Value) VALUES (17, 12, 12, '0');
INSERT INTO tMinimumConfig (PointType, PointNumber, Parameter, Value) VALUES (17, 12, 13, '0');
INSERT INTO tMinimumConfig (PointType, PointNumber, Parameter, Value) VALUES (17, 12, 14, '0');
INSERT INTO tMinimumConfig (PointType, PointNumber, Parameter, Value) VALUES (17, 12, 15, '0');
INSERT INTO tMinimumConfig (PointType, PointNumber, Parameter, Value) VALUES (17, 12, 16, '0');
INSERT INTO tMinimumConfig (PointType, PointNumber, Parameter, Value) VALUES (17, 12, 17, '0');
INSERT INTO tMinimumConfig (PointType, PointNumber, Parameter, Value) VALUES (17, 12, 18, '0');
INSERT INTO tMinimumConfig (PointType, PointNumber, Parameter, Value) VALUES (17, 12, 19, '0');
INSERT INTO tMinimumConfig (PointType, PointNumber, Parameter, Value) VALUES (17, 12, 20, '0');
INSERT INTO tMinimumConfig (PointType, PointNumber, Parameter, Value) VALUES (17, 12, 21, '0');
INSERT INTO tMinimumConfig (PointType, PointNumber, Parameter, Value) VALUES (17, 13, 0, 'Soft Pt 13');
INSERT INTO tMinimumConfig (PointType, PointNumber, Parameter, Value) VALUES (17, 13, 1, '0');
INSERT INTO tMinimumConfig (PointType, PointNumber, Parameter, Value) VALUES (17, 13, 2, '0');
INSERT INTO tMinimumConfig (PointType, PointNumber, Parameter, Value) VALUES (17, 13, 3, '0');
INSERT INTO tMinimumConfig (PointType, PointNumber, Parameter, Value) VALUES (17, 13, 4, '0');
INSERT INTO tMinimumConfig (PointType, PointNumber, Parameter, Value) VALUES (17, 13, 5, '0');
INSERT INTO tMinimumConfig (PointType, PointNumber, Parameter, Value) VALUES (17, 13, 6, '0');
INSERT INTO tMinimumConfig (PointType, PointNumber, Parameter, Value) VALUES (17, 13, 7, '0');
INSERT INTO tMinimumConfig (PointType, PointNumber, Parameter, Value) VALUES (17, 13, 8, '0');
INSERT INTO tMinimumConfig (PointType, PointNumber, Parameter, Value) VALUES (17, 13, 9, '0');
INSERT INTO tMinimumConfig (PointType, PointNumber, Parameter, Value) VALUES (17, 13, 10, '0');
INSERT INTO tMinimumConfig (PointType, PointNumber, Parameter, Value) VALUES (17, 13, 11, '0');
INSERT INTO tMinimumConfig (PointType, PointNumber, Parameter, Value) VALUES (17, 13, 12, '0');
INSERT INTO tMinimumConfig (PointType, PointNumber, Parameter, Value) VALUES (17, 13, 13, '0');
INSERT INTO tMinimumConfig (PointType, PointNumber, Parameter, Value) VALUES (17, 13, 14, '0');
INSERT INTO tMinimumConfig (PointType, PointNumber, Parameter, Value) VALUES (17, 13, 15, '0');
INSERT INTO tMinimumConfig (PointType, PointNumber, Parameter, Value) VALUES (17, 13, 16, '0');
INSERT INTO tMinimumConfig (PointType, PointNumber, Parameter, Value) VALUES (17, 13, 17, '0');
INSERT INTO tMinimumConfig (PointType, PointNumber, Parameter, Value) VALUES (17, 13, 18, '0');
INSERT INTO tMinimumConfig (PointType, PointNumber, Parameter, Value) VALUES (17, 13, 19, '0');
INSERT INTO tMinimumConfig (PointType, PointNumber, Parameter, Value) VALUES (17, 13, 20, '0');
INSERT INTO tMinimumConfig (PointType, PointNumber, Parameter, Value) VALUES (17, 13, 21, '0');
INSERT INTO tMinimumConfig (PointType, PointNumber, Parameter, Value) VALUES (17, 14, 0, 'Soft Pt 14');
INSERT INTO tMinimumConfig (PointType, PointNumber, Parameter, Value) VALUES (17, 14, 1, '0');
INSERT INTO tMinimumConfig (PointType, PointNumber, Parameter, Value) VALUES (17, 14, 2, '0');
INSERT INTO tMinimumConfig (PointType, PointNumber, Parameter, Value) VALUES (17, 14, 3, '0');
INSERT INTO tMinimumConfig (PointType, PointNumber, Parameter, Value) VALUES (17, 14, 4, '0');
INSERT INTO tMinimumConfig (PointType, PointNumber, Parameter, Value) VALUES (17, 14, 5, '0');
INSERT INTO tMinimumConfig (PointType, PointNumber, Parameter, Value) VALUES (17, 14, 6, '0');
INSERT INTO tMinimumConfig (PointType, PointNumber, Parameter, Value) VALUES (17, 14, 7, '0');
INSERT INTO tMinimumConfig (PointType, PointNumber, Parameter, Value) VALUES (17, 14, 8, '0');
INSERT INTO tMinimumConfig (PointType, PointNumber, Parameter, Value) VALUES (17, 14, 9, '0');
INSERT INTO tMinimumConfig (PointType, PointNumber, Parameter, Value) VALUES (17, 14, 10, '0');
INSERT INTO tMinimumConfig (PointType, PointNumber, Parameter, Value) VALUES (17, 14, 11, '0');
INSERT INTO tMinimumConfig (PointType, PointNumber, Parameter, Value) VALUES (17, 14, 12, '0');
INSERT INTO tMinimumConfig (PointType, PointNumber, Parameter, Value) VALUES (17, 14, 13, '0');
INSERT INTO tMinimumConfig (PointType, PointNumber, Parameter, Value) VALUES (17, 14, 14, '0');
INSERT INTO tMinimumConfig (PointType, PointNumber, Parameter, Value) VALUES (17, 14, 15, '0');
INSERT INTO tMinimumConfig (PointType, PointNumber, Parameter, Value) VALUES (17, 14, 16, '0');
INSERT INTO tMinimumConfig (PointType, PointNumber, Parameter, Value) VALUES (17, 14, 17, '0');
INSERT INTO tMinimumConfig (PointType, PointNumber, Parameter, Value) VALUES (17, 14, 18, '0');
INSERT INTO tMinimumConfig (PointType, PointNumber, Parameter, Value) VALUES (17, 14, 19, '0');
INSERT INTO tMinimumConfig (PointType, PointNumber, Parameter, Value) VALUES (17, 14, 20, '0');
INSERT INTO tMinimumConfig (PointType, PointNumber, Parameter, Value) VALUES (17, 14, 21, '0');
INSERT INTO tMinimumConfig (PointType, PointNumber, Parameter, Value) VALUES (17, 15, 0, 'Soft Pt 15');
INSERT INTO tMinimumConfig (PointType, PointNumber, Parameter, Value) VALUES (17, 15, 1, '0');
INSERT INTO tMinimumConfig (PointType, PointNumber, Parameter, Value) VALUES (17, 15, 2, '0');
INSERT INTO tMinimumConfig (PointType, PointNumber, Parameter, Value) VALUES (17, 15, 3, '0');
INSERT INTO tMinimumConfig (PointType, PointNumber, Parameter, Value) VALUES (17, 15, 4, '0');
INSERT INTO tMinimumConfig (PointType, PointNumber, Parameter, Value) VALUES (17, 15, 5, '0');
INSERT INTO tMinimumConfig (PointType, PointNumber, Parameter, Value) VALUES (17, 15, 6, '0');
INSERT INTO tMinimumConfig (PointType, PointNumber, Parameter, Value) VALUES (17, 15, 7, '0');
INSERT INTO tMinimumConfig (PointType, PointNumber, Parameter, Value) VALUES (17, 15, 8, '0');
INSERT INTO tMinimumConfig (PointType, PointNumber, Parameter, Value) VALUES (17, 15, 9, '0');
INSERT INTO tMinimumConfig (PointType, PointNumber, Parameter, Value) VALUES (17, 15, 10, '0');
INSERT INTO tMinimumConfig (PointType, PointNumber, Parameter, Value) VALUES (17, 15, 11, '0');
INSERT INTO tMinimumConfig (PointType, PointNumber, Parameter, Value) VALUES (17, 15, 12, '0');
INSERT INTO tMinimumConfig (PointType, PointNumber, Parameter, Value) VALUES (17, 15, 13, '0');
INSERT INTO tMinimumConfig (PointType, PointNumber, Parameter, Value) VALUES (17, 15, 14, '0');
INSERT INTO tMinimumConfig (PointType, PointNumber, Parameter, Value) VALUES (17, 15, 15, '0');
INSERT INTO tMinimumConfig (PointType, PointNumber, Parameter, Value) VALUES (17, 15, 16, '0');
INSERT INTO tMinimumConfig (PointType, PointNumber, Parameter, Value) VALUES (17, 15, 17, '0');
INSERT INTO tMinimumConfig (PointType, PointNumber, Parameter, Value) VALUES (17, 15, 18, '0');
INSERT INTO tMinimumConfig (PointType, PointNumber, Parameter, Value) VALUES (17, 15, 19, '0');
INSERT INTO tMinimumConfig (PointType, PointNumber, Parameter, Value) VALUES (17, 15, 20, '0');
INSERT INTO tMinimumConfig (PointType, PointNumber, Parameter, Value) VALUES (17, 15, 21, '0');
INSERT INTO tMinimumConfig (PointType, PointNumber, Parameter, Value) VALUES (17, 16, 0, 'Soft Pt 16');
INSERT INTO tMinimumConfig (PointType, PointNumber, Parameter, Value) VALUES (17, 16, 1, '0');
INSERT INTO tMinimumConfig (PointType, PointNumber, Parameter, Value) VALUES (17, 16, 2, '0');
INSERT INTO tMinimumConfig (PointType, PointNumber, Parameter, Value) VALUES (17, 16, 3, '0');
INSERT INTO tMinimumConfig (PointType, PointNumber, Parameter, Value) VALUES (17, 16, 4, '0');
INSERT INTO tMinimumConfig (PointType, PointNumber, Parameter, Value) VALUES (17, 16, 5, '0');
INSERT INTO tMinimumConfig (PointType, PointNumber, Parameter, Value) VALUES (17, 16, 6, '0');
INSERT INTO tMinimumConfig (PointType, PointNumber, Parameter, Value) VALUES (17, 16, 7, '0');
INSERT INTO tMinimumConfig (PointType, PointNumber, Parameter, Value) VALUES (17, 16, 8, '0');
INSERT INTO tMinimumConfig (PointType, PointNumber, Parameter, Value) VALUES (17, 16, 9, '0');
INSERT INTO tMinimumConfig (PointType, PointNumber, Parameter, Value) VALUES (17, 16, 10, '0');
INSERT INTO tMinimumConfig (PointType, PointNumber, Parameter, Value) VALUES (17, 16, 11, '0');
INSERT INTO tMinimumConfig (PointType, PointNumber, Parameter, Value) VALUES (17, 16, 12, '0');
INSERT INTO tMinimumConfig (PointType, PointNumber, Parameter, Value) VALUES (17, 16, 13, '0');
INSERT INTO tMinimumConfig (PointType, PointNumber, Parameter, Value) VALUES (17, 16, 14, '0');
INSERT INTO tMinimumConfig (PointType, PointNumber, Parameter, Value) VALUES (17, 16, 15, '0');
INSERT INTO tMinimumConfig (PointType, PointNumber, Parameter, Value) VALUES (17, 16, 16, '0');
INSERT INTO tMinimumConfig (PointType, PointNumber, Parameter, Value) VALUES (17, 16, 17, '0');
INSERT INTO tMinimumConfig (PointType, PointNumber, Parameter, Value) VALUES (17, 16, 18, '0');
INSERT INTO tMinimumConfig (PointType, PointNumber, Parameter, Value) VALUES (17, 16, 19, '0');
INSERT INTO tMinimumConfig (PointType, PointNumber, Parameter, Value) VALUES (17, 16, 20, '0');
INSERT INTO tMinimumConfig (PointType, PointNumber, Parameter, Value) VALUES (17, 16, 21, '0');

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
