/*
 * Checks a newly built processor from the outside: which channel layouts it accepts, how its
 * default buses are set up, what it reports about itself and where its meters stand before audio
 * has run. The layout test walks a table and asks about each layout without applying it, while the
 * others read values through getters. Each test builds its own processor, so no state passes
 * between them and their order does not matter.
 */
#include "processor/TorvelAudioProcessor.h"

#include <gtest/gtest.h>

namespace
{
    struct LayoutCase
    {
        juce::AudioChannelSet input, output;
        bool accepted;
    };

    TEST (BusLayout, OnlyMonoToMonoAndStereoToStereoAreAccepted)
    {
        using Set = juce::AudioChannelSet;
        // A layout passes when both sides are the same set and that set is mono or stereo. The
        // discrete pair has two channels per side just like stereo and is still refused, so a
        // check that merely counted channels would fail here.
        const LayoutCase cases[] {
            { Set::mono(), Set::mono(), true },
            { Set::stereo(), Set::stereo(), true },
            { Set::mono(), Set::stereo(), false },
            { Set::stereo(), Set::mono(), false },
            { Set::createLCR(), Set::createLCR(), false },
            { Set::quadraphonic(), Set::quadraphonic(), false },
            { Set::disabled(), Set::stereo(), false },
            { Set::stereo(), Set::disabled(), false },
            { Set::discreteChannels (2), Set::discreteChannels (2), false },
        };

        TorvelAudioProcessor processor;

        for (const auto& c : cases)
        {
            juce::AudioProcessor::BusesLayout layout;
            layout.inputBuses.add (c.input);
            layout.outputBuses.add (c.output);
            EXPECT_EQ (processor.isBusesLayoutSupported (layout), c.accepted)
                << c.input.getDescription() << " -> " << c.output.getDescription();
        }
    }

    TEST (BusLayout, DefaultsToStereoBusesNamedInputAndOutput)
    {
        TorvelAudioProcessor processor;
        // The bus counts are asserted, not just expected, because getBus (..., 0) is dereferenced
        // below and gives null when there is no such bus.
        ASSERT_EQ (processor.getBusCount (true), 1);
        ASSERT_EQ (processor.getBusCount (false), 1);
        EXPECT_EQ (processor.getBus (true, 0)->getName(), "Input");
        EXPECT_EQ (processor.getBus (false, 0)->getName(), "Output");
        EXPECT_EQ (processor.getMainBusNumInputChannels(), 2);
        EXPECT_EQ (processor.getMainBusNumOutputChannels(), 2);
    }

    TEST (ProcessorShell, ReportsItsIdentityAndSimpleProperties)
    {
        TorvelAudioProcessor processor;
        EXPECT_EQ (processor.getName(), "Torvel");
        EXPECT_EQ (processor.getTailLengthSeconds(), 0.0);
        EXPECT_FALSE (processor.acceptsMidi());
        EXPECT_FALSE (processor.producesMidi());
        EXPECT_FALSE (processor.isMidiEffect());
        EXPECT_TRUE (processor.hasEditor());
        EXPECT_EQ (processor.getNumPrograms(), 1);
        EXPECT_EQ (processor.getCurrentProgram(), 0);
        EXPECT_EQ (processor.getProgramName (0), "");
        EXPECT_EQ (processor.getParameters().state.getType().toString(), "PARAMETERS_V2");
        EXPECT_EQ (processor.getParameters().processor.getParameters().size(), 19);
    }

    TEST (ProcessorShell, StartsWithMetersAtTheirFloors)
    {
        TorvelAudioProcessor processor;
        for (int ch = 0; ch < 2; ++ch)
        {
            EXPECT_EQ (processor.getOutputPeakDb (ch), -100.0f);
            EXPECT_EQ (processor.getGainReductionDb (ch), 0.0f);
        }
        EXPECT_EQ (processor.getMeterSerial(), 0u);
    }
}
