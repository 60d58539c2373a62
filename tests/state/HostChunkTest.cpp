/*
 * Pins down the layout of the state chunk that the processor gives to the host, and the rules by
 * which it is read back. A typical test takes a chunk from a processor, edits its XML or bytes,
 * restores it into the same or a fresh instance and compares the resulting model. A chunk has
 * three layers: a binary frame, an XML document, and Base64 text in STATE_A and STATE_B that
 * itself holds framed XML. Damage to the outer layers must change nothing, whereas damage to one
 * state makes the other serve for both, and damage to a saved baseline only causes that baseline
 * to be rebuilt.
 */
#include "StateTestSupport.h"
#include "processor/ParameterIds.h"

namespace
{
    using namespace StateTest;

    using HostChunk = ProcessorTest;

    /** A processor whose two states, references, flags and settings all differ from the defaults. */
    void makeDistinctive (TorvelAudioProcessor& processor)
    {
        // Edits go to the current state, so those before selectStateB belong to A and the later
        // ones to B. The tests below rely on the exact values, on B being current at the end and
        // on both states being dirty.
        setReal (processor, ParamIds::attack, 11.0f);
        setReal (processor, ParamIds::sidechainHpf, 40.0f);
        processor.setCurrentPresetRef ("User/Alpha");
        setReal (processor, ParamIds::threshold, -22.5f); // A is now dirty against its baseline

        processor.selectStateB();
        setReal (processor, ParamIds::release, 640.0f);
        setReal (processor, ParamIds::ratio, 5.0f);
        processor.setCurrentPresetRef ("Factory/Guitar Pinned");
        setReal (processor, ParamIds::mix, 0.5f); // and B is dirty too

        setReal (processor, ParamIds::bypass, 1.0f);
        processor.setInfoPanelVisible (true);
        processor.setUiShortcutsEnabled (false);
        processor.getStateModel().recomputeDirtyMask (1);
    }

    juce::MemoryBlock chunkOf (TorvelAudioProcessor& processor)
    {
        juce::MemoryBlock chunk;
        processor.getStateInformation (chunk);
        return chunk;
    }

    TEST_F (HostChunk, WritesTheFrameworksBinaryXmlWithAttributesAndChildrenInOrder)
    {
        const auto chunk = chunkOf (p);
        // The checks below subtract 9 from an unsigned size and read the header, so a shorter
        // chunk has to stop the test here.
        ASSERT_GT (chunk.getSize(), 9u);
        EXPECT_EQ (juce::ByteOrder::littleEndianInt (chunk.getData()), 0x21324356u);
        // The stored length counts the text alone: the whole size less 8 header bytes and the
        // closing zero byte.
        EXPECT_EQ (juce::ByteOrder::littleEndianInt (static_cast<const char*> (chunk.getData()) + 4), chunk.getSize() - 9);
        EXPECT_EQ (static_cast<const char*> (chunk.getData())[chunk.getSize() - 1], 0);

        const auto xml = chunkXml (p);
        ASSERT_NE (xml, nullptr);
        EXPECT_EQ (xml->getTagName(), "TorvelState");

        const juce::StringArray attributes { "isStateA", "globalBypassOn", "presetAPath", "presetBPath", "presetA",
                                             "presetB", "infoPanelVisible", "uiShortcutsEnabled", "pluginVersion" };
        // Position matters here, not just presence: the loop compares names index by index, so
        // adding or moving an attribute in the writer fails this test.
        ASSERT_EQ (xml->getNumAttributes(), attributes.size());
        for (int i = 0; i < attributes.size(); ++i)
            EXPECT_EQ (xml->getAttributeName (i), attributes[i]);

        EXPECT_EQ (xml->getStringAttribute ("isStateA"), "1");
        EXPECT_EQ (xml->getStringAttribute ("globalBypassOn"), "0");
        EXPECT_EQ (xml->getStringAttribute ("presetA"), "Factory/Default");
        EXPECT_EQ (xml->getStringAttribute ("uiShortcutsEnabled"), "1");
        EXPECT_EQ (xml->getStringAttribute ("pluginVersion"), "1.5.0");

        ASSERT_EQ (xml->getNumChildElements(), 3);
        EXPECT_EQ (xml->getChildElement (0)->getTagName(), "STATE_A");
        EXPECT_EQ (xml->getChildElement (1)->getTagName(), "STATE_B");

        const auto* uiState = xml->getChildElement (2);
        EXPECT_EQ (uiState->getTagName(), "UISTATE");
        const juce::StringArray uiAttributes { "dirtyA", "dirtyB", "hasBaselineA", "hasBaselineB", "baselineA", "baselineB" };
        ASSERT_EQ (uiState->getNumAttributes(), uiAttributes.size());
        for (int i = 0; i < uiAttributes.size(); ++i)
            EXPECT_EQ (uiState->getAttributeName (i), uiAttributes[i]);

        // Bypass is shared by both states and travels in globalBypassOn, so the data of a single
        // state must not contain it.
        juce::MemoryBlock stateA;
        ASSERT_TRUE (stateA.fromBase64Encoding (xml->getChildElement (0)->getAllSubText()));
        EXPECT_FALSE (blockTree (stateA).getChildWithProperty ("id", "Bypass").isValid());
    }

