#include "app/QVDockPresence.h"

#include "app/QVAlertTexts.h"
#include "app/QVTranslations.h"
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
    QVInstallTranslations();
    using QVAlertTexts::text;
    (void)std::fprintf(stderr, "trash-editor: %s\n", text(QVAlertTexts::kNoDockMessage).c_str());
    NSRunAlertPanel(text(QVAlertTexts::kNoDockTitle), text(QVAlertTexts::kNoDockMessage), text(QVAlertTexts::kOK));
    return 1;
}
