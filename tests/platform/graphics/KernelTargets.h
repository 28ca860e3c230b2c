#pragma once
// Runs a check once for every vector target that both this build and this CPU offer,
// the scalar emulation among them, with Highway's dispatch forced to that target.

#include <hwy/targets.h>

#include <gtest/gtest.h>

#include <cstdint>

template <class Check>
void forEachKernelTarget(Check&& check)
{
    for (const std::int64_t target : hwy::SupportedAndGeneratedTargets()) {
        hwy::SetSupportedTargetsForTest(target);
        SCOPED_TRACE(hwy::TargetName(target));
        check();
    }
    hwy::SetSupportedTargetsForTest(0);
}

// The targets that forEachKernelTarget visits; a machine offers two at least.
inline std::size_t kernelTargetCount()
{
    return hwy::SupportedAndGeneratedTargets().size();
}