    TEST_F (HostChunk, ARoundTripIntoAFreshInstanceRestoresTheWholeModel)
    {
        makeDistinctive (p);
        const auto chunk = chunkOf (p);

        TorvelAudioProcessor restored;
        restore (restored, chunk);

        // This comparison has to come before selectStateA below, which changes the current state
        // of the restored instance only.
        EXPECT_EQ (fingerprint (restored), fingerprint (p));
        EXPECT_FALSE (restored.isStateAActive());
        EXPECT_FLOAT_EQ (real (restored, ParamIds::release), 640.0f);
        EXPECT_FLOAT_EQ (real (restored, ParamIds::bypass), 1.0f);
        EXPECT_EQ (restored.getStatePresetRef (0), "User/Alpha");
        EXPECT_EQ (restored.getStatePresetRef (1), "Factory/Guitar Pinned");
        EXPECT_TRUE (restored.isStateDirty (0));
        EXPECT_TRUE (restored.isStateDirty (1));
        EXPECT_TRUE (restored.isInfoPanelVisible());
        EXPECT_FALSE (restored.areUiShortcutsEnabled());

        std::vector<float> original, copy;
        for (int slot : { 0, 1 })
        {
            p.getStateBaseline (slot, original);
            restored.getStateBaseline (slot, copy);
            // The baselines travel as text. Between 0.5 and 1 neighbouring floats are about 6e-8
            // apart, so a tolerance of 1e-9 demands the very same float there. The index is
            // unchecked, so both vectors must hold at least 17 values.
            for (size_t i = 0; i < 17; ++i)
                EXPECT_NEAR (copy[i], original[i], 1.0e-9) << "slot " << slot << " value " << i;
        }

        // Until now A existed only as stored data. Switching to it shows that this data really
        // reaches the live parameters.
        restored.selectStateA();
        EXPECT_FLOAT_EQ (real (restored, ParamIds::attack), 11.0f);
        EXPECT_FLOAT_EQ (real (restored, ParamIds::threshold), -22.5f);
        EXPECT_TRUE (restored.isStateDirty (0));
    }

    TEST_F (HostChunk, TheChunkCarriesAKnobMoveMadeSinceTheLastSwitch)
    {
        // No state switch follows this edit, so the writer has to take the live value rather than
        // what was last stored for A. The number -7.25 is exact in binary, which allows the strict
        // comparison below.
        setReal (p, ParamIds::outputGain, -7.25f);
        const auto xml = chunkXml (p);

        juce::MemoryBlock stateA;
        ASSERT_TRUE (stateA.fromBase64Encoding (xml->getChildByName ("STATE_A")->getAllSubText()));
        EXPECT_DOUBLE_EQ (blockValue (stateA, ParamIds::outputGain), -7.25);
    }

