// The device object builds its own frames.
void request(DeviceRequests& device, frame::Buffer& tx, frame::Buffer& rx, int& rxLen) {
  constexpr std::uint8_t kOpReadPoint = 167;
  tx[frame::kPosOpcode] = kOpReadPoint;
  device.SendMessage(tx, 10, rx, rxLen);
}
