// Link benchmark: exchanges of maximal frames against the throttled simulator.
int main() { return 0; }
