-- vantrel_shipped.mdb: the version of each database the program ships and
-- may replace, one row per file, written by the build when it makes the
-- databases. An installation that cannot be written works on per-user
-- copies; a start-up whose installed row is newer than the copy's replaces
-- the copy. The user's own databases (the user database with its directory,
-- the login look-up tables, the security levels, the user programs) have no
-- row and are never replaced. Versions are "yyyy-mm-dd hh:nn:ss" (UTC), so
-- comparing them as texts orders them in time.
CREATE TABLE tShippedVersion (
  FileName TEXT PRIMARY KEY NOT NULL,
  Version TEXT NOT NULL
) STRICT;
