// Reads fields; names the text form only in a comment: GetParameterValues(list).
qint16 readFields(ConfigSource& config, ParameterList& list) { return config.ReadValues(list); }
