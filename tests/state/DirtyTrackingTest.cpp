/*
 * Exercises the rule that decides whether a plugin state has changed from its baseline, from pure
 * rounding helpers up to a processor with its message loop. A parameter change first passes
 * through the listener, which updates that parameter's bit in the current state's mask at once; a
 * recompute run later from the message loop corrects the other bits. Baselines hold 17 normalised
 * values, and the index doubles as the bit number: 2 is attack, 3 is release. Tests that wait for
 * the recompute therefore have to pump messages.
 */
#include "StateTestSupport.h"
#include "processor/ParameterIds.h"
#include "state/DirtyRules.h"
#include "state/SuppressionWindow.h"
#include "support/MessagePump.h"
#include "support/RealtimeCallCounter.h"

namespace
{
    using namespace StateTest;

    using DirtyTracking = ProcessorTest;

    /** Whether a value compares unequal to a baseline, by the rule the listener and the recompute use:
        both snapped to the display step, then compared by key. Real values go through the range's
        own mapping, unsnapped, as a host's fractional automation value would. */
    bool isDirtyAgainst (TorvelAudioProcessor& processor, const char* id, float baselineReal, float liveReal)
    {
        const auto& tree = processor.getParameters();
        const auto& range = parameter (processor, id).getNormalisableRange();
        const auto live = snapNormalisedToDisplayStep (tree, id, range.convertTo0to1 (liveReal));
        const auto base = snapNormalisedToDisplayStep (tree, id, range.convertTo0to1 (baselineReal));
        return ! valuesMatchForDirty (tree, id, live, base);
    }

    struct RuleCase
    {
        const char* id;
        float baseline;
        float live;
        bool dirty;
    };

    // Values on either side of half a display step. Release shows whole numbers: 100.4 snaps to
    // 100 and matches, 100.6 snaps to 101 and differs. Attack resolves tenths, input gain
    // hundredths, and mix, held as 0 to 1, whole percent: 0.996 reads as 100, 0.994 as 99.
    TEST_F (DirtyTracking, ValuesCompareAtTheResolutionTheUserSees)
    {
        const RuleCase cases[] {
            { ParamIds::release,        100.0f,  100.4f,  false },
            { ParamIds::release,        100.0f,  100.6f,  true },
            { ParamIds::attack,          25.0f,   25.04f, false },
            { ParamIds::attack,          25.0f,   25.06f, true },
            { ParamIds::sidechainHpf,     0.0f,    0.4f,  false },
            { ParamIds::sidechainHpf,   241.0f,  240.6f,  false },
            { ParamIds::sidechainHpf,     0.0f,    1.0f,  true },
            { ParamIds::ratio,            3.0f,    3.4f,  false },
            { ParamIds::ratio,            3.0f,    3.5f,  true },
            { ParamIds::inputGain,        0.0f,    0.004f, false },
            { ParamIds::inputGain,        0.0f,    0.006f, true },
            { ParamIds::mix,              1.0f,    0.996f, false },
            { ParamIds::mix,              1.0f,    0.994f, true },
            { ParamIds::evenSaturation,  10.0f,   10.4f,  false },
            { ParamIds::evenSaturation,  10.0f,   10.6f,  true },
            { ParamIds::mode,             0.0f,    1.0f,  true },
        };

        for (const auto& c : cases)
            EXPECT_EQ (isDirtyAgainst (p, c.id, c.baseline, c.live), c.dirty)
                << c.id << " baseline " << c.baseline << " live " << c.live;
    }

    // Ties do not round alike: Release 100.5 goes to 100 and 101.5 to 102, half to even, while
    // ratio 2.5 goes up to 3. Ratio keys are also limited to 0 to 7. For HPF_SC, 0.4 and -3 share
    // the key -1, set apart from 1.0 and 300, which are pulled to the limits 10 and 250.
    TEST (DirtyRules, ComparisonKeysFollowEachParametersResolution)
    {
        struct KeyCase { const char* id; double x; double key; };

        const KeyCase cases[] {
            { "inputGain", 1.234, 1.23 },   { "Attack", 25.04, 25.0 },    { "Attack", 25.05, 25.0 },
            { "Release", 100.5, 100.0 },    { "Release", 101.5, 102.0 },  { "ratio", 2.5, 3.0 },
            { "ratio", -4.0, 0.0 },         { "ratio", 9.0, 7.0 },        { "Mix", 0.555, 56.0 },
            { "HPF_SC", 0.4, -1.0 },        { "HPF_SC", -3.0, -1.0 },     { "HPF_SC", 1.0, 10.0 },
            { "HPF_SC", 300.0, 250.0 },     { "LPF_SC", 1.0, 1.0 },       { "SomethingElse", 0.125, 0.12 },
        };

        for (const auto& c : cases)
            EXPECT_DOUBLE_EQ (quantiseForCompare (c.id, c.x), c.key) << c.id << " " << c.x;
    }

