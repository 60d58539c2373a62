/*
 * Connects the engine, the host and the editor. Audio enters processBlock, is cut into views no
 * longer than the engine's sub-block limit, and each piece's meter reading goes out through
 * atomics that the meter getters turn into dB. Parameter changes take another path: the listener
 * raises flags, and the poller later recomputes the A/B dirty mask and sends change messages on
 * the message thread. The stateLock keeps that recompute apart from the engine's preparation.
 */
#include "TorvelAudioProcessor.h"

#include "ParameterIds.h"
#include "ParameterLayout.h"
#include "state/HostStateChunk.h"
#include "ui/editor/TorvelAudioProcessorEditor.h"

#include "dsp/ScopedFlushDenormals.h"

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
    // This uses publishReading, not publishMeters, so the serial stays at 0 until a block has been
    // metered.
    publishReading ({});
    meterSerial.store (0);

    // Taken before the preset load, so it holds the layout defaults. The fallback below installs a
    // copy because a ValueTree shares its data, and later edits would otherwise change these
    // defaults too.
    defaultParameterState = parameters.copyState();

    presetLibrary = std::make_unique<PresetLibrary> (parameters, TORVEL_PRODUCT_NAME);

    // A failed load keeps the layout defaults; both states start out referring to the default preset.
    if (const auto defaultPreset = presetLibrary->resolvePresetFile (PresetLibrary::defaultPresetRef);
        defaultPreset.existsAsFile())
        presetLibrary->loadPresetFile (defaultPreset);
    else
        parameters.replaceState (defaultParameterState.createCopy());

    abStates.captureInitialStates();

    // Hands over pointers to the atomics behind the parameters, which stay valid as long as the
    // parameters member lives. They all have the same type, so a swapped pair would compile and
    // silently cross two controls; keep the order connect expects.
    engine.connect ({ parameters.getRawParameterValue (ParamIds::bypass),
                      parameters.getRawParameterValue (ParamIds::inputGain),
                      parameters.getRawParameterValue (ParamIds::outputGain),
                      parameters.getRawParameterValue (ParamIds::attack),
                      parameters.getRawParameterValue (ParamIds::release),
                      parameters.getRawParameterValue (ParamIds::releaseShape),
                      parameters.getRawParameterValue (ParamIds::mix),
                      parameters.getRawParameterValue (ParamIds::threshold),
                      parameters.getRawParameterValue (ParamIds::ratio),
                      parameters.getRawParameterValue (ParamIds::kneeType),
                      parameters.getRawParameterValue (ParamIds::dualMono),
                      parameters.getRawParameterValue (ParamIds::sidechainHpf),
                      parameters.getRawParameterValue (ParamIds::sidechainLpf),
                      parameters.getRawParameterValue (ParamIds::inputTrafo),
                      parameters.getRawParameterValue (ParamIds::outputTrafo),
                      parameters.getRawParameterValue (ParamIds::mode),
                      parameters.getRawParameterValue (ParamIds::safeLimiterMode),
                      parameters.getRawParameterValue (ParamIds::evenSaturation),
                      parameters.getRawParameterValue (ParamIds::oddSaturation) });

    // The listener is registered only now, so the preset load above reaches no dirty tracking.
    abStates.attachTrackedParameters (*this);
    abStates.captureBaseline (0);
    abStates.captureBaseline (1);

    // Started last, so the first tick finds everything handleAsyncUpdate uses already set up.
    poller.start();
}

TorvelAudioProcessor::~TorvelAudioProcessor()
{
    // The poller stops before the listener is detached: a parameter change arriving in between can
    // still raise flags, but no tick acts on them.
    poller.stop();
    cancelPendingUpdate();
    uiRefreshPending.store (false);
    abStates.detachTrackedParameters (*this);
}

//==============================================================================
const juce::String TorvelAudioProcessor::getName() const { return TORVEL_PRODUCT_NAME; }

void TorvelAudioProcessor::prepareToPlay (double sampleRate, int maximumExpectedSamplesPerBlock)
{
    const juce::ScopedLock lock (stateLock);
    engine.prepare (sampleRate, maximumExpectedSamplesPerBlock, getTotalNumOutputChannels());
}

void TorvelAudioProcessor::releaseResources()
{
    // Drops a waiting interface refresh only. The poller keeps running and recomputePending is
    // left alone, so a recompute already asked for still takes place.
    cancelPendingUpdate();
    uiRefreshPending.store (false);
}

void TorvelAudioProcessor::processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer&)
{
    const ScopedFlushDenormals flushDenormals;

    const auto numSamples = buffer.getNumSamples();

    if (numSamples <= 0 || buffer.getNumChannels() <= 0)
        return;

    const auto limit = engine.getSubBlockLimit();

    // With a limit of 0 the loop below would never advance, so the audio is left untouched and
    // only metered.
    if (limit <= 0)
    {
        passThroughWithMeters (buffer);
        return;
    }

    // Sub-blocks are views of the host's channels: no copy, no allocation.
    const juce::dsp::AudioBlock<float> block (buffer);

    // The last piece may be shorter: with a limit of 512, a block of 1200 samples gives pieces of
    // 512, 512 and 176.
    for (int start = 0; start < numSamples; start += limit)
        processSubBlock (block.getSubBlock ((size_t) start, (size_t) juce::jmin (limit, numSamples - start)));
}

