// The one sender of the device file requests builds them.
void DeviceGetSpaceInfo(frame::Buffer& tx) {
  tx[frame::kPosOpcode] = opcode::kFiles;
}
