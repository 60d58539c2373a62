/*
 * Checks the processor's two state slots, 0 for A and 1 for B: switching, copying, resetting,
 * exchanging state data, and the reference, dirty flag and baseline of each slot. Tests set live
 * parameters in real units, run an operation, then inspect the live values, a slot's decoded data
 * block or a fingerprint of the whole host chunk. The current slot is answered from the live
 * parameters and the other from stored data, so many tests look at both. Bypass belongs to neither
 * slot and has to survive switches, copies and resets.
 */
#include "StateTestSupport.h"
#include "processor/ParameterIds.h"
#include "support/MessagePump.h"

namespace
{
    using namespace StateTest;

    using StateModel = ProcessorTest;

    juce::MemoryBlock stateDataOf (TorvelAudioProcessor& processor, int slot)
    {
        juce::MemoryBlock block;
        // EXPECT rather than ASSERT, because a fatal assertion can't be used in a function that
        // returns a value; after a failure the caller goes on with whatever the block holds.
        EXPECT_TRUE (processor.getStateData (slot, block));
        return block;
    }

    TEST_F (StateModel, ConstructionLeavesAActiveWithBothStatesEqualCleanAndAtTheDefaultPreset)
    {
        EXPECT_TRUE (p.isStateAActive());
        EXPECT_TRUE (p.getStateModel().hasCapturedStates());

        for (int slot : { 0, 1 })
        {
            EXPECT_FALSE (p.isStateDirty (slot));
            EXPECT_TRUE (p.hasStateBaseline (slot));
            EXPECT_EQ (p.getStateModel().getDirtyMask (slot), 0u);
            EXPECT_EQ (p.getStatePresetRef (slot), "Factory/Default");
        }

        EXPECT_EQ (stateDataOf (p, 0), stateDataOf (p, 1));
        EXPECT_FALSE (p.isInfoPanelVisible());
        EXPECT_TRUE (p.areUiShortcutsEnabled());
    }

    TEST_F (StateModel, StateDataBlocksCarryNeitherIsStateANorBypass)
    {
        // Bypass is switched on first, so a block that wrongly took it along would hold a value
        // other than the default.
        setReal (p, ParamIds::bypass, 1.0f);
        p.selectStateB();

        for (int slot : { 0, 1 })
        {
            const auto tree = blockTree (stateDataOf (p, slot));
            ASSERT_TRUE (tree.hasType ("PARAMETERS_V2"));
            EXPECT_FALSE (tree.hasProperty ("isStateA"));
            EXPECT_FALSE (tree.getChildWithProperty ("id", "Bypass").isValid());
            // Finding Attack the same way shows that the lookup works and that Bypass is really
            // absent.
            EXPECT_TRUE (tree.getChildWithProperty ("id", "Attack").isValid());
        }

        // The fallback is true, so a missing property fails as well: the live tree must hold
        // isStateA and it must be false.
        EXPECT_FALSE ((bool) p.getParameters().state.getProperty ("isStateA", true));
    }

    TEST_F (StateModel, SwitchingToBAndBackRestoresEachStatesValuesWhileBypassKeepsItsLiveValue)
    {
        // Attack goes from 10 in A to 25 in B, is set to 40 there, returns to 10 in A and ends at
        // 40 in B.
        setReal (p, ParamIds::attack, 10.0f);
        setReal (p, ParamIds::threshold, -20.0f);
        p.selectStateB();

        EXPECT_FALSE (p.isStateAActive());
        EXPECT_FLOAT_EQ (real (p, ParamIds::attack), 25.0f) << "B still holds what it was constructed with";

        setReal (p, ParamIds::attack, 40.0f);
        setReal (p, ParamIds::bypass, 1.0f);
        p.selectStateA();

        EXPECT_TRUE (p.isStateAActive());
        EXPECT_FLOAT_EQ (real (p, ParamIds::attack), 10.0f);
        EXPECT_FLOAT_EQ (real (p, ParamIds::threshold), -20.0f);
        EXPECT_FLOAT_EQ (real (p, ParamIds::bypass), 1.0f);

        // The opposite direction: B was left with Bypass on, so a slot that stored it would bring
        // back 1 here.
        setReal (p, ParamIds::bypass, 0.0f);
        p.selectStateB();
        EXPECT_FLOAT_EQ (real (p, ParamIds::attack), 40.0f);
        EXPECT_FLOAT_EQ (real (p, ParamIds::bypass), 0.0f);
    }

