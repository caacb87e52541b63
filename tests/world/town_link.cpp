// The network tests' town-server helpers, shared by the loader tests.
#include "network/town.cpp"
