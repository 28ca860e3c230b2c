#pragma once
// qvimage run as a child process, as a shell would run it, for the process tests.

#include "platform/foundation/TemporaryFolder.h"

#include <string>
#include <vector>

struct QVImageOutcome {
    int status = -1;  // the exit status; -1 when it did not exit by itself
    std::string out, err;
};

// Runs qvimage with `arguments` and `input` as its standard input. All three streams
// go through files in `scratch`, so that no pipe can fill up and stall the child; it
// runs in `workingFolder`, or where the test runs when that is empty.
QVImageOutcome runQVImage(const std::string& scratch, const std::vector<std::string>& arguments,
                          const std::string& input = {}, const std::string& workingFolder = {});

// The same, with `folder` as both its scratch and its working folder.
inline QVImageOutcome runQVImage(const TemporaryFolder& folder, const std::vector<std::string>& arguments,
                                 const std::string& input = {})
{
    return runQVImage(folder.path(), arguments, input, folder.path());
}
