// The frame constants the fixture knows.
constexpr std::uint8_t kLoginOpcode = 17;