    TEST_F (HostChunk, ABareParameterTreeBecomesBothStatesWithBypassKept)
    {
        // Starting far from the defaults makes the resets visible: B is current, both states are
        // dirty and the shortcuts are off before the tree is restored.
        makeDistinctive (p);

        auto tree = p.getParameters().copyState();
        tree.getChildWithProperty ("id", "Attack").setProperty ("value", 3.0, nullptr);
        // The tree is a copy, so the live bypass stays at 1. The 0 written here differs from it,
        // which lets the test tell whether the tree's value was used.
        tree.getChildWithProperty ("id", "Bypass").setProperty ("value", 0.0, nullptr);
        restore (p, encode (*tree.createXml()));

        for (int slot : { 0, 1 })
        {
            EXPECT_EQ (p.getStatePresetRef (slot), "Factory/Default");
            EXPECT_FALSE (p.isStateDirty (slot));
            EXPECT_TRUE (p.hasStateBaseline (slot));
        }

        EXPECT_TRUE (p.isStateAActive());
        EXPECT_FLOAT_EQ (real (p, ParamIds::attack), 3.0f);
        EXPECT_FLOAT_EQ (real (p, ParamIds::bypass), 1.0f) << "the tree's own Bypass is ignored";
        EXPECT_TRUE (p.areUiShortcutsEnabled());
        EXPECT_TRUE (p.isInfoPanelVisible()) << "the panel setting keeps its value";

        p.selectStateB();
        EXPECT_FLOAT_EQ (real (p, ParamIds::attack), 3.0f);
    }

    TEST_F (HostChunk, ChunksThatDoNotDecodeOrHaveAnotherRootChangeNothing)
    {
        makeDistinctive (p);
        const auto before = fingerprint (p);
        const auto good = chunkOf (p);

        // With N bytes in the good chunk the correct length is N - 9. The variants leave that
        // length on a shorter buffer, or replace it with 20, N or 0xFFFFFFF0, which reads as -16
        // when taken as a signed integer. Index 1 of the 32-bit view is bytes 4 to 7, the length
        // field.
        auto truncated = good;
        truncated.setSize (good.getSize() - 1);
        auto shortLength = good;
        static_cast<juce::uint32*> (shortLength.getData())[1] = 20;
        auto longLength = good;
        static_cast<juce::uint32*> (longLength.getData())[1] = (juce::uint32) good.getSize();
        auto hugeLength = good;
        static_cast<juce::uint32*> (hugeLength.getData())[1] = 0xFFFFFFF0u;
        auto textOnly = juce::MemoryBlock (static_cast<const char*> (good.getData()) + 8, good.getSize() - 8);
        auto invalidUtf8 = good;
        // Byte 20 lies inside the text, which starts at byte 8, and 0xFF never occurs in valid
        // UTF-8.
        static_cast<char*> (invalidUtf8.getData())[20] = (char) 0xFF;

        auto noState = juce::XmlElement ("TorvelState");
        noState.setAttribute ("isStateA", "0");

        // The cases run from broken framing through broken text to content that cannot be used.
        // The root of a bare tree must match in exact case here, although validatePresetXml
        // ignores case for preset documents. One unknown id is enough to refuse the whole tree.
        const std::pair<const char*, juce::MemoryBlock> cases[] {
            { "empty", {} },
            { "nine bytes", juce::MemoryBlock (good.getData(), 9) },
            { "last byte cut", truncated },
            { "length too short", shortLength },
            { "length past the end", longLength },
            { "huge length", hugeLength },
            { "no framing", textOnly },
            { "invalid UTF-8", invalidUtf8 },
            { "unknown root", encode (juce::XmlElement ("SomethingElse")) },
            { "lower-case bare tree", encode (*juce::parseXML ("<parameters_v2><PARAM id=\"Attack\" value=\"3\"/></parameters_v2>")) },
            { "bare tree with an unknown id", encode (*juce::parseXML ("<PARAMETERS_V2><PARAM id=\"Foo\" value=\"3\"/></PARAMETERS_V2>")) },
            { "no usable state", encode (noState) },
        };

        for (const auto& [name, chunk] : cases)
        {
            // One processor takes all the cases in turn and is compared with the same fingerprint,
            // so a chunk that wrongly gets through can also make later cases fail.
            p.setStateInformation (chunk.getData(), (int) chunk.getSize());
            EXPECT_EQ (fingerprint (p), before) << name;
        }

        // The pointer and the size have to be checked before a byte is read: here null comes with
        // a positive size, then valid data with a negative one.
        p.setStateInformation (nullptr, 100);
        p.setStateInformation (good.getData(), -5);
        EXPECT_EQ (fingerprint (p), before);
    }

