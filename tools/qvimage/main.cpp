/*
 * Passes the argument words and standard streams to QVImageRun, whose result becomes the exit
 * status.
 */
#include "QVImageWords.h"

#include <iostream>
#include <string>
#include <vector>

int main(int argc, char** argv)
{
    // Skips argv[0]; an argc of 0 yields an empty list.
    const std::vector<std::string> words(argv + (argc > 0 ? 1 : 0), argv + argc);
    return QVImageRun(words, std::cin, std::cout, std::cerr);
}