void TorvelAudioProcessor::processSubBlock (const juce::dsp::AudioBlock<float>& block) noexcept
{
    if (block.getNumSamples() < 1 || block.getNumChannels() < 1)
        return;

    // Each piece publishes its own reading, so the serial can move several times within one host
    // block and a slow reader sees just the latest.
    publishMeters (engine.process (block));
}

void TorvelAudioProcessor::passThroughWithMeters (juce::AudioBuffer<float>& block) noexcept
{
    publishMeters (MeterReading::ofUntouchedBlock (juce::dsp::AudioBlock<float> (block)));
}

void TorvelAudioProcessor::publishMeters (const MeterReading& reading) noexcept
{
    publishReading (reading);

    // Only the audio thread writes the serial, so no read-modify-write is needed; the release store
    // makes the reading visible to whoever sees the new serial.
    meterSerial.store (meterSerial.load (std::memory_order_relaxed) + 1, std::memory_order_release);
}

void TorvelAudioProcessor::publishReading (const MeterReading& reading) noexcept
{
    // The linear values: their dB conversions run on the reading side, off the audio thread.
    for (size_t channel = 0; channel < 2; ++channel)
    {
        outputPeak[channel].store (reading.peak[channel], std::memory_order_relaxed);
        smallestGain[channel].store (reading.smallestGain[channel], std::memory_order_relaxed);
    }
}

MeterReading TorvelAudioProcessor::latestReading() const noexcept
{
    // Each value is atomic but the set is not, so a read during a publish can mix values from two
    // neighbouring readings.
    MeterReading reading;

    for (size_t channel = 0; channel < 2; ++channel)
    {
        reading.peak[channel] = outputPeak[channel].load (std::memory_order_relaxed);
        reading.smallestGain[channel] = smallestGain[channel].load (std::memory_order_relaxed);
    }

    return reading;
}

bool TorvelAudioProcessor::isBusesLayoutSupported (const BusesLayout& layouts) const
{
    const auto output = layouts.getMainOutputChannelSet();

    if (output != juce::AudioChannelSet::mono() && output != juce::AudioChannelSet::stereo())
        return false;

    // Input and output must match, so mono to stereo is refused.
    return layouts.getMainInputChannelSet() == output;
}

double TorvelAudioProcessor::getTailLengthSeconds() const { return 0.0; }
bool TorvelAudioProcessor::acceptsMidi() const { return false; }
bool TorvelAudioProcessor::producesMidi() const { return false; }
bool TorvelAudioProcessor::isMidiEffect() const { return false; }

juce::AudioProcessorEditor* TorvelAudioProcessor::createEditor()
{
    return new TorvelAudioProcessorEditor (*this);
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

// Automation can bring this call in on the audio thread, so the recompute, which takes a lock, is
// left to the poller.
void TorvelAudioProcessor::parameterChanged (const juce::String& parameterID, float)
{
    // Every change, tracked or not and inside a suppression window too, ends in one recompute.
    const auto recompute = poller.requestCallback (recomputePending);
    // The recompute guard is destroyed after this call, so the flags go up once the change has
    // been marked. Without that local variable no recompute would be requested.
    abStates.markParameterChanged (parameterID);
}

void TorvelAudioProcessor::handleAsyncUpdate()
{
    // The flag is cleared before the work, so a change arriving during the recompute raises it
    // again for a later tick. The recompute precedes the refresh check, so a refresh requested
    // while it runs goes out in the same tick.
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
    // Only the first request since the last delivery wakes the poller. The refresh flag is set
    // before pending, so the tick that takes pending also finds the refresh.
    if (! uiRefreshPending.exchange (true))
        poller.pending.store (true);
}

//==============================================================================
float TorvelAudioProcessor::getOutputPeakDb (int channel) const noexcept
{
    // Any index other than 0 reads channel 1, which keeps the access inside the two-element
    // arrays.
    return latestReading().peakDb (channel == 0 ? 0 : 1);
}

float TorvelAudioProcessor::getGainReductionDb (int channel) const noexcept
{
    return latestReading().gainReductionDb (channel == 0 ? 0 : 1);
}

// The acquire pairs with the release store in publishMeters: whoever reads the serial first and
// the levels afterwards gets that reading or a newer one.
juce::uint32 TorvelAudioProcessor::getMeterSerial() const noexcept { return meterSerial.load (std::memory_order_acquire); }

void TorvelAudioProcessor::setDevTuningValue (const juce::String& id, float value) { devTuning.setValue (id, value); }
float TorvelAudioProcessor::getDevTuningValue (const juce::String& id) const { return devTuning.getValue (id); }
// Flags live in the same float table, so DevV3, with its default of 0, is off until set above 0.5;
// an unknown id is also off.
bool TorvelAudioProcessor::getDevTuningFlag (const juce::String& id) const { return getDevTuningValue (id) > 0.5f; }
