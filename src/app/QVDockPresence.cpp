#include "app/QVDockPresence.h"

#include "app/QVAlertTexts.h"
#include "platform/ui/NSAlertPanel.h"
#include "trash/QVDockTarget.h"

#include <cstdio>
#include <sys/stat.h>

bool QVDockIsPresent()
{
    struct stat folder {};
    return ::stat(QVDockTarget::dockResourcesPath().c_str(), &folder) == 0 && S_ISDIR(folder.st_mode);
}

int QVReportNoDock()
{
    (void)std::fprintf(stderr, "trash-editor: %s\n", QVAlertTexts::kNoDockMessage);
    NSRunAlertPanel(QVAlertTexts::kNoDockTitle, QVAlertTexts::kNoDockMessage, QVAlertTexts::kOK);
    return 1;
}
