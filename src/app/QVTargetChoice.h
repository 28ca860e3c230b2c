#pragma once
// The Trash target of this run, chosen once where the program starts: the Dock's
// folder unless the entry point names another.

#include "trash/QVTrashTarget.h"

#include <functional>
#include <memory>

using QVTrashTargetFactory = std::function<std::unique_ptr<QVTrashTarget>()>;

void QVChooseTrashTarget(QVTrashTargetFactory factory);
// A new target of the chosen kind; the Dock's when none was chosen.
std::unique_ptr<QVTrashTarget> QVMakeChosenTrashTarget();
