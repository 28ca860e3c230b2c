/*
 * Runs the program at QVIMAGE_PATH to its end with its standard streams bound to files in the
 * scratch folder, then collects its exit status and what it wrote.
 */
#include "QVImageRun.h"

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

QVImageOutcome runQVImage(const std::string& scratch, const std::vector<std::string>& arguments,
                          const std::string& input, const std::string& workingFolder)
{
    const std::string inPath = scratch + "/.stdin", outPath = scratch + "/.stdout", errPath = scratch + "/.stderr";
    writeText(inPath, input);
    const pid_t child = ::fork();
    if (child == 0) {
        const int in = ::open(inPath.c_str(), O_RDONLY);
        const int out = ::open(outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        const int err = ::open(errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        // The streams are opened before the folder changes, so a relative scratch path still means
        // the parent's. A failure in any of these steps ends the child with 127.
        if (in < 0 || out < 0 || err < 0 || ::dup2(in, 0) < 0 || ::dup2(out, 1) < 0 || ::dup2(err, 2) < 0 ||
            (!workingFolder.empty() && ::chdir(workingFolder.c_str()) != 0))
            ::_exit(127);
        std::vector<char*> argv{const_cast<char*>(QVIMAGE_PATH)};
        for (const std::string& word : arguments) argv.push_back(const_cast<char*>(word.c_str()));
        argv.push_back(nullptr);
        ::execv(QVIMAGE_PATH, argv.data());
        ::_exit(127);
    }
    QVImageOutcome outcome;
    int status = 0;
    if (child > 0 && ::waitpid(child, &status, 0) == child && WIFEXITED(status)) outcome.status = WEXITSTATUS(status);
    outcome.out = readText(outPath);
    outcome.err = readText(errPath);
    // Removed before returning, so that tests can compare the folder's exact listing.
    for (const std::string& path : {inPath, outPath, errPath}) ::unlink(path.c_str());
    return outcome;
}