    // 0.25 / 0.1 gives 2.5, which rounds to 3 and is multiplied back; 3 * 0.1 is not exactly 0.3
    // in a double, hence the long literal. A zero, negative or NaN step returns the value as it
    // is.
    TEST (DirtyRules, RoundToStepRoundsHalvesAwayFromZeroAndPassesUnusableInputThrough)
    {
        EXPECT_DOUBLE_EQ (roundToStep (0.25, 0.1), 0.30000000000000004);
        EXPECT_DOUBLE_EQ (roundToStep (-2.5, 1.0), -3.0);
        EXPECT_DOUBLE_EQ (roundToStep (7.3, 0.0), 7.3);
        EXPECT_DOUBLE_EQ (roundToStep (7.3, -1.0), 7.3);
        EXPECT_TRUE (std::isinf (roundToStep (std::numeric_limits<double>::infinity(), 1.0)));
        EXPECT_DOUBLE_EQ (roundToStep (7.3, std::numeric_limits<double>::quiet_NaN()), 7.3);
    }

    TEST_F (DirtyTracking, IdsTheTreeLacksAreOnlyClampedAndCompareWithinAMillionth)
    {
        const auto& tree = p.getParameters();
        EXPECT_FLOAT_EQ (snapNormalisedToDisplayStep (tree, "Nope", 1.7f), 1.0f);
        EXPECT_FLOAT_EQ (snapNormalisedToDisplayStep (tree, "Nope", 0.3333f), 0.3333f);
        EXPECT_TRUE (valuesMatchForDirty (tree, "Nope", 0.5f, 0.5000005f));
        EXPECT_FALSE (valuesMatchForDirty (tree, "Nope", 0.5f, 0.500002f));
    }

    TEST_F (DirtyTracking, FindParamValueSearchesDepthFirstAndTheFirstMatchDecides)
    {
        auto* attack = &parameter (p, ParamIds::attack);
        const auto xml = juce::parseXML (R"(<R><G><PARAM id="Attack" value="80"/></G><PARAM id="Attack" value="5"/>
                                              <PARAM id="Release" value="abc"/><PARAM id="Release" value="50"/></R>)");
        ASSERT_NE (xml, nullptr);

        float out = -1.0f;
        ASSERT_TRUE (findParamValueNormalised (*xml, "Attack", out, attack));
        EXPECT_FLOAT_EQ (out, 1.0f) << "the nested 80 ms comes first and is clamped to 50 ms";

        // Reset to a marker value, so that the last check proves that none of the three failed
        // lookups wrote to out.
        out = -1.0f;
        // The first Release holds text that is not a number, and that settles the search: the
        // readable 50 after it is not used.
        EXPECT_FALSE (findParamValueNormalised (*xml, "Release", out, &parameter (p, ParamIds::release)));
        EXPECT_FALSE (findParamValueNormalised (*xml, "Attack", out, nullptr));
        EXPECT_FALSE (findParamValueNormalised (*xml, "Mix", out, &parameter (p, ParamIds::mix)));
        EXPECT_FLOAT_EQ (out, -1.0f);
    }

    TEST (DirtyRules, BaselineTextHasNineDecimalsJoinedByCommas)
    {
        std::array<float, 17> values;
        values.fill (0.5f);
        juce::StringArray expected;
        for (int i = 0; i < 17; ++i)
            expected.add ("0.500000000");
        EXPECT_EQ (baselineToString (values), expected.joinIntoString (","));

        values.fill (0.0f);
        values[0] = 1.0f;
        // Stored as the nearest float, about 0.123456791, and the nine decimals show that stored
        // value rather than the literal.
        values[16] = 0.123456789f;
        const auto text = baselineToString (values);
        EXPECT_TRUE (text.startsWith ("1.000000000,0.000000000,"));
        EXPECT_TRUE (text.endsWith (",0.123456791"));
    }

