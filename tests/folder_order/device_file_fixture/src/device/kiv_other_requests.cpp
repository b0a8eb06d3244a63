// A request module of the device object is no sender of file requests either: line 3.
void request(frame::Buffer& tx) {
  tx[frame::kPosOpcode] = opcode::kFiles;
}
