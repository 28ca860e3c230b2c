/*
 * Hands out one shared bundle object that stores nothing and asks the platform functions for each
 * path anew.
 */
#include "platform/ui/NSBundle.h"

#include "platform/appkit/NSApplicationResources.h"
#include "platform/foundation/NSProcess.h"

NSBundle& NSBundle::mainBundle()
{
    static NSBundle bundle;
    return bundle;
}

std::string NSBundle::executablePath() const
{
    return NSExecutablePath();
}

std::string NSBundle::resourcePath() const
{
    return NSApplicationResourcePath();
}
