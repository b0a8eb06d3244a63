-- A flagship EFM file as a collection leaves it, over the program's EFM
-- template (db960.mdb): one orifice run on station 1, whose history segment
-- 3 logs the run's flow time, inputs, volume and energy for the ten hours up
-- to the last midnight. .ci/check-package converts it through each plug-in.
BEGIN;
INSERT INTO tKivHeader (KivType, KivAddress, KivGroup, StationName) VALUES (6, 7, 2, 'Check Site');
INSERT INTO tFileInformation (FirmwareVersionAtCreate, FileType) VALUES ('W68001X    Ver3.30', 'efm');
INSERT INTO tConfigHeader (KivHeaderID, Operator, TimeUploaded) VALUES (1, 'LOI', datetime('now', 'start of day'));
INSERT INTO tConfig (ConfigHeaderID, Config, Position) VALUES (1, zeroblob(64), zeroblob(160));
INSERT INTO tConfigData (ConfigHeaderID, PointType, PointNumber, Parameter, Value) VALUES
  (1, 15, 1, 0, '7'), (1, 15, 1, 1, '2'),
  (1, 112, 1, 0, 'Station 1'), (1, 112, 1, 12, '3'), (1, 112, 1, 21, '0'), (1, 112, 1, 24, '1'),
  (1, 113, 1, 0, 'Orifice A'), (1, 113, 1, 11, '0'), (1, 113, 1, 12, '4.026'), (1, 113, 1, 21, '0'),
  (1, 113, 1, 24, '103,2,0'), (1, 113, 1, 25, '103,0,0'), (1, 113, 1, 27, '103,1,0'), (1, 113, 1, 29, '106,0,0');
INSERT INTO tHistorySegmentParameters (HistorySegmentID, SegmentNumber, NumConfiguredPoints, PeriodicEntries, DailyEntries)
  VALUES (1, 3, 5, 840, 35);
INSERT INTO tHistoryDataHeader (HistoryDataHeaderID, HistoryHeaderID, HistorySegmentID, HistoryTypeID) VALUES (1, 1, 1, 1), (2, 1, 1, 2);
INSERT INTO tHistoryPointParameters (HistoryPointID, HistorySegmentID, PointNumber, TLP, ArchiveType, AvgRateType) VALUES
  (1, 1, 0, '114, 0, 28', 134, 0), (2, 1, 1, '113, 0, 26', 128, 3), (3, 1, 2, '113, 0, 28', 128, 3),
  (4, 1, 3, '114, 0, 23', 134, 0), (5, 1, 4, '114, 0, 33', 134, 0);
WITH RECURSIVE hours(n) AS (SELECT 1 UNION ALL SELECT n + 1 FROM hours WHERE n < 10)
INSERT INTO tTimeStamps (TimeStampID, TimeStamp)
  SELECT n, datetime('now', 'start of day', '-1 day', printf('+%d hours', 13 + n)) FROM hours;
INSERT INTO tHistoryData (HistoryDataHeaderID, HistoryPointID, TimeStampID, Value)
  SELECT 1, p.HistoryPointID, t.TimeStampID, 60.0 * p.HistoryPointID + t.TimeStampID FROM tHistoryPointParameters AS p, tTimeStamps AS t;
COMMIT;
