// A caller the fixture's list names: accepted.
qint16 readListed(ConfigSource& config, TLP_List& rows) { return config.GetParameterValues(rows); }
