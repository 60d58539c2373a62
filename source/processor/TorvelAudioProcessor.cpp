#include "TorvelAudioProcessor.h"

#include "ParameterIds.h"
#include "ParameterLayout.h"
#include "state/HostStateChunk.h"

#include <cmath>

namespace
{
    constexpr float peakFloorDb = -100.0f;

    float peakToDb (float peak) noexcept
    {
        return peak > 0.0f ? juce::jmax (20.0f * std::log10 (peak), peakFloorDb) : peakFloorDb;
    }
}

juce::AudioProcessor::BusesProperties TorvelAudioProcessor::busesProperties()
{
    return BusesProperties()
        .withInput ("Input", juce::AudioChannelSet::stereo(), true)
        .withOutput ("Output", juce::AudioChannelSet::stereo(), true);
}

TorvelAudioProcessor::TorvelAudioProcessor()
    : juce::AudioProcessor (busesProperties()),
      parameters (*this, nullptr, "PARAMETERS_V2", createParameterLayout()),
      poller ([this] { handleAsyncUpdate(); }),
      abStates (parameters, stateLock, [this] { requestUiRefresh(); }),
      vst3StateGuard ([this] (const void* data, size_t size) { return HostStateChunk (abStates).accepts (data, size); })
{
    for (auto& channel : outputPeakDb)
        channel.store (peakFloorDb);
    for (auto& channel : gainReductionDb)
        channel.store (0.0f);
    meterSerial.store (0);

    defaultParameterState = parameters.copyState();

    presetLibrary = std::make_unique<PresetLibrary> (parameters, TORVEL_PRODUCT_NAME);

    for (int channel = 0; channel < 2; ++channel)
    {
        gainReductionDb[(size_t) channel].store (0.0f);
        outputPeakDb[(size_t) channel].store (peakFloorDb);
    }

    // A failed load keeps the layout defaults; both states start out referring to the default preset.
    if (const auto defaultPreset = presetLibrary->resolvePresetFile (PresetLibrary::defaultPresetRef);
        defaultPreset.existsAsFile())
        presetLibrary->loadPresetFile (defaultPreset);
    else
        parameters.replaceState (defaultParameterState.createCopy());

    abStates.captureInitialStates();

    // The listener is registered only now, so the preset load above reaches no dirty tracking.
    abStates.attachTrackedParameters (*this);
    abStates.captureBaseline (0);
    abStates.captureBaseline (1);

    poller.start();
}

TorvelAudioProcessor::~TorvelAudioProcessor()
{
    poller.stop();
    cancelPendingUpdate();
    uiRefreshPending.store (false);
    abStates.detachTrackedParameters (*this);
}

//==============================================================================
const juce::String TorvelAudioProcessor::getName() const { return TORVEL_PRODUCT_NAME; }

void TorvelAudioProcessor::prepareToPlay (double, int)
{
    const juce::ScopedLock lock (stateLock);
}

void TorvelAudioProcessor::releaseResources()
{
    cancelPendingUpdate();
    uiRefreshPending.store (false);
}

void TorvelAudioProcessor::processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer&)
{
    const juce::ScopedNoDenormals noDenormals;

    if (buffer.getNumSamples() <= 0 || buffer.getNumChannels() <= 0)
        return;

    passThroughWithMeters (buffer);
}

void TorvelAudioProcessor::passThroughWithMeters (juce::AudioBuffer<float>& block) noexcept
{
    gainReductionDb[0].store (0.0f, std::memory_order_relaxed);
    gainReductionDb[1].store (0.0f, std::memory_order_relaxed);

    const auto numSamples = block.getNumSamples();
    const auto numChannels = juce::jmin (block.getNumChannels(), 2);
    float peak0 = 0.0f, peak1 = 0.0f;

    if (numSamples >= 1 && numChannels >= 1)
    {
        peak0 = block.getMagnitude (0, 0, numSamples);
        peak1 = numChannels == 2 ? block.getMagnitude (1, 0, numSamples) : peak0;
    }

    outputPeakDb[0].store (peakToDb (peak0), std::memory_order_relaxed);
    outputPeakDb[1].store (peakToDb (peak1), std::memory_order_relaxed);
    meterSerial.fetch_add (1);
}

bool TorvelAudioProcessor::isBusesLayoutSupported (const BusesLayout& layouts) const
{
    const auto output = layouts.getMainOutputChannelSet();

    if (output != juce::AudioChannelSet::mono() && output != juce::AudioChannelSet::stereo())
        return false;

    return layouts.getMainInputChannelSet() == output;
}

double TorvelAudioProcessor::getTailLengthSeconds() const { return 0.0; }
bool TorvelAudioProcessor::acceptsMidi() const { return false; }
bool TorvelAudioProcessor::producesMidi() const { return false; }
bool TorvelAudioProcessor::isMidiEffect() const { return false; }

juce::AudioProcessorEditor* TorvelAudioProcessor::createEditor()
{
    return new juce::GenericAudioProcessorEditor (*this);
}

bool TorvelAudioProcessor::hasEditor() const { return true; }

int TorvelAudioProcessor::getNumPrograms() { return 1; }
int TorvelAudioProcessor::getCurrentProgram() { return 0; }
void TorvelAudioProcessor::setCurrentProgram (int) {}
const juce::String TorvelAudioProcessor::getProgramName (int) { return {}; }
void TorvelAudioProcessor::changeProgramName (int, const juce::String&) {}

void TorvelAudioProcessor::getStateInformation (juce::MemoryBlock& destData)
{
    HostStateChunk (abStates).write (destData);
}

void TorvelAudioProcessor::setStateInformation (const void* data, int sizeInBytes)
{
    HostStateChunk (abStates).read (data, sizeInBytes);
}

std::int32_t TorvelAudioProcessor::queryIAudioProcessor (const Steinberg::TUID iid, void** obj)
{
    return vst3StateGuard.query (iid, obj, getPlayHead());
}

void TorvelAudioProcessor::parameterChanged (const juce::String& parameterID, float)
{
    // Every change, tracked or not and inside a suppression window too, ends in one recompute.
    const auto recompute = poller.requestCallback (recomputePending);
    abStates.markParameterChanged (parameterID);
}

void TorvelAudioProcessor::handleAsyncUpdate()
{
    if (recomputePending.exchange (false))
    {
        const juce::ScopedLock lock (stateLock);
        abStates.recomputeDirtyMask (abStates.getCurrentSlot());
    }

    if (uiRefreshPending.exchange (false))
        sendChangeMessage();
}

void TorvelAudioProcessor::requestUiRefresh() noexcept
{
    if (! uiRefreshPending.exchange (true))
        poller.pending.store (true);
}

//==============================================================================
float TorvelAudioProcessor::getOutputPeakDb (int channel) const noexcept
{
    return outputPeakDb[channel == 0 ? 0 : 1].load (std::memory_order_relaxed);
}

float TorvelAudioProcessor::getGainReductionDb (int channel) const noexcept
{
    return gainReductionDb[channel == 0 ? 0 : 1].load (std::memory_order_relaxed);
}

juce::uint32 TorvelAudioProcessor::getMeterSerial() const noexcept { return meterSerial.load(); }

void TorvelAudioProcessor::setDevTuningValue (const juce::String& id, float value) { devTuning.setValue (id, value); }
float TorvelAudioProcessor::getDevTuningValue (const juce::String& id) const { return devTuning.getValue (id); }
bool TorvelAudioProcessor::getDevTuningFlag (const juce::String& id) const { return getDevTuningValue (id) > 0.5f; }
