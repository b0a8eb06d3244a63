// Checks a feature runs on each device view that a connect has opened, its
// tree built (an FST left halted on that device, say), in the order added.
#pragma once

#include <functional>
#include <memory>

class clsView;
class WindowRegistry;

using ConnectCheck = std::function<void(const std::shared_ptr<clsView>&)>;

// Adds the check to the connects of the registry's main window; nothing while
// the registry is no main window's.
void addConnectCheck(WindowRegistry& registry, ConnectCheck check);