    TEST_F (HostChunk, WhenOnlyBDecodesAIsACopyOfBAndBIsCurrent)
    {
        makeDistinctive (p);
        auto xml = chunkXml (p);
        xml->getChildByName ("STATE_A")->deleteAllChildElements();
        // The text claims 12 bytes, which need 16 Base64 characters of 6 bits each, but only 7
        // follow the dot.
        xml->getChildByName ("STATE_A")->addTextElement ("12.garbage");
        // The chunk asks for A as the current state, so the expectation below shows that the loss
        // of A's data overrides this attribute.
        xml->setAttribute ("isStateA", "1");

        TorvelAudioProcessor restored;
        restore (restored, encode (*xml));

        EXPECT_FALSE (restored.isStateAActive());
        EXPECT_EQ (restored.getStatePresetRef (0), "Factory/Guitar Pinned");
        restored.selectStateA();
        EXPECT_FLOAT_EQ (real (restored, ParamIds::release), 640.0f);

        std::vector<float> a, b;
        restored.getStateBaseline (0, a);
        restored.getStateBaseline (1, b);
        // Exact equality is right here, because A must take over B's baseline as well as its
        // values and reference.
        EXPECT_EQ (a, b);
    }

    TEST_F (HostChunk, AStateWhoseDataFailsTheChecksIsDroppedAndTheOtherOneServesBoth)
    {
        makeDistinctive (p);

        // The replacement is correctly framed and encoded, so only the content of the document can
        // cause A to be dropped. The chunk is written anew for each call, which keeps one document
        // from affecting the next.
        const auto withStateA = [&] (const juce::String& document)
        {
            auto xml = chunkXml (p);
            juce::MemoryBlock block;
            juce::AudioProcessor::copyXmlToBinary (*juce::parseXML (document), block);
            xml->getChildByName ("STATE_A")->deleteAllChildElements();
            xml->getChildByName ("STATE_A")->addTextElement (block.toBase64Encoding());
            return encode (*xml);
        };

        // In turn: a value that is not a number, an id that only old presets use, one id with two
        // different values, and a wrong root. Any one of them costs the whole state, not just the
        // parameter concerned.
        const juce::String documents[] {
            "<PARAMETERS_V2><PARAM id=\"Attack\" value=\"abc\"/></PARAMETERS_V2>",
            "<PARAMETERS_V2><PARAM id=\"Clipper\" value=\"1\"/></PARAMETERS_V2>",
            "<PARAMETERS_V2><PARAM id=\"Attack\" value=\"5\"/><PARAM id=\"Attack\" value=\"6\"/></PARAMETERS_V2>",
            "<OTHER><PARAM id=\"Attack\" value=\"5\"/></OTHER>",
        };

        for (const auto& document : documents)
        {
            TorvelAudioProcessor restored;
            restore (restored, withStateA (document));
            EXPECT_EQ (restored.getStatePresetRef (0), "Factory/Guitar Pinned") << document;
            EXPECT_FALSE (restored.isStateAActive());
        }
    }

    TEST_F (HostChunk, AStateMissingParametersTakesTheirDefaultsAndKeepsOutOfRangeValuesInRange)
    {
        auto xml = chunkXml (p);
        juce::MemoryBlock block;
        juce::AudioProcessor::copyXmlToBinary (*juce::parseXML ("<PARAMETERS_V2><PARAM id=\"Attack\" value=\"80\"/></PARAMETERS_V2>"), block);
        xml->getChildByName ("STATE_A")->deleteAllChildElements();
        xml->getChildByName ("STATE_A")->addTextElement (block.toBase64Encoding());

        // The chunk was taken before this edit. If a missing parameter kept its live value, the
        // threshold would stay at -33 instead of going to its default of -10.
        setReal (p, ParamIds::threshold, -33.0f);
        restore (p, encode (*xml));

        // The stored 80 lies above the top of the range and is clamped to 50, so an out-of-range
        // number does not cost the state, unlike text that is no number.
        EXPECT_FLOAT_EQ (real (p, ParamIds::attack), 50.0f);
        EXPECT_FLOAT_EQ (real (p, ParamIds::threshold), -10.0f);
    }

