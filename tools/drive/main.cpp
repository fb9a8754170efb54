/*
 * Hands the app to RunScripted, whose answer becomes the exit status.
 */
#include "app/main/quorvel.h"
#include "tools/drive/program.h"

int main(int argc, char** argv) { return drive::RunScripted(QuorvelApp(), argc, argv); }
