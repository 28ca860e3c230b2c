#include "app/QVTargetChoice.h"

#include "trash/QVDockTarget.h"

namespace {

QVTrashTargetFactory& chosen()
{
    static QVTrashTargetFactory factory;
    return factory;
}

}  // namespace

void QVChooseTrashTarget(QVTrashTargetFactory factory)
{
    chosen() = std::move(factory);
}

std::unique_ptr<QVTrashTarget> QVMakeChosenTrashTarget()
{
    if (chosen()) return chosen()();
    return std::make_unique<QVDockTarget>();
}
