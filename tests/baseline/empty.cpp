// The yardstick of the heap and start-up measurements: a program that does
// nothing, built with the programs' own flags.
int main() { return 0; }
