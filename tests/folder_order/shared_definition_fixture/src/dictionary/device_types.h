// The family tests the fixture knows.
constexpr qint16 kKiv960 = 6;
constexpr qint16 kKiv960L = 15;
constexpr bool isFlagship(qint16 kivType) { return kivType == 6 || kivType == 11 || kivType == 15; }
constexpr bool isMarlix452(qint16 kivType) { return kivType == 2; }
constexpr bool isKiv960(qint16 kivType) { return kivType == kKiv960; }
constexpr bool isKiv960L(qint16 kivType) { return kivType == kKiv960L; }
// True for 6 and 15 but not for 11, which isFlagship also takes.
constexpr bool isKiv960Line(qint16 kivType) { return isKiv960(kivType) || isKiv960L(kivType); }
constexpr std::initializer_list<qint16> kOlderTypes{2, 3, 4};
// A shorter list beside kOlderTypes: 2 and 3 are in both, 4 is not.
constexpr std::initializer_list<qint16> kTwoTypes{2, 3};
