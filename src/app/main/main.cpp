/*
 * Runs the app in a window; its result is the exit code.
 */
#include "app/main/quorvel.h"

int main(int argc, char** argv) { return runtime::RunInWindow(QuorvelApp(), argc, argv); }
