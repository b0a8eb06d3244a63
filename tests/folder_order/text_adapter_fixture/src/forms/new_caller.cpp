// A caller the list lacks: refused.
qint16 writeNew(ConfigSource& config, std::vector<TLP_Row>& rows) { return config.SetParameterValues(rows); }
