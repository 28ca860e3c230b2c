// A style plugin that a caller could point the editor at: loading it leaves a marker
// file, so a test sees whether any of its code ran.
#include <QStylePlugin>

#include <cstdlib>
#include <fstream>

namespace {

void leaveMarker(const char* how)
{
    if (const char* path = std::getenv("QV_PLUGIN_MARKER")) std::ofstream(path, std::ios::app) << how << "\n";
}

[[maybe_unused]] const bool loaded = [] {
    leaveMarker("loaded");
    return true;
}();

}  // namespace

class MarkerStylePlugin : public QStylePlugin {
    Q_OBJECT
    Q_PLUGIN_METADATA(IID QStyleFactoryInterface_iid FILE "marker.json")

public:
    QStyle* create(const QString&) override
    {
        leaveMarker("created");
        return nullptr;
    }
};

#include "MarkerStylePlugin.moc"
