// Placeholder until the real platform lands.
int main() { return 0; }