    TEST_F (DirtyTracking, TheListenerMarksAndClearsTheCurrentStateAtOnce)
    {
        // No messages are pumped in this test, so the bit has to change inside the listener call
        // itself. Going back to 100.0, the baseline value, clears it again.
        setReal (p, ParamIds::release, 100.6f);
        EXPECT_TRUE (p.isStateDirty (0));
        EXPECT_EQ (p.getStateModel().getDirtyMask (0), 1u << 3) << "Release is bit 3";
        EXPECT_FALSE (p.isStateDirty (1));

        setReal (p, ParamIds::release, 100.0f);
        EXPECT_FALSE (p.isStateDirty (0));
        EXPECT_EQ (p.getStateModel().getDirtyMask (0), 0u);
    }

    TEST_F (DirtyTracking, TheListenerNeitherAllocatesNorLocksNorWaits)
    {
        if (! TestSupport::ScopedRealtimeCallCounter::isAvailable())
            GTEST_SKIP() << "the heap and thread functions belong to a sanitizer in this build";

        // Host automation calls the listener on the audio thread: every path through it is counted, a
        // flag flipping both ways (which asks for a change message), untracked ids and a state
        // without baseline.
        long forbiddenCalls = 0;
        const auto callListener = [&] (const juce::String& id)
        {
            // Lives only for the listener call. The juce::String was built by the caller before
            // this point, so its allocation is not counted.
            const TestSupport::ScopedRealtimeCallCounter counter;
            p.parameterChanged (id, 0.0f);
            forbiddenCalls += counter.counts().total();
        };

        const juce::String ids[] { ParamIds::bypass, ParamIds::kneeType, "notAParameter" };

        for (auto* id : ParamIds::trackedParamIds)
        {
            auto& tracked = parameter (p, id);
            const auto baseline = tracked.getValue();

            for (const auto value : { 1.0f, 0.0f, baseline })
            {
                // setValue stores the value without telling listeners, so the listener's work
                // happens inside the counted call below. Ending on the baseline value also covers
                // the way back to clean.
                tracked.setValue (value);
                callListener (id);
            }
        }

        for (const auto& id : ids)
            callListener (id);

        p.setStateMetadata (0, "x", false, false, {});
        parameter (p, ParamIds::attack).setValue (0.9f);
        callListener (ParamIds::attack);

        EXPECT_EQ (forbiddenCalls, 0);
    }

    TEST_F (DirtyTracking, BypassAndKneeTypeNeverMakeAStateDirty)
    {
        setReal (p, ParamIds::bypass, 1.0f);
        setReal (p, ParamIds::kneeType, 0.0f);
        // The listener has already seen both changes; the direct recompute checks that the full
        // comparison leaves these two parameters out as well.
        p.getStateModel().recomputeDirtyMask (0);
        EXPECT_FALSE (p.isStateDirty (0));
        EXPECT_EQ (p.getStateModel().getDirtyMask (0), 0u);
    }

    TEST_F (DirtyTracking, AStateWithoutBaselineStaysClean)
    {
        p.setStateMetadata (0, "x", false, false, {});
        setReal (p, ParamIds::attack, 2.0f);
        setReal (p, ParamIds::threshold, -40.0f);
        p.getStateModel().recomputeDirtyMask (0);

        EXPECT_FALSE (p.isStateDirty (0));
        EXPECT_EQ (p.getStateModel().getDirtyMask (0), 0u);
    }

    TEST_F (DirtyTracking, TheEditorIsToldOnceWhenTheFlagFlips)
    {
        ChangeCounter changes (p);
        // Delivers change messages still queued from the setup, so that none of them is added to
        // the count after it is set to zero.
        TestSupport::pumpMessages (40);
        changes.count = 0;

        setReal (p, ParamIds::threshold, -30.0f);
        setReal (p, ParamIds::threshold, -31.0f);
        TestSupport::pumpMessages (80);

        EXPECT_EQ (changes.count, 1) << "two changes, one flip";
        EXPECT_TRUE (p.isStateDirty (0));
    }

    TEST_F (DirtyTracking, AnyParameterChangeLeadsToARecomputeThatCorrectsAStaleMask)
    {
        // Flags that disagree with the values, as a race with a baseline capture could leave behind.
        std::vector<float> baseline;
        p.getStateBaseline (0, baseline);
        // Makes attack differ from its baseline while the mask stays clear, as the assertion below
        // confirms. Output gain at 0.001 snaps back to 0.00, so the listener sets no bit. The
        // dirty flag can then come only from the later recompute, which compares attack too and
        // sets bit 2.
        baseline[2] = 0.0f;
        p.setStateMetadata (0, "Factory/Default", false, true, baseline);
        ASSERT_FALSE (p.isStateDirty (0));

        setReal (p, ParamIds::outputGain, 0.001f); // its own bit stays clear
        EXPECT_FALSE (p.isStateDirty (0));
        ASSERT_TRUE (TestSupport::pumpMessagesUntil ([&] { return p.isStateDirty (0); }));
        EXPECT_EQ (p.getStateModel().getDirtyMask (0), 1u << 2);
    }