    TEST_F (HostChunk, TheCurrentStateAttributeUsesTheFrameworksBooleanRule)
    {
        // Leading blanks are skipped and the first character decides: 1, t or y in either case
        // means true. So " yes" selects A, while "false" and an empty text select B.
        const std::pair<const char*, bool> cases[] { { " yes", true }, { "false", false }, { "T", true },
                                                     { "0", false }, { "", false }, { "  1", true } };

        for (const auto& [text, selectsA] : cases)
        {
            auto xml = chunkXml (p);
            xml->setAttribute ("isStateA", text);
            // Both states are usable in this chunk, so the attribute alone decides which one
            // becomes current.
            restore (p, encode (*xml));
            EXPECT_EQ (p.isStateAActive(), selectsA) << "'" << text << "'";
        }
    }

    TEST_F (HostChunk, PresetReferencesPreferThePathAttributesEvenWhenEmpty)
    {
        auto xml = chunkXml (p);
        // A path that is present wins even when empty, so A ends up with the default reference and
        // "User/Named" is not consulted. B has no path attribute at all, and only then does the
        // reader fall back to presetB.
        xml->setAttribute ("presetAPath", "");
        xml->setAttribute ("presetA", "User/Named");
        xml->removeAttribute ("presetBPath");
        xml->setAttribute ("presetB", "User/Older");
        restore (p, encode (*xml));

        EXPECT_EQ (p.getStatePresetRef (0), "Factory/Default");
        EXPECT_EQ (p.getStatePresetRef (1), "User/Older");
    }

    TEST_F (HostChunk, ADamagedSavedBaselineIsRebuiltFromTheStatesValuesAndTheStateIsClean)
    {
        makeDistinctive (p);
        const auto good = chunkXml (p);
        const auto savedBaselineA = good->getChildByName ("UISTATE")->getStringAttribute ("baselineA");
        auto sixteen = juce::StringArray::fromTokens (savedBaselineA, ",", "");
        // Index 16 is the seventeenth value, so one value too few remains.
        sixteen.remove (16);

        // Each entry spoils just the saved baseline of A. The letter replaces the first field up
        // to its comma, and the empty field comes from an extra comma put before the first "0.".
        // The lambdas hold references to the strings above, which outlive them.
        const std::vector<std::pair<const char*, std::function<void (juce::XmlElement&)>>> damages {
            { "16 values", [&] (juce::XmlElement& ui) { ui.setAttribute ("baselineA", sixteen.joinIntoString (",")); } },
            { "a letter", [&] (juce::XmlElement& ui) { ui.setAttribute ("baselineA", "0.5x" + savedBaselineA.fromFirstOccurrenceOf (",", true, false)); } },
            { "an empty field", [&] (juce::XmlElement& ui) { ui.setAttribute ("baselineA", savedBaselineA.replaceFirstOccurrenceOf ("0.", ",0.")); } },
            { "hasBaselineA 0", [&] (juce::XmlElement& ui) { ui.setAttribute ("hasBaselineA", "0"); } },
            { "hasBaselineA absent", [&] (juce::XmlElement& ui) { ui.removeAttribute ("hasBaselineA"); } },
        };

        for (const auto& [name, damage] : damages)
        {
            auto xml = std::make_unique<juce::XmlElement> (*good);
            damage (*xml->getChildByName ("UISTATE"));

            TorvelAudioProcessor restored;
            restore (restored, encode (*xml));
            restored.selectStateA();

            EXPECT_FALSE (restored.isStateDirty (0)) << name << ": dirtyA is ignored";
            EXPECT_TRUE (restored.hasStateBaseline (0)) << name;
            // Each state's baseline is judged separately, so damage to A's must not clear what was
            // saved for B.
            EXPECT_TRUE (restored.isStateDirty (1)) << name << ": B keeps its saved flag";
            std::vector<float> baseline;
            restored.getStateBaseline (0, baseline);
            // Index 4 is the threshold's place in the baseline. The value -22.5 is the edit that
            // had made A dirty, so finding it here shows that the baseline was rebuilt from the
            // current values, which is also why A counts as clean.
            EXPECT_FLOAT_EQ (baseline[4], parameter (restored, ParamIds::threshold).convertTo0to1 (-22.5f)) << name;
        }
    }