    TEST_F (StateModel, SelectingTheCurrentStateDoesNothingAndSendsNoChangeMessage)
    {
        ChangeCounter changes (p);
        // Delivers messages still queued from earlier work, so the counter can start from zero.
        TestSupport::pumpMessages (60);
        changes.count = 0;

        const auto before = fingerprint (p);
        p.selectStateA();
        TestSupport::pumpMessages (60);

        EXPECT_EQ (changes.count, 0);
        EXPECT_EQ (fingerprint (p), before);

        // A real switch must reach the counter, which shows that the zero above was not due to a
        // deaf listener.
        p.selectStateB();
        EXPECT_TRUE (TestSupport::pumpMessagesUntil ([&] { return changes.count > 0; }));
    }

    TEST_F (StateModel, CopyBetweenEqualSlotsSucceedsWithoutAChange)
    {
        // Makes A differ from B, so a copy between the two would show up in the fingerprint.
        setReal (p, ParamIds::attack, 12.0f);
        const auto before = fingerprint (p);

        // Slot numbers are clamped, so -3 means 0 and 7 means 1; each pair therefore names one
        // slot twice.
        for (auto [source, destination] : { std::pair { 0, 0 }, { 1, 1 }, { -3, 0 }, { 7, 1 } })
        {
            EXPECT_TRUE (p.copyState (source, destination));
            EXPECT_EQ (fingerprint (p), before);
        }
    }

    TEST_F (StateModel, CopyIntoTheStoredStateTakesValuesReferenceDirtyFlagAndBaseline)
    {
        setReal (p, ParamIds::attack, 12.0f);
        // The reference, the raised flag and the 0.25 baseline all differ from what B has after
        // construction, so finding them in slot 1 proves they were copied.
        p.setStateMetadata (0, "User/Punchy", true, true, std::vector<float> (17, 0.25f));

        ASSERT_TRUE (p.copyState (0, 1));

        EXPECT_DOUBLE_EQ (blockValue (stateDataOf (p, 1), ParamIds::attack), 12.0);
        EXPECT_EQ (p.getStatePresetRef (1), "User/Punchy");
        EXPECT_TRUE (p.isStateDirty (1));

        std::vector<float> baseline;
        p.getStateBaseline (1, baseline);
        EXPECT_EQ (baseline, std::vector<float> (17, 0.25f));
        EXPECT_TRUE (p.isStateAActive()) << "copying never switches";
    }

    TEST_F (StateModel, CopyIntoTheCurrentStateAppliesTheValuesButKeepsBypass)
    {
        // Release is set while B is current, and switching back to A stores it in B. Bypass is
        // changed only after that, on the live side.
        p.selectStateB();
        setReal (p, ParamIds::release, 700.0f);
        p.selectStateA();
        setReal (p, ParamIds::bypass, 1.0f);

        // Slot 0 is current, so this copy has to reach the live parameters and not just stored
        // data.
        ASSERT_TRUE (p.copyState (1, 0));

        EXPECT_FLOAT_EQ (real (p, ParamIds::release), 700.0f);
        EXPECT_FLOAT_EQ (real (p, ParamIds::bypass), 1.0f);
        EXPECT_TRUE (p.isStateAActive());
    }

    TEST_F (StateModel, ResettingTheStoredStateStoresDefaultsAndDropsItsBaseline)
    {
        setReal (p, ParamIds::attack, 3.0f);
        p.selectStateB();
        p.selectStateA();
        // Gives B a reference, flag and baseline that the reset must then remove.
        p.setStateMetadata (1, "User/Old", true, true, std::vector<float> (17, 0.9f));

        ASSERT_TRUE (p.resetStateToDefaults (1));

        EXPECT_DOUBLE_EQ (blockValue (stateDataOf (p, 1), ParamIds::attack), 25.0);
        EXPECT_DOUBLE_EQ (blockValue (stateDataOf (p, 1), ParamIds::threshold), -10.0);
        EXPECT_FALSE (p.hasStateBaseline (1));
        EXPECT_FALSE (p.isStateDirty (1));
        EXPECT_EQ (p.getStatePresetRef (1), "Factory/Default");
        EXPECT_FLOAT_EQ (real (p, ParamIds::attack), 3.0f) << "the live state is untouched";

        // The reset left B without a baseline, so this call has to make one from the stored
        // defaults.
        p.ensureBaseline (1);
        std::vector<float> baseline;
        p.getStateBaseline (1, baseline);
        EXPECT_TRUE (p.hasStateBaseline (1));
        // Baselines hold normalised values from 0 to 1, hence the comparison with getDefaultValue
        // and not with 25.
        EXPECT_FLOAT_EQ (baseline[2], parameter (p, ParamIds::attack).getDefaultValue()) << "Attack is bit 2";
    }

