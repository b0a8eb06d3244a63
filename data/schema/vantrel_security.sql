-- vantrel_security.mdb: the access level of each menu item and screen
-- function. Start-up merges the menu tables of kiv.mdb into it: names,
-- structure and screen functions follow kiv.mdb, while the read and write
-- levels an administrator sets here are kept from run to run.

-- Top-level menu entries.
CREATE TABLE tMenuTop (
  id INTEGER PRIMARY KEY,
  ParentName TEXT
) STRICT;

-- Menu items: the screen function each opens, its toolbar button (1 and up,
-- none when Null or 0), and the levels a user needs to read and to write it.
CREATE TABLE tMenu (
  id INTEGER PRIMARY KEY,
  ParentID INTEGER,
  Name TEXT,
  "Index" INTEGER,
  ScreenFunction INTEGER,
  Description TEXT,
  ToolbarButton INTEGER,
  ReadLevel INTEGER,
  WriteLevel INTEGER
) STRICT;
