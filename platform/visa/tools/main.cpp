/*
 * Passes the command-line arguments to RunTvvisa and exits with its code.
 */
#include <iostream>

#include "TvvisaCommand.h"

int main(int argc, char** argv) {
    return visa::RunTvvisa(std::vector<std::string>(argv + 1, argv + argc), std::cout, std::cerr);
}
