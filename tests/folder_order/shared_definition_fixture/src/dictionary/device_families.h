// The family tests the fixture knows.
constexpr bool isFlagship(qint16 kivType) { return kivType == 6 || kivType == 11 || kivType == 15; }
constexpr bool isMarlix452(qint16 kivType) { return kivType == 2; }
