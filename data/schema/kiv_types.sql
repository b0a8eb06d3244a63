-- Kiv_Types.mdb: the login look-up tables. The login reads the program user
-- accounts from here and the user administration edits them. A fresh file
-- holds only the placeholder row "NewTable": at the first login the accounts
-- of kiv_user.mdb (tSecurity and tPassword) are copied in, every column by
-- position, so these tables have the columns of those, in the same order.

-- The user ID of each account and the row of its password.
CREATE TABLE tTypeLookup (
  User_Name TEXT NOT NULL COLLATE NOCASE CHECK (length(User_Name) <= 30),
  PasswordID INTEGER NOT NULL
) STRICT;

-- One account per user ID, letter case ignored as the login ignores it: two
-- rows of one name would let either password log in under it.
CREATE UNIQUE INDEX tTypeLookup_User_Name ON tTypeLookup (User_Name COLLATE NOCASE);

-- Password: a password of at most 4 characters as typed, or the 64 lower-case
-- hexadecimal characters of the SHA-256 digest of one of 8 to 32 characters.
CREATE TABLE tTypeLookup2 (
  ID INTEGER PRIMARY KEY,
  Password TEXT CHECK (length(Password) <= 64),
  Access_Level INTEGER NOT NULL DEFAULT 0,
  UsrGrp INTEGER NOT NULL DEFAULT 0,
  Last_Logon TEXT
) STRICT;

INSERT INTO tTypeLookup (User_Name, PasswordID) VALUES ('NewTable', 0);
