#pragma once

#include "processor/TorvelAudioProcessor.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>

/** Helpers shared by the A/B model, dirty tracking and host chunk tests. */
namespace StateTest
{
    inline juce::RangedAudioParameter& parameter (TorvelAudioProcessor& processor, const juce::String& id)
    {
        auto* p = processor.getParameters().getParameter (id);
        EXPECT_NE (p, nullptr) << id;
        return *p;
    }

    /** Sets a parameter in real units as host automation does (the range's own mapping, then the
        parameter snaps to its legal values). */
    inline void setReal (TorvelAudioProcessor& processor, const juce::String& id, float realValue)
    {
        auto& p = parameter (processor, id);
        p.setValueNotifyingHost (p.getNormalisableRange().convertTo0to1 (realValue));
    }

    inline float real (TorvelAudioProcessor& processor, const juce::String& id)
    {
        return processor.getParameters().getRawParameterValue (id)->load();
    }

    /** Everything a host chunk carries, as one comparable text: both states' data, which one is
        current, references, flags, baselines, "Bypass" and the settings. */
    inline juce::String fingerprint (TorvelAudioProcessor& processor)
    {
        juce::MemoryBlock chunk;
        processor.getStateInformation (chunk);
        const auto xml = juce::AudioProcessor::getXmlFromBinary (chunk.getData(), (int) chunk.getSize());
        return xml != nullptr ? xml->toString() : juce::String();
    }

    /** The written chunk's XML, to be edited by a test and encoded again with encode. */
    inline std::unique_ptr<juce::XmlElement> chunkXml (TorvelAudioProcessor& processor)
    {
        juce::MemoryBlock chunk;
        processor.getStateInformation (chunk);
        return juce::AudioProcessor::getXmlFromBinary (chunk.getData(), (int) chunk.getSize());
    }

    inline juce::MemoryBlock encode (const juce::XmlElement& xml)
    {
        juce::MemoryBlock block;
        juce::AudioProcessor::copyXmlToBinary (xml, block);
        return block;
    }

    inline void restore (TorvelAudioProcessor& processor, const juce::MemoryBlock& chunk)
    {
        processor.setStateInformation (chunk.getData(), (int) chunk.getSize());
    }

    /** The state tree that a state data block holds (invalid when it does not decode). */
    inline juce::ValueTree blockTree (const juce::MemoryBlock& block)
    {
        const auto xml = juce::AudioProcessor::getXmlFromBinary (block.getData(), (int) block.getSize());
        return xml != nullptr ? juce::ValueTree::fromXml (*xml) : juce::ValueTree();
    }

    /** The real value a state data block stores for an id, or NaN when it holds none. */
    inline double blockValue (const juce::MemoryBlock& block, const juce::String& id)
    {
        const auto child = blockTree (block).getChildWithProperty ("id", id);
        return child.isValid() ? (double) child.getProperty ("value") : std::numeric_limits<double>::quiet_NaN();
    }

    /** Counts the change messages the processor sends to its (editor-like) listener. */
    class ChangeCounter : public juce::ChangeListener
    {
    public:
        explicit ChangeCounter (juce::ChangeBroadcaster& b) : broadcaster (b) { broadcaster.addChangeListener (this); }
        ~ChangeCounter() override { broadcaster.removeChangeListener (this); }
        void changeListenerCallback (juce::ChangeBroadcaster*) override { ++count; }

        int count = 0;

    private:
        juce::ChangeBroadcaster& broadcaster;
    };

    /** A fresh processor per test: every case starts from the constructed state. */
    class ProcessorTest : public ::testing::Test
    {
    protected:
        std::unique_ptr<TorvelAudioProcessor> processor = std::make_unique<TorvelAudioProcessor>();
        TorvelAudioProcessor& p = *processor;
    };
}