    TEST_F (HostChunk, MissingUiStateRebuildsBothBaselinesAndLeavesBothClean)
    {
        makeDistinctive (p);
        auto xml = chunkXml (p);
        // This takes away the saved flags and baselines together but leaves both state blocks, so
        // the parameter values must still arrive.
        xml->removeChildElement (xml->getChildByName ("UISTATE"), true);

        TorvelAudioProcessor restored;
        restore (restored, encode (*xml));

        EXPECT_FALSE (restored.isStateDirty (0));
        EXPECT_FALSE (restored.isStateDirty (1));
        EXPECT_FLOAT_EQ (real (restored, ParamIds::release), 640.0f);
    }

    TEST_F (HostChunk, SavedBaselineValuesAreClampedToTheUnitRange)
    {
        auto xml = chunkXml (p);
        juce::StringArray values;
        // All 17 values are present and are numbers, so the list is accepted and clamped rather
        // than rebuilt: 1.5 becomes 1 and -2e3 becomes 0.
        for (int i = 0; i < 17; ++i)
            values.add (i == 0 ? "1.5" : (i == 1 ? "-2e3" : "0.25"));
        xml->getChildByName ("UISTATE")->setAttribute ("baselineA", values.joinIntoString (","));
        restore (p, encode (*xml));

        std::vector<float> baseline;
        p.getStateBaseline (0, baseline);
        EXPECT_FLOAT_EQ (baseline[0], 1.0f);
        EXPECT_FLOAT_EQ (baseline[1], 0.0f);
        EXPECT_FLOAT_EQ (baseline[2], 0.25f);
    }

    TEST_F (HostChunk, SettingsAndBypassFollowTheirReadingRules)
    {
        struct Case { const char* shortcuts; bool shortcutsOn; };
        // Here the leading integer counts, not the first letter: "abc" and " -0" give 0 and switch
        // the shortcuts off, "  +7x" gives 7 and switches them on. The absent case follows one
        // that left them off, so it proves that absence means on and does not keep the old
        // setting.
        const Case cases[] { { "abc", false }, { nullptr, true }, { " -0", false }, { "  +7x", true }, { "0", false }, { "1", true } };

        p.setInfoPanelVisible (true);
        setReal (p, ParamIds::bypass, 1.0f);

        for (const auto& c : cases)
        {
            // Unlike the shortcuts, an absent panel or bypass attribute keeps the value the
            // processor already has, which was set to on before the loop.
            auto xml = chunkXml (p);
            xml->removeAttribute ("infoPanelVisible");
            xml->removeAttribute ("globalBypassOn");

            if (c.shortcuts != nullptr)
                xml->setAttribute ("uiShortcutsEnabled", c.shortcuts);
            else
                xml->removeAttribute ("uiShortcutsEnabled");

            restore (p, encode (*xml));
            EXPECT_EQ (p.areUiShortcutsEnabled(), c.shortcutsOn) << (c.shortcuts != nullptr ? c.shortcuts : "absent");
            EXPECT_TRUE (p.isInfoPanelVisible());
            EXPECT_FLOAT_EQ (real (p, ParamIds::bypass), 1.0f);
        }
    }

