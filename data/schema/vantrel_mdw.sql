-- vantrel.mdw: stands where the workgroup file of the program's databases
-- lies. The databases are SQLite files opened by their path, without
-- workgroup accounts; they are kept readable and writable by their owner
-- alone instead. The file holds nothing but its format version.
PRAGMA user_version = 1;
