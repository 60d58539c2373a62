/*
 * Turns the host's C calls on an opaque instance pointer into calls on the PluginInstance inside
 * it, and turns the outcomes into result codes. The host reaches most functions through one
 * constant table; the audio procedure stands apart from it. A host creates an instance and must
 * initialise it before blocks can be processed, while parameters and state chunks are served
 * without that check. Both chunk reads save the state afresh, so nothing is cached between them.
 */
#include "InstanceInterface.h"

#include "GuardedCall.h"
#include "HostServices.h"
#include "OstAaxInstance.h"
#include "ViewInterface.h"

#include <cmath>
#include <limits>

namespace Ostrel::aax
{
namespace
{
    OstAaxInstance* create()
    {
        // The assignment happens only once the constructor has finished, so a constructor that
        // throws leaves this null. The result code is dropped here: the pointer alone tells the
        // host.
        OstAaxInstance* instance = nullptr;
        guardedCall ("Creating an instance", [&] { instance = new OstAaxInstance(); return ostAaxOk; });
        return instance;
    }

    void destroy (OstAaxInstance* instance)
    {
        // The check comes first because closeViewOf takes a reference, which a null pointer cannot
        // supply.
        if (instance == nullptr)
            return;

        // A host that forgets to close the view first: the editor goes before its processor.
        closeViewOf (*instance);
        delete instance;
    }

    OstAaxResult initialise (OstAaxInstance* instance, int32_t numIns, int32_t numOuts, double sampleRate, int32_t maxBlock)
    {
        if (instance == nullptr)
            return ostAaxInvalidArgument;

        return guardedCall ("Initialising", [&]
        {
            // A refusal also ends any earlier set-up, so processing then answers
            // ostAaxNotInitialised until a later call succeeds. For example, 1 in and 2 out is
            // refused at any rate.
            if (instance->plugin.initialise (numIns, numOuts, sampleRate, maxBlock))
                return ostAaxOk;

            HostServices::report ("Refused " + juce::String (numIns) + " in, " + juce::String (numOuts) + " out at "
                                  + juce::String (sampleRate) + " Hz, blocks up to " + juce::String (maxBlock));
            return ostAaxRefused;
        });
    }

    int32_t getNumParameters (const OstAaxInstance* instance)
    {
        // The count includes the wrapper's bypass: a processor with 12 parameters of its own gives
        // 13.
        return instance != nullptr ? instance->plugin.getParameters().size() : 0;
    }

    const char* getParameterId (const OstAaxInstance* instance, int32_t index)
    {
        return instance != nullptr ? instance->plugin.getParameters().getId (index) : nullptr;
    }

    OstAaxResult getParameterValue (const OstAaxInstance* instance, const char* id, double* value)
    {
        if (instance == nullptr || value == nullptr)
            return ostAaxInvalidArgument;

        // The optional keeps an unknown id apart from a real value of 0. The caller's variable is
        // written only on success.
        const auto found = instance->plugin.getParameters().getValue (id);

        if (! found)
            return ostAaxUnknownParameter;

        *value = *found;
        return ostAaxOk;
    }

    OstAaxResult setParameterValue (OstAaxInstance* instance, const char* id, double value)
    {
        // NaN must be caught here: every comparison with it is false, so the clamp below would let
        // it through.
        if (instance == nullptr || std::isnan (value))
            return ostAaxInvalidArgument;

        return guardedCall ("Setting a parameter", [&]
        {
            // Clamping happens in double, before the narrowing: 1e300 does not fit a float, but
            // arrives as 1.0.
            return instance->plugin.getParameters().setValue (id, (float) juce::jlimit (0.0, 1.0, value))
                       ? ostAaxOk : ostAaxUnknownParameter;
        });
    }

