-- kiv_user.mdb: the user database. The device directory (groups and saved
-- device connections), the program user accounts that the login copies into
-- its look-up tables, and the user groups. Shipped already in the shape the
-- start-up upkeep brings older user databases to (LongerPhoneNumber, Timeout
-- default 3, tUsrGrp with its 15 groups, tPassword.UsrGrp), so a fresh
-- install needs no upkeep.

-- Device directory groups; the root group is the row named "Device Root".
CREATE TABLE tGroupDef (
  GroupID INTEGER PRIMARY KEY,
  GroupName TEXT NOT NULL CHECK (length(GroupName) <= 50),
  ParentGroupID INTEGER NOT NULL DEFAULT 0,
  Sequence INTEGER NOT NULL DEFAULT 1
) STRICT;

-- Saved device connections. Comm_Port: a PC serial port number (1 and up),
-- 0 a modem, a negative value TCP/IP. A new entry gets the defaults below: a
-- serial entry on port 1 at 19200 baud, 8 data bits, no parity, 1 stop bit,
-- device address and group 240, the PC's address 3 and group 1, 3 retries
-- and a time-out of 3 seconds, in the root group.
CREATE TABLE tCommDef (
  KivID INTEGER PRIMARY KEY,
  Tag TEXT CHECK (length(Tag) <= 50),
  Kiv_Addr INTEGER NOT NULL DEFAULT 240 CHECK (Kiv_Addr BETWEEN 0 AND 255),
  Kiv_Group INTEGER NOT NULL DEFAULT 240 CHECK (Kiv_Group BETWEEN 0 AND 255),
  App_Addr INTEGER NOT NULL DEFAULT 3 CHECK (App_Addr BETWEEN 0 AND 255),
  App_Group INTEGER NOT NULL DEFAULT 1 CHECK (App_Group BETWEEN 0 AND 255),
  Comm_Port INTEGER NOT NULL DEFAULT 1,
  Baud_Rate INTEGER NOT NULL DEFAULT 19200,
  Parity TEXT NOT NULL DEFAULT 'N',
  Data_Bits INTEGER NOT NULL DEFAULT 8,
  Stop_Bits REAL NOT NULL DEFAULT 1,
  Phone_Number TEXT,
  LongerPhoneNumber TEXT CHECK (length(LongerPhoneNumber) <= 50),
  Use_Override_Init_String INTEGER NOT NULL DEFAULT 0,
  Init_String TEXT CHECK (length(Init_String) <= 50),
  Modem_Name TEXT,
  Num_Retries INTEGER NOT NULL DEFAULT 3,
  Tx_Delay REAL NOT NULL DEFAULT 0,
  Timeout REAL NOT NULL DEFAULT 3,
  Key_Off_Delay REAL NOT NULL DEFAULT 0,
  IP_Address TEXT CHECK (length(IP_Address) <= 20),
  IP_PortNumber INTEGER,
  GroupID INTEGER NOT NULL DEFAULT 1,
  Sequence INTEGER NOT NULL DEFAULT 1
) STRICT;
CREATE INDEX tCommDef_GroupID ON tCommDef (GroupID, Sequence);

-- Program user accounts, two tables joined on tPassword.ID = tSecurity.PasswordID.
-- The login copies them, every column by position, into the look-up tables
-- of Kiv_Types.mdb, whose tables must have these columns in this order.
-- tSecurity: the user ID of each account.
CREATE TABLE tSecurity (
  User_Name TEXT NOT NULL UNIQUE COLLATE NOCASE CHECK (length(User_Name) <= 30),
  PasswordID INTEGER NOT NULL REFERENCES tPassword (ID)
) STRICT;

-- tPassword: Password is a password of at most 4 characters as typed, or the
-- 64 lower-case hexadecimal characters of the SHA-256 digest of a longer one.
CREATE TABLE tPassword (
  ID INTEGER PRIMARY KEY,
  Password TEXT CHECK (length(Password) <= 64),
  Access_Level INTEGER NOT NULL DEFAULT 0,
  UsrGrp INTEGER NOT NULL DEFAULT 0,
  Last_Logon TEXT
) STRICT;

-- User groups 1 to 15.
CREATE TABLE tUsrGrp (
  GrpId INTEGER PRIMARY KEY,
  GrpName TEXT CHECK (length(GrpName) <= 16)
) STRICT;

INSERT INTO tUsrGrp (GrpId, GrpName) VALUES
  (1, 'Group 1'), (2, 'Group 2'), (3, 'Group 3'), (4, 'Group 4'), (5, 'Group 5'),
  (6, 'Group 6'), (7, 'Group 7'), (8, 'Group 8'), (9, 'Group 9'), (10, 'Group 10'),
  (11, 'Group 11'), (12, 'Group 12'), (13, 'Group 13'), (14, 'Group 14'), (15, 'Group 15');

-- The root of the device directory.
INSERT INTO tGroupDef (GroupID, GroupName, ParentGroupID, Sequence) VALUES (1, 'Device Root', 0, 1);

-- The reserved direct-connect row: its time-out and retries are those of a
-- direct connect. It is never shown as an entry.
INSERT INTO tCommDef (KivID, Tag, GroupID, Sequence) VALUES (1, 'Direct Connect', 1, 0);

-- No account is shipped: at its first start the program adds the first-run
-- account from the default operator's settings (user ID and password), with
-- the password kept in the form the login compares.
