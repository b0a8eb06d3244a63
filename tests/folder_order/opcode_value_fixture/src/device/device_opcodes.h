// The opcodes the fixture knows.
inline constexpr std::uint8_t kLogin = frame::kLoginOpcode;
inline constexpr std::uint8_t kReadPoint = 167;
inline constexpr std::uint8_t kModuleMessage = 190;
inline constexpr std::uint8_t kHistoryPoint = 165;
