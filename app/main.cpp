/*
 * Hands the command line to RunTomeshel and returns its result as the exit code.
 */
#include "ui/tomeshel_app.h"

int main(int argc, char** argv) { return RunTomeshel(argc, argv); }
