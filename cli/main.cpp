/*
 * Program entry point: passes the command line to runCli and returns its exit status.
 */
#include "cli/cli.h"

int main(int argc, char** argv)
{
    return runCli(argc, argv);
}
