// Names the main window as the application's main interface before main runs, as the
// bundle's description would; main itself only starts the loop.
#include "app/QVMainWindow.h"


namespace {

[[maybe_unused]] const bool registered = [] {
    NSApplicationSetMainInterface(QVLoadMainWindow);
    return true;
}();

}  // namespace