    TEST_F (StateModel, ResettingTheCurrentStateSetsDefaultsLiveKeepsBypassAndCapturesTheBaseline)
    {
        setReal (p, ParamIds::attack, 3.0f);
        setReal (p, ParamIds::ratio, 6.0f);
        setReal (p, ParamIds::bypass, 1.0f);
        p.setCurrentPresetRef ("User/Mine");

        ASSERT_TRUE (p.resetStateToDefaults (0));

        EXPECT_FLOAT_EQ (real (p, ParamIds::attack), 25.0f);
        EXPECT_FLOAT_EQ (real (p, ParamIds::ratio), 2.0f);
        EXPECT_FLOAT_EQ (real (p, ParamIds::bypass), 1.0f);
        // Unlike a reset of the stored state, which drops the baseline, this one leaves the slot
        // with a baseline straight away.
        EXPECT_TRUE (p.hasStateBaseline (0));
        EXPECT_FALSE (p.isStateDirty (0));
        EXPECT_EQ (p.getStatePresetRef (0), "Factory/Default");
    }

    TEST_F (StateModel, StateDataOfTheCurrentStateIsTakenFromTheLiveParameters)
    {
        setReal (p, ParamIds::outputGain, 4.5f);
        // No switch or copy comes between the edit and this read, so 4.5 can only come from the
        // live parameters; B still gives 0.
        EXPECT_DOUBLE_EQ (blockValue (stateDataOf (p, 0), ParamIds::outputGain), 4.5);
        EXPECT_DOUBLE_EQ (blockValue (stateDataOf (p, 1), ParamIds::outputGain), 0.0);
    }

    TEST_F (StateModel, SetStateDataRejectsWhatIsNoParameterStateAndLeavesTheTargetAlone)
    {
        juce::MemoryBlock otherRoot, noFraming, truncated;
        juce::AudioProcessor::copyXmlToBinary (juce::XmlElement ("SOMETHING_ELSE"), otherRoot);
        // 16 is the length of the text without its terminator. These bytes are plain XML and lack
        // the header that copyXmlToBinary writes.
        noFraming.append ("<PARAMETERS_V2/>", 16);
        truncated = stateDataOf (p, 1);
        // Cuts into the end of the XML, so the root element is no longer closed.
        truncated.setSize (truncated.getSize() - 20);

        // The first case is an empty block.
        const juce::MemoryBlock cases[] { {}, otherRoot, noFraming, truncated };

        for (int slot : { 0, 1 })
        {
            const auto before = fingerprint (p);

            for (const auto& block : cases)
                EXPECT_FALSE (p.setStateData (slot, block));

            EXPECT_EQ (fingerprint (p), before);
        }
    }

    TEST_F (StateModel, SetStateDataStripsBypassAndAppliesToTheCurrentStateOnly)
    {
        // copyState gives a separate tree, so the edits below leave the live parameters alone.
        // Unlike the blocks from getStateData, it includes Bypass.
        auto tree = p.getParameters().copyState();
        tree.getChildWithProperty ("id", "Attack").setProperty ("value", 7.0, nullptr);
        tree.getChildWithProperty ("id", "Bypass").setProperty ("value", 1.0, nullptr);
        juce::MemoryBlock block;
        juce::AudioProcessor::copyXmlToBinary (*tree.createXml(), block);

        ASSERT_TRUE (p.setStateData (1, block));
        EXPECT_FLOAT_EQ (real (p, ParamIds::attack), 25.0f);
        // blockValue returns NaN for an id the block doesn't contain.
        EXPECT_TRUE (std::isnan (blockValue (stateDataOf (p, 1), ParamIds::bypass)));

        // The same block now goes to the current slot: Attack becomes 7, while Bypass stays at 0
        // although the block says 1.
        ASSERT_TRUE (p.setStateData (0, block));
        EXPECT_FLOAT_EQ (real (p, ParamIds::attack), 7.0f);
        EXPECT_FLOAT_EQ (real (p, ParamIds::bypass), 0.0f);
    }

