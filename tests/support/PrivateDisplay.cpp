#include "support/PrivateDisplay.h"

std::string startXvfb(ChildProcess& server, const std::string& screen, const std::vector<std::string>& environment,
                      const std::string& logPath, const std::vector<std::string>& runAs)
{
    // The server writes its display number into descriptor 3 once it accepts clients.
    // Without -noreset it resets whenever its last client leaves, and a client that
    // connects during the reset (a daemon starting while a test polls the server) is
    // refused: "Unable to open display".
    std::vector<std::string> arguments = runAs;
    arguments.insert(arguments.end(),
                     {"Xvfb", "-displayfd", "3", "-noreset", "-screen", "0", screen, "-nolisten", "tcp"});
    const std::string number = startAndReadLine(server, arguments, environment, logPath);
    return number.empty() ? std::string() : ":" + number;
}

PrivateDisplay::PrivateDisplay(const std::string& folder, const std::string& screen)
    : display_(startXvfb(server_, screen, environmentWith({}), folder + "/xvfb.log"))
{
}
