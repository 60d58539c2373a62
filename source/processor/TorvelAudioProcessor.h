#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include "DevTuningStore.h"
#include "MeterSource.h"
#include "MessageThreadPoller.h"
#include "Vst3StateGuard.h"
#include "state/AbStateModel.h"
#include "state/PresetLibrary.h"
#include "dsp/CompressorEngine.h"

#include <array>
#include <atomic>
#include <memory>

/** The plug-in's processor: one per plug-in instance, created and deleted by the host wrapper.

    It reads as the table of contents of the plug-in: it owns the parameter tree, the DSP engine, the
    meters and the developer tuning store, and delegates the work to the classes that own it.
*/
class TorvelAudioProcessor : public juce::AudioProcessor,
                             public juce::ChangeBroadcaster,
                             public juce::AsyncUpdater,
                             public juce::AudioProcessorValueTreeState::Listener,
                             public juce::VST3ClientExtensions,
                             public MeterSource
{
public:
    TorvelAudioProcessor();
    ~TorvelAudioProcessor() override;

    //==============================================================================
    const juce::String getName() const override;

    void prepareToPlay (double sampleRate, int maximumExpectedSamplesPerBlock) override;
    void releaseResources() override;
    void processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi) override;
    using juce::AudioProcessor::processBlock;

    bool isBusesLayoutSupported (const BusesLayout& layouts) const override;

    double getTailLengthSeconds() const override;
    bool acceptsMidi() const override;
    bool producesMidi() const override;
    bool isMidiEffect() const override;

    juce::AudioProcessorEditor* createEditor() override;
    bool hasEditor() const override;

    int getNumPrograms() override;
    int getCurrentProgram() override;
    void setCurrentProgram (int index) override;
    const juce::String getProgramName (int index) override;
    void changeProgramName (int index, const juce::String& newName) override;

    void getStateInformation (juce::MemoryBlock& destData) override;
    void setStateInformation (const void* data, int sizeInBytes) override;

    /** Dirty tracking of the tracked parameters; any thread, lock-free. */
    void parameterChanged (const juce::String& parameterID, float newValue) override;

    /** The deferred state work, run by the poller on the message thread. */
    void handleAsyncUpdate() override;

    //==============================================================================
    /** Asks for one change message on the next poller tick; any thread, two atomic operations. */
    void requestUiRefresh() noexcept;

    /** Starts the poller's 16 ms period afresh from now, so that an editor can put its own 16 ms
        timers in step with it (message thread). */
    void restartPollerTicks() { poller.start(); }

    /** The host parameters. */
    juce::AudioProcessorValueTreeState& getParameters() noexcept { return parameters; }

    /** The preset folders and files; lives as long as the processor. Message thread. */
    PresetLibrary* getPresetLibrary() noexcept { return presetLibrary.get(); }

    /** Guards the A/B model; recursive. Taken by the state operations, the host state calls, preset
        loading and saving and prepareToPlay, never by processBlock. */
    juce::CriticalSection& getStateLock() noexcept { return stateLock; }

    //==============================================================================
    /** The A/B states (message thread; slot 0 is A, 1 is B, clamped). See AbStateModel. */
    void selectStateA() { abStates.selectStateA(); }
    void selectStateB() { abStates.selectStateB(); }
    bool copyState (int sourceSlot, int destinationSlot) { return abStates.copyState (sourceSlot, destinationSlot); }
    bool resetStateToDefaults (int slot) { return abStates.resetStateToDefaults (slot); }
    void ensureBaseline (int slot) { abStates.ensureBaseline (slot); }
    void captureBaseline (int slot) { abStates.captureBaseline (slot); }
    bool baselineFromStoredState (int slot) { return abStates.baselineFromStoredState (slot); }
    bool getStateData (int slot, juce::MemoryBlock& out) const { return abStates.getStateData (slot, out); }
    bool setStateData (int slot, const juce::MemoryBlock& data) { return abStates.setStateData (slot, data); }
    void getStateBaseline (int slot, std::vector<float>& out) const { abStates.getStateBaseline (slot, out); }
    void setStateMetadata (int slot, const juce::String& presetRef, bool isDirty, bool hasBaseline,
                           const std::vector<float>& baseline)
    {
        abStates.setStateMetadata (slot, presetRef, isDirty, hasBaseline, baseline);
    }
    void setCurrentPresetRef (const juce::String& presetRef) { abStates.setCurrentPresetRef (presetRef); }
    juce::String getStatePresetRef (int slot) const { return abStates.getStatePresetRef (slot); }
    /** Lock-free readers, any thread. */
    bool isStateDirty (int slot) const noexcept { return abStates.isStateDirty (slot); }
    bool isStateAActive() const noexcept { return abStates.isStateAActive(); }
    bool hasStateBaseline (int slot) const noexcept { return abStates.hasStateBaseline (slot); }

    /** The editor settings saved in the host state; any thread. */
    bool isInfoPanelVisible() const noexcept { return abStates.isInfoPanelVisible(); }
    void setInfoPanelVisible (bool shouldBeVisible) noexcept { abStates.setInfoPanelVisible (shouldBeVisible); }
    bool areUiShortcutsEnabled() const noexcept { return abStates.areUiShortcutsEnabled(); }
    void setUiShortcutsEnabled (bool shouldBeEnabled) noexcept { abStates.setUiShortcutsEnabled (shouldBeEnabled); }

    /** The whole A/B model, for the code that works on it beyond the operations above. */
    AbStateModel& getStateModel() noexcept { return abStates; }

    /** Under the VST3 wrapper: puts Vst3StateGuard in front of the wrapper's component state calls. */
    std::int32_t queryIAudioProcessor (const Steinberg::TUID iid, void** obj) override;

    //==============================================================================
    /** Meters of output channel 0 or 1 (any other index reads channel 1); relaxed loads, any thread. */
    float getOutputPeakDb (int channel) const noexcept override;
    float getGainReductionDb (int channel) const noexcept override;
    /** Incremented once per processed sub-block. */
    juce::uint32 getMeterSerial() const noexcept override;
    int getNumMeterChannels() const noexcept override { return getTotalNumOutputChannels(); }

    //==============================================================================
    /** Developer tuning values (message thread): unknown ids and non-finite values change nothing. */
    void setDevTuningValue (const juce::String& id, float value);
    float getDevTuningValue (const juce::String& id) const;
    bool getDevTuningFlag (const juce::String& id) const;

private:
    static BusesProperties busesProperties();

    void processSubBlock (const juce::dsp::AudioBlock<float>& block) noexcept;
    void passThroughWithMeters (juce::AudioBuffer<float>& block) noexcept;
    void publishMeters (const MeterReading& reading) noexcept;
    void publishReading (const MeterReading& reading) noexcept;
    MeterReading latestReading() const noexcept;

    //==============================================================================
    juce::AudioProcessorValueTreeState parameters;

    std::atomic<bool> recomputePending { false };

    Ostrel::rt::MessageThreadPoller poller;

    juce::CriticalSection stateLock;
    AbStateModel abStates;

    juce::ValueTree defaultParameterState;

    std::atomic<bool> uiRefreshPending { false };

    std::unique_ptr<PresetLibrary> presetLibrary;

    CompressorEngine engine;

    DevTuningStore devTuning;

    Vst3StateGuard vst3StateGuard;

    std::array<std::atomic<float>, 2> outputPeak {}, smallestGain {}; // the last sub-block's reading, linear
    std::atomic<juce::uint32> meterSerial { 0 };

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (TorvelAudioProcessor)
};