    TEST_F (StateModel, SlotArgumentsBelowZeroMeanAAndAboveOneMeanB)
    {
        p.setStateMetadata (-1, "User/ForA", false, true, {});
        p.setStateMetadata (5, "User/ForB", true, true, {});

        EXPECT_EQ (p.getStatePresetRef (0), "User/ForA");
        EXPECT_EQ (p.getStatePresetRef (-7), "User/ForA");
        EXPECT_EQ (p.getStatePresetRef (1), "User/ForB");
        EXPECT_EQ (p.getStatePresetRef (2), "User/ForB");
        EXPECT_TRUE (p.isStateDirty (9));
        EXPECT_FALSE (p.isStateDirty (-9));

        setReal (p, ParamIds::mix, 0.3f);
        ASSERT_TRUE (p.copyState (-1, 5));
        // Slot 3 means B, the target of the copy to slot 5. The stored number is a float widened
        // to double, about 0.300000012, so comparing with the double 0.3 would fail.
        EXPECT_DOUBLE_EQ (blockValue (stateDataOf (p, 3), ParamIds::mix), (double) 0.3f);
    }

    // One row of the table below: the reference and values passed in, then what the slot must
    // report afterwards.
    struct MetadataCase
    {
        juce::String reference;
        std::vector<float> values;
        juce::String expectedReference;
        std::vector<float> expectedBaseline;
    };

    TEST_F (StateModel, SetStateMetadataTrimsTheReferenceAndFillsOrClampsTheBaseline)
    {
        // Fills a short list with zeros up to the 17 values a baseline has.
        auto padded = [] (std::vector<float> v) { v.resize (17, 0.0f); return v; };

        // A blank or empty reference falls back to the default preset. In the last row -0.5 is
        // raised to 0, 1.5 lowered to 1 and NaN turned into 0; NaN could not be expected as such,
        // since it never equals itself.
        const MetadataCase cases[] {
            { "   ", std::vector<float> (17, 0.5f), "Factory/Default", std::vector<float> (17, 0.5f) },
            { "", {}, "Factory/Default", std::vector<float> (17, 0.0f) },
            { "  User/Warm \t", { 0.1f, 0.2f }, "User/Warm", padded ({ 0.1f, 0.2f }) },
            { "User/Hot", { -0.5f, 1.5f, 0.75f, std::numeric_limits<float>::quiet_NaN() },
              "User/Hot", padded ({ 0.0f, 1.0f, 0.75f, 0.0f }) },
        };

        for (const auto& c : cases)
        {
            // All rows write to the same slot, so the second one also shows that an empty list
            // replaces the 0.5 values left by the first with zeros.
            p.setStateMetadata (1, c.reference, false, true, c.values);

            std::vector<float> baseline;
            p.getStateBaseline (1, baseline);
            EXPECT_EQ (p.getStatePresetRef (1), c.expectedReference);
            EXPECT_EQ (baseline, c.expectedBaseline) << c.reference;
        }
    }

    TEST_F (StateModel, SetCurrentPresetRefTrimsAndCapturesTheLiveValuesAsTheBaseline)
    {
        setReal (p, ParamIds::attack, 5.0f);
        // Called directly so that the flag is up to date without pumping messages; the assertion
        // below makes sure there is a dirty state to clear.
        p.getStateModel().recomputeDirtyMask (0);
        ASSERT_TRUE (p.isStateDirty (0));

        p.setCurrentPresetRef ("  ");

        EXPECT_EQ (p.getStatePresetRef (0), "Factory/Default");
        EXPECT_FALSE (p.isStateDirty (0));
        std::vector<float> baseline;
        p.getStateBaseline (0, baseline);
        // The baseline must match the live Attack of 5, in normalised form, even though the
        // reference now names the default preset.
        EXPECT_FLOAT_EQ (baseline[2], parameter (p, ParamIds::attack).getValue());
    }

    TEST_F (StateModel, GetStateBaselineAlwaysGivesSeventeenValues)
    {
        // Starts with the wrong size and contents, so the call has to resize the vector itself,
        // even for a slot that was given no baseline values.
        std::vector<float> baseline (3, 9.0f);
        p.setStateMetadata (1, "x", false, false, {});
        p.getStateBaseline (1, baseline);
        EXPECT_EQ (baseline.size(), 17u);
    }
}
