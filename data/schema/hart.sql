-- hart.mdb: the WirelessHART catalogues. Its tables come with the
-- WirelessHART module; until then the file holds nothing but its format version.
PRAGMA user_version = 1;
