/*
 * Keeps a static table of ids, defaults and ranges beside a plain array of current values; the two
 * share an index, so position i in one belongs to position i in the other. Text ids become that
 * index through a linear search, which both the setter and the getter use. Construction copies the
 * defaults in, and from then on setValue is the only way to change a single entry.
 */
#include "DevTuningStore.h"

#include <cmath>

const std::array<DevTuningStore::Entry, DevTuningStore::numEntries>& DevTuningStore::entries()
{
    // Built once, on the first call, and shared by all stores. The row count must match
    // numEntries: an extra row does not compile, while a missing one leaves a zeroed row whose
    // null id indexOf would compare against.
    static const std::array<Entry, numEntries> table { {
        { "DevConcavity",             0.6f,   0.05f,  8.0f },
        { "DevStageSplit",            0.4f,   0.0f,   1.0f },
        { "DevTailWeight",            1.2f,   0.05f,  20.0f },
        { "DevMassAmount",            0.05f,  0.0f,   0.5f },
        { "DevMassTauMs",             90.0f,  2.0f,   600.0f },
        { "DevMassDepth",             0.8f,   0.0f,   4.0f },
        { "DevAsymSkew",              0.04f,  0.0f,   0.35f },
        { "DevRipple",                0.04f,  0.0f,   1.0f },
        { "DevReleaseActivation",     1.0f,   0.0f,   2.0f },
        { "DevStageWidth",            0.8f,   0.01f,  6.0f },
        { "DevDetectorBlend",         1.0f,   0.0f,   3.0f },
        { "DevAttackCurve",           1.0f,   0.1f,   5.0f },
        { "DevAttackHoldMs",          0.5f,   0.0f,   20.0f },
        { "DevAttackOvershoot",       0.03f,  0.0f,   0.8f },
        { "DevAttackBlend",           0.7f,   0.0f,   1.0f },
        { "DevAttackRippleDamp",      0.65f,  0.0f,   1.0f },
        { "DevAttackAsym",            0.02f,  0.0f,   0.25f },
        { "DevReleaseHangMs",         0.0f,   0.0f,   80.0f },
        { "DevReleaseFloorDrag",      0.03f,  0.0f,   0.25f },
        { "DevReleaseBounce",         0.01f,  0.0f,   0.2f },
        { "DevPeakRmsBlend",          0.25f,  0.0f,   1.0f },
        { "DevDetectorSpeed",         1.0f,   0.1f,   5.0f },
        { "DevDetectorShape",         1.0f,   0.05f,  8.0f },
        { "DevDetectorSaturation",    0.03f,  0.0f,   0.5f },
        { "DevDetectorAsym",          0.03f,  0.0f,   1.0f },
        { "DevDetectorMemory",        0.25f,  0.0f,   1.0f },
        { "DevThresholdSplit1",       -18.0f, -40.0f, 0.0f },
        { "DevThresholdSplit2",       -6.0f,  -30.0f, 6.0f },
        { "DevCompressionEven",       1.0f,   0.0f,   6.0f },
        { "DevCompressionOdd",        1.0f,   0.0f,   6.0f },
        { "DevKneeCurvature",         1.0f,   0.05f,  8.0f },
        { "DevKneeWidth",             6.0f,   0.1f,   18.0f },
        { "DevAttackReleaseCoupling", 0.35f,  0.0f,   3.0f },
        { "DevGrDepthCoupling",       0.8f,   0.0f,   4.0f },
        { "DevHitDensityMemory",      0.3f,   0.0f,   3.0f },
        { "DevStereoLinkBehavior",    1.0f,   0.0f,   3.0f },
        { "DevTailStart",             0.55f,  0.0f,   1.0f },
        { "DevTailStretch",           1.0f,   0.1f,   12.0f },
        { "DevTailCurvature",         1.0f,   0.05f,  8.0f },
        { "DevTailFloor",             0.0f,   0.0f,   1.0f },
        { "DevTailBloom",             0.0f,   0.0f,   1.0f },
        { "DevTailMemory",            0.0f,   0.0f,   3.0f },
        { "DevTailAsym",              0.0f,   0.0f,   1.0f },
        { "DevTailDrag",              0.0f,   0.0f,   1.0f },
        { "DevTailReset",             1.0f,   0.0f,   1.0f },
        { "DevShapeMatchMod",         0.0f,   0.0f,   1.0f },
        { "DevAttackShoulder",        1.0f,   0.05f,  12.0f },
        { "DevAttackShoulderLength",  0.2f,   0.0f,   1.0f },
        { "DevReleaseShoulder",       1.0f,   0.05f,  12.0f },
        { "DevReleaseShoulderLength", 0.25f,  0.0f,   1.0f },
        { "DevLateTailRoundness",     1.5f,   0.05f,  16.0f },
        { "DevLateTailStart",         0.55f,  0.05f,  0.95f },
        { "DevV3",                    0.0f,   0.0f,   1.0f },
    } };
    return table;
}

DevTuningStore::DevTuningStore()
{
    // The array starts as zeros, which lie outside some ranges (DevConcavity begins at 0.05), so
    // the defaults go in before anything can read it.
    resetToDefaults();
}

void DevTuningStore::resetToDefaults()
{
    // Defaults are copied without clamping, so each row's default has to lie within its own
    // limits.
    for (size_t i = 0; i < values.size(); ++i)
        values[i] = entries()[i].defaultValue;
}

int DevTuningStore::indexOf (const juce::String& id)
{
    for (size_t i = 0; i < entries().size(); ++i)
        if (id == entries()[i].id)
            return (int) i;

    // Callers test for -1 before casting to size_t, which would turn it into a huge index.
    return -1;
}

void DevTuningStore::setValue (const juce::String& id, float value)
{
    // This comes before the clamp because NaN compares false with both limits and would pass
    // through jlimit unchanged.
    if (! std::isfinite (value))
        return;

    if (const auto index = indexOf (id); index >= 0)
    {
        const auto& entry = entries()[(size_t) index];
        // For DevConcavity, 10 is stored as 8 and -1 as 0.05.
        values[(size_t) index] = juce::jlimit (entry.minValue, entry.maxValue, value);
    }
}

float DevTuningStore::getValue (const juce::String& id) const
{
    const auto index = indexOf (id);
    // A result of 0 does not prove that the id is unknown: DevTailFloor, for one, defaults to 0.
    return index >= 0 ? values[(size_t) index] : 0.0f;
}