    TEST_F (HostChunk, ChildElementsCountOnlyUnderTheirExactNames)
    {
        makeDistinctive (p);
        const auto good = chunkXml (p);

        {
            auto xml = std::make_unique<juce::XmlElement> (*good);
            // Only the case of one letter changes, which is enough for the element to count as
            // absent.
            xml->getChildByName ("STATE_A")->setTagName ("state_A");

            TorvelAudioProcessor restored;
            restore (restored, encode (*xml));
            EXPECT_EQ (restored.getStatePresetRef (0), "Factory/Guitar Pinned") << "A is missing, so it copies B";
        }
        {
            auto xml = std::make_unique<juce::XmlElement> (*good);
            xml->getChildByName ("UISTATE")->setTagName ("UIState");

            TorvelAudioProcessor restored;
            restore (restored, encode (*xml));
            EXPECT_FALSE (restored.isStateDirty (0)) << "without UISTATE both baselines are rebuilt";
            EXPECT_FALSE (restored.isStateDirty (1));
        }
    }

    TEST_F (HostChunk, Base64AttributesWithADamagedCountNeitherCrashNorCostTheState)
    {
        // The framework's tree reader decodes "base64:" attributes and sizes the block from the count:
        // a negative or huge count would throw out of the host's call.
        const auto bareTree = [] (const juce::String& rootAttribute, const juce::String& paramAttribute)
        {
            return "<PARAMETERS_V2 " + rootAttribute + "><PARAM id=\"Attack\" value=\"7\" " + paramAttribute
                   + "/></PARAMETERS_V2>";
        };

        // A negative count, one that becomes -1 in 32 bits, one that asks for about 2 GB with no
        // data behind it, and one too large for 32 bits.
        const juce::String damagedCounts[] { "-1.AAAA", "4294967295.AA", "2000000000.", "99999999999999.A" };

        for (const auto& count : damagedCounts)
        {
            // The bad attribute sits once on the root and once on the PARAM, since both elements
            // have their attributes read.
            for (const auto& document : { bareTree ("base64:x=\"" + count + "\"", {}),
                                          bareTree ({}, "base64:y=\"" + count + "\"") })
            {
                TorvelAudioProcessor bare;
                restore (bare, encode (*juce::parseXML (document)));
                // The Attack value must still arrive: an attribute that nobody needs may be
                // ignored, but it must not cause the state to be refused.
                EXPECT_FLOAT_EQ (real (bare, ParamIds::attack), 7.0f) << document;

                auto xml = chunkXml (p);
                juce::MemoryBlock block;
                juce::AudioProcessor::copyXmlToBinary (*juce::parseXML (document), block);
                xml->getChildByName ("STATE_A")->deleteAllChildElements();
                xml->getChildByName ("STATE_A")->addTextElement (block.toBase64Encoding());

                TorvelAudioProcessor inChunk;
                restore (inChunk, encode (*xml));
                EXPECT_FLOAT_EQ (real (inChunk, ParamIds::attack), 7.0f) << document;
                // The same block also enters through setStateData, a separate way in that needs
                // the same protection.
                EXPECT_TRUE (inChunk.setStateData (1, block)) << document;
            }
        }
    }

    TEST_F (HostChunk, AStateTextWithAnInconsistentByteCountIsRefusedBeforeDecoding)
    {
        makeDistinctive (p);
        const auto good = chunkXml (p);
        const auto text = good->getChildByName ("STATE_A")->getAllSubText();
        // Only digits stand before the first dot, so this keeps the dot and the data and lets the
        // cases put another count in front.
        const auto payload = text.fromFirstOccurrenceOf (".", true, false);

        // The first three cases falsify the count, the next two make the data one character too
        // short or too long for it, and the last uses a character outside the alphabet, which
        // works only while the text contains an A. The count has to be compared with the data
        // first, because decoding would allocate whatever size it names.
        for (const auto& damaged : { "2000000000" + payload, "-5" + payload, "99999999999999999999" + payload,
                                     text.substring (0, text.length() - 1), text + "A", text.replace ("A", "?") })
        {
            auto xml = std::make_unique<juce::XmlElement> (*good);
            xml->getChildByName ("STATE_A")->deleteAllChildElements();
            xml->getChildByName ("STATE_A")->addTextElement (damaged);

            TorvelAudioProcessor restored;
            restore (restored, encode (*xml));
            EXPECT_EQ (restored.getStatePresetRef (0), "Factory/Guitar Pinned") << damaged.substring (0, 24);
        }
    }
}