    OstAaxResult checkChunk (const OstAaxInstance* instance, OstAaxTypeId chunkId)
    {
        // The instance is judged before the id, so a null instance gives ostAaxInvalidArgument
        // whatever chunk is asked for.
        if (instance == nullptr)
            return ostAaxInvalidArgument;

        return chunkId == OST_AAX_STATE_CHUNK_ID ? ostAaxOk : ostAaxUnknownChunk;
    }

    OstAaxResult getChunkSize (OstAaxInstance* instance, OstAaxTypeId chunkId, uint32_t* size)
    {
        if (size == nullptr)
            return ostAaxInvalidArgument;

        if (const auto checked = checkChunk (instance, chunkId); checked != ostAaxOk)
            return checked;

        // Measuring means saving the whole state, so this costs about as much as getChunk. If the
        // state changes before getChunk saves it again, the size given here may no longer fit.
        return guardedCall ("Saving the state", [&]
        {
            *size = (uint32_t) instance->plugin.saveState().getSize();
            return ostAaxOk;
        });
    }

    OstAaxResult getChunk (OstAaxInstance* instance, OstAaxTypeId chunkId, void* data, uint32_t capacity, uint32_t* size)
    {
        if (size == nullptr)
            return ostAaxInvalidArgument;

        if (const auto checked = checkChunk (instance, chunkId); checked != ostAaxOk)
            return checked;

        return guardedCall ("Saving the state", [&]
        {
            const auto state = instance->plugin.saveState();
            *size = (uint32_t) state.getSize();

            // The size has been written by now, so the caller learns what to allocate. A state of
            // 300 bytes with a capacity of 256 yields size 300, untouched data and
            // ostAaxBufferTooSmall.
            if (state.getSize() > capacity)
                return ostAaxBufferTooSmall;

            // A null buffer is accepted only for an empty state, where there is nothing to copy.
            if (data == nullptr && ! state.isEmpty())
                return ostAaxInvalidArgument;

            state.copyTo (data, 0, state.getSize());
            return ostAaxOk;
        });
    }

    OstAaxResult setChunk (OstAaxInstance* instance, OstAaxTypeId chunkId, const void* data, uint32_t size)
    {
        if (const auto checked = checkChunk (instance, chunkId); checked != ostAaxOk)
            return checked;

        // restoreState takes an int, so sizes above 2147483647 are refused before the cast could
        // change them. Null data with size 0 passes on to the processor.
        if ((data == nullptr && size > 0) || size > (uint32_t) std::numeric_limits<int>::max())
            return ostAaxInvalidArgument;

        return guardedCall ("Restoring the state", [&]
        {
            // The processor returns no verdict on the data, so ostAaxOk says only that the call
            // came back.
            instance->plugin.restoreState (data, (int) size);
            return ostAaxOk;
        });
    }

    // The fields are filled by position, so this order must follow the struct's declaration.
    const OstAaxInstanceInterface instanceInterface {
        create,
        destroy,
        initialise,
        getNumParameters,
        getParameterId,
        getParameterValue,
        setParameterValue,
        getChunkSize,
        getChunk,
        setChunk
    };
}

const OstAaxInstanceInterface& getInstanceInterface() noexcept { return instanceInterface; }

OstAaxResult processNative (const OstAaxProcessContext* context)
{
    if (context == nullptr || context->instance == nullptr)
        return ostAaxInvalidArgument;

    auto& plugin = context->instance->plugin;

    // process would refuse this too, but with the same false as for a missing pointer; asking
    // first gives the host a distinct code.
    if (! plugin.isInitialised())
        return ostAaxNotInitialised;

    // Only the prepare for a grown block can throw; the audio thread reports nothing to the host.
    try
    {
        return plugin.process (context->inputs, context->outputs, context->blockLength) ? ostAaxOk
                                                                                       : ostAaxInvalidArgument;
    }
    catch (...)
    {
        // An exception must not leave through the C function pointer into the host, so it ends
        // here as a code.
        return ostAaxFailed;
    }
}
}
