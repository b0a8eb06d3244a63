-- display.mdb: the catalogues of the display editor. Its tables come with the
-- user displays; until then the file holds nothing but its format version.
PRAGMA user_version = 1;
