// The runner's entry point.
#include "lunex/runner.h"

int main(int argc, char** argv) { return lunex::lunex_main(argc, argv); }
