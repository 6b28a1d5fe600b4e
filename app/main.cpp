/*
 * Hands the command line to runEditor and returns its exit status.
 */
#include "app/main_window.h"

int main(int argc, char** argv)
{
    return runEditor(argc, argv);
}