    TEST_F (DirtyTracking, WithNoEditorTheMasksStayCurrent)
    {
        // This baseline does not match the live values, and the test registers no change listener,
        // so the recompute has to come about without one.
        p.setStateMetadata (0, "Factory/Default", false, true, std::vector<float> (17, 0.0f));
        setReal (p, ParamIds::mix, 0.0f);
        EXPECT_TRUE (TestSupport::pumpMessagesUntil ([&] { return p.isStateDirty (0); }));
    }

    TEST_F (DirtyTracking, BaselineFromStoredStateUsesDefaultsForMissingParametersAndRefusesAnEmptyBlock)
    {
        auto tree = p.getParameters().copyState();
        // Attack is taken out so that its baseline has to fall back on the parameter's default.
        // Threshold gets -25 in this copy only, so finding it in the baseline shows that the
        // stored block was read.
        tree.removeChild (tree.getChildWithProperty ("id", "Attack"), nullptr);
        tree.getChildWithProperty ("id", "threshold").setProperty ("value", -25.0, nullptr);
        juce::MemoryBlock block;
        juce::AudioProcessor::copyXmlToBinary (*tree.createXml(), block);
        ASSERT_TRUE (p.setStateData (1, block));
        // Leaves state 1 without a baseline, so that the values checked below come from
        // baselineFromStoredState.
        p.setStateMetadata (1, "x", false, false, {});

        ASSERT_TRUE (p.baselineFromStoredState (1));

        std::vector<float> baseline;
        p.getStateBaseline (1, baseline);
        EXPECT_TRUE (p.hasStateBaseline (1));
        EXPECT_FLOAT_EQ (baseline[2], parameter (p, ParamIds::attack).getDefaultValue());
        EXPECT_FLOAT_EQ (baseline[4], parameter (p, ParamIds::threshold).convertTo0to1 (-25.0f));
    }

    TEST_F (DirtyTracking, EnsureBaselineOfTheCurrentStateTakesTheLiveValues)
    {
        setReal (p, ParamIds::attack, 9.0f);
        // Drops the baseline after attack has moved to 9 ms, so ensureBaseline has to take a new
        // one from the live parameters.
        p.setStateMetadata (0, "x", true, false, {});
        p.ensureBaseline (0);

        std::vector<float> baseline;
        p.getStateBaseline (0, baseline);
        EXPECT_FLOAT_EQ (baseline[2], parameter (p, ParamIds::attack).getValue());
        EXPECT_FALSE (p.isStateDirty (0));
    }

    TEST_F (DirtyTracking, SwitchingToAStateWithoutBaselineCapturesItsValuesAsTheBaseline)
    {
        // State B starts without a baseline. Selecting it has to capture one, or the later attack
        // change could not make it dirty, since a state without baseline stays clean.
        p.setStateMetadata (1, "x", false, false, {});
        p.selectStateB();
        EXPECT_TRUE (p.hasStateBaseline (1));
        EXPECT_FALSE (p.isStateDirty (1));

        setReal (p, ParamIds::attack, 1.0f);
        EXPECT_TRUE (p.isStateDirty (1));
        EXPECT_FALSE (p.isStateDirty (0));
    }

    TEST (SuppressionWindow, ExtendingNeverShortensAndClearingCloses)
    {
        SuppressionWindow window;
        const auto now = juce::Time::getMillisecondCounter();
        EXPECT_FALSE (window.isOpenAt (now));

        window.extend (300);
        const auto longDeadline = window.getDeadline();
        window.extend (10);
        EXPECT_EQ (window.getDeadline(), longDeadline);
        EXPECT_TRUE (window.isOpenAt (now));
        // The window is half open: at the deadline itself it is already closed. These checks use
        // stored times rather than the clock, so they do not depend on how long the test takes.
        EXPECT_FALSE (window.isOpenAt (longDeadline));

        window.clear();
        EXPECT_EQ (window.getDeadline(), 0u);
        EXPECT_FALSE (window.isOpenAt (now));
    }
}
