// kivsim: runs the device simulator as a program.
int main() { return 0; }
