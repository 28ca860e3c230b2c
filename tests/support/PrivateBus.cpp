/*
 * Writes a bus configuration, starts a daemon on it and keeps the address that the daemon reports.
 */
#include "support/PrivateBus.h"

#include <fstream>

std::string writeBusConfiguration(const std::string& path, const std::string& listenFolder)
{
    // The temporary stream closes at the end of this statement, so the file is complete before a
    // daemon reads it.
    std::ofstream(path) << "<!DOCTYPE busconfig PUBLIC \"-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN\"\n"
                           " \"http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd\">\n"
                           "<busconfig><type>session</type><listen>unix:dir="
                        << listenFolder
                        << "</listen><auth>EXTERNAL</auth><policy context=\"default\">"
                           "<allow send_destination=\"*\" eavesdrop=\"true\"/><allow eavesdrop=\"true\"/>"
                           "<allow own=\"*\"/></policy></busconfig>\n";
    return path;
}

std::vector<std::string> busCommand(const std::string& configurationPath)
{
    // --nofork keeps the daemon in the process that was spawned, whose pid ChildProcess holds.
    return {"dbus-daemon", "--config-file=" + configurationPath, "--nofork", "--print-address=3"};
}

// daemon_ must stay declared before address_, whose initializer assigns to it.
PrivateBus::PrivateBus(const std::string& folder)
    : address_(startAndReadLine(daemon_, busCommand(writeBusConfiguration(folder + "/bus.conf", folder)),
                                environmentWith({}), folder + "/bus.log"))
{
}
