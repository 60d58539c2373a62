/*
 * Exercises the tuning values of a processor, which are written and read as floats under string
 * ids: clamping to a range, refusal of NaN and infinity, exact id matching and reading a value as
 * a flag. The table from DevTuningStore::entries() supplies ids, ranges and defaults.
 */
#include "processor/TorvelAudioProcessor.h"

#include <gtest/gtest.h>

#include <limits>

namespace
{
    TEST (DevTuningStore, ClampsToTheEntryRangeAndIgnoresNonFiniteValues)
    {
        TorvelAudioProcessor processor;

        processor.setDevTuningValue ("DevKneeWidth", 100.0f);
        EXPECT_FLOAT_EQ (processor.getDevTuningValue ("DevKneeWidth"), 18.0f);

        processor.setDevTuningValue ("DevKneeWidth", 0.0f);
        EXPECT_FLOAT_EQ (processor.getDevTuningValue ("DevKneeWidth"), 0.1f);

        // Neither write may change the stored value, which is still 0.1 from the step before.
        // Infinity is dropped rather than clamped to 18, unlike the finite 100 above.
        processor.setDevTuningValue ("DevKneeWidth", std::numeric_limits<float>::quiet_NaN());
        processor.setDevTuningValue ("DevKneeWidth", std::numeric_limits<float>::infinity());
        EXPECT_FLOAT_EQ (processor.getDevTuningValue ("DevKneeWidth"), 0.1f);

        processor.setDevTuningValue ("DevThresholdSplit1", -100.0f);
        EXPECT_FLOAT_EQ (processor.getDevTuningValue ("DevThresholdSplit1"), -40.0f);
    }

    TEST (DevTuningStore, IdsAreCaseSensitiveAndUnknownIdsReadZero)
    {
        TorvelAudioProcessor processor;
        // A write under an unknown id creates no entry: the misspelt id reads back 0, not 3, and
        // the real one keeps its default of 6.
        processor.setDevTuningValue ("devkneewidth", 3.0f);
        EXPECT_FLOAT_EQ (processor.getDevTuningValue ("DevKneeWidth"), 6.0f);
        EXPECT_FLOAT_EQ (processor.getDevTuningValue ("devkneewidth"), 0.0f);
        EXPECT_FLOAT_EQ (processor.getDevTuningValue ("NoSuchTuning"), 0.0f);
    }

    TEST (DevTuningStore, EveryNewProcessorStartsAtTheDefaults)
    {
        {
            // This processor is driven to its maxima and destroyed before the next is built, so
            // values kept in shared or static storage would surface below as non-defaults.
            TorvelAudioProcessor earlier;
            for (const auto& entry : DevTuningStore::entries())
                earlier.setDevTuningValue (entry.id, entry.maxValue);
        }

        TorvelAudioProcessor processor;
        ASSERT_EQ (DevTuningStore::entries().size(), 53u);

        for (const auto& entry : DevTuningStore::entries())
        {
            EXPECT_FLOAT_EQ (processor.getDevTuningValue (entry.id), entry.defaultValue) << entry.id;
            EXPECT_LE (entry.minValue, entry.defaultValue) << entry.id;
            EXPECT_GE (entry.maxValue, entry.defaultValue) << entry.id;
        }
    }

    TEST (DevTuningStore, FlagsReadAboveOneHalf)
    {
        TorvelAudioProcessor processor;
        EXPECT_FALSE (processor.getDevTuningFlag ("DevV3"));
        processor.setDevTuningValue ("DevV3", 0.7f);
        EXPECT_TRUE (processor.getDevTuningFlag ("DevV3"));
        processor.setDevTuningValue ("DevV3", 5.0f);
        EXPECT_FLOAT_EQ (processor.getDevTuningValue ("DevV3"), 1.0f);
    }
}
