/*  The C interface between an AAX host and `Torvel AAX` on this platform.

    The vendor's SDK is not available here, so the AAX deliverable speaks this small interface of our
    own: the same entry points, registration data, parameters, chunk, process call and view (editor)
    that the AAX build offers its hosts, as plain C structs and function tables. The library implements it; the
    project's test host includes it to drive the library through dlopen.

    Threads: everything except a component's process procedure is called from the host's main thread;
    the process procedure runs on the host's audio thread. The library runs its views on a message
    thread of its own, from which it calls the host's view container.
*/
#pragma once

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

/** Result of every call: 0 is success, negative values are failures. */
typedef int32_t OstAaxResult;

enum OstAaxResultCode
{
    ostAaxOk                = 0,
    ostAaxNotImplemented    = -1,
    ostAaxInvalidArgument   = -2,
    ostAaxNotInitialised    = -3,
    ostAaxUnknownParameter  = -4,
    ostAaxUnknownChunk      = -5,
    ostAaxBufferTooSmall    = -6,
    ostAaxRefused           = -7,   /**< a set-up the instance cannot run */
    ostAaxFailed            = -8
};

/** A four-character code such as 'OSTR', first character in the top byte. */
typedef uint32_t OstAaxTypeId;

/** The one chunk an instance saves and restores: 'juce', the processor's state data. */
#define OST_AAX_STATE_CHUNK_ID ((OstAaxTypeId) 0x6a756365)

/** The plug-in interface version this layer stands in for, 2.9.0: major, minor, revision in 16 bits each. */
#define OST_AAX_SDK_VERSION (((uint64_t) 2 << 32) | ((uint64_t) 9 << 16) | (uint64_t) 0)

/** Category bits of an effect. */
enum OstAaxCategory
{
    ostAaxCategoryDynamics = 0x02,
    ostAaxCategoryHarmonic = 0x40
};

/** What a component declares: the fields of its processing context and its capabilities. */
enum OstAaxComponentFeature
{
    ostAaxFeatureAudioIn            = 1 << 0,
    ostAaxFeatureAudioOut           = 1 << 1,
    ostAaxFeatureBlockLength        = 1 << 2,
    ostAaxFeatureBypassPort         = 1 << 3,
    ostAaxFeatureCanBypass          = 1 << 4,
    ostAaxFeatureMultiMono          = 1 << 5,
    ostAaxFeatureObservesTransport  = 1 << 6,
    ostAaxFeatureMidiNodes          = 1 << 7,
    ostAaxFeatureMeters             = 1 << 8,
    ostAaxFeatureSideChainInput     = 1 << 9
};

//==============================================================================
/** The host's services, handed to ACFStartup. */
typedef struct OstAaxHostServices
{
    void* context;

    /** Receives the plug-in's reports of refused calls, as UTF-8 text; may be null. */
    void (*trace) (void* context, const char* message);
} OstAaxHostServices;

/** One plug-in instance; opaque to the host. */
typedef struct OstAaxInstance OstAaxInstance;

/** One block for one instance. Input and output pointers may be the same buffers. */
typedef struct OstAaxProcessContext
{
    OstAaxInstance* instance;
    const float* const* inputs;     /**< one pointer per input channel of the component */
    float* const* outputs;          /**< one pointer per output channel of the component */
    int32_t blockLength;            /**< samples in this block */
} OstAaxProcessContext;

/** A component's native process procedure (audio thread). Fails without touching the outputs when
    the instance is not initialised or the context is incomplete. */
typedef OstAaxResult (*OstAaxProcessProcedure) (const OstAaxProcessContext* context);

/** Creates and drives instances (host's main thread). Parameter ids are UTF-8 strings; values are
    normalised to 0..1. */
typedef struct OstAaxInstanceInterface
{
    /** A new instance, or null when it could not be created. */
    OstAaxInstance* (*create) (void);
    void (*destroy) (OstAaxInstance* instance);

    /** Sets the component's channel layout and prepares processing for the rate and the largest
        block the host expects. May be called again to change them. */
    OstAaxResult (*initialise) (OstAaxInstance* instance, int32_t numInputChannels, int32_t numOutputChannels,
                                double sampleRate, int32_t maximumBlockLength);

    int32_t (*getNumParameters) (const OstAaxInstance* instance);
    /** The id of the parameter at an index, valid while the instance lives; null out of range. */
    const char* (*getParameterId) (const OstAaxInstance* instance, int32_t index);
    OstAaxResult (*getParameterValue) (const OstAaxInstance* instance, const char* parameterId, double* normalisedValue);
    /** Values outside 0..1 are clamped; a value that is not a number is refused. */
    OstAaxResult (*setParameterValue) (OstAaxInstance* instance, const char* parameterId, double normalisedValue);

    OstAaxResult (*getChunkSize) (OstAaxInstance* instance, OstAaxTypeId chunkId, uint32_t* size);
    /** Writes the chunk and its size; with too little capacity writes only the size needed and
        returns ostAaxBufferTooSmall. */
    OstAaxResult (*getChunk) (OstAaxInstance* instance, OstAaxTypeId chunkId, void* data, uint32_t capacity, uint32_t* size);
    OstAaxResult (*setChunk) (OstAaxInstance* instance, OstAaxTypeId chunkId, const void* data, uint32_t size);
} OstAaxInstanceInterface;

//==============================================================================
/** Modifier keys as the host reports them with a parameter click. */
enum OstAaxModifier
{
    ostAaxModifierShift     = 1 << 0,
    ostAaxModifierControl   = 1 << 1,
    ostAaxModifierAlt       = 1 << 2,
    ostAaxModifierSuper     = 1 << 3
};

/** The host's side of an open view, copied when the view opens. The library calls it from its own
    message thread while the view is open. */
typedef struct OstAaxViewContainer
{
    void* context;

    /** The host's modifier keys at this moment (OstAaxModifier bits). */
    uint32_t (*getModifiers) (void* context);

    /** A mouse press, drag or release over the view's control of this parameter (its id), with the
        host's modifier keys: the host's cue for its automation shortcuts on the plug-in's controls. */
    OstAaxResult (*handleParameterMouseDown) (void* context, const char* parameterId, uint32_t modifiers);
    OstAaxResult (*handleParameterMouseDrag) (void* context, const char* parameterId, uint32_t modifiers);
    OstAaxResult (*handleParameterMouseUp) (void* context, const char* parameterId, uint32_t modifiers);
} OstAaxViewContainer;

/** The open view (editor) of an instance; opaque to the host. */
typedef struct OstAaxView OstAaxView;

/** Opens and closes the plug-in's view (host's main thread). */
typedef struct OstAaxViewInterface
{
    /** Creates the instance's editor, showing it inside the host's native window (an X11 window
        id) or, with 0, keeping it off screen. Null when the instance already has an open view, the
        container lacks a callback, or the plug-in has no editor. */
    OstAaxView* (*open) (OstAaxInstance* instance, const OstAaxViewContainer* container, uintptr_t parentWindow);

    /** Deletes the editor; the handle is invalid afterwards. Destroying an instance closes its view. */
    void (*close) (OstAaxView* view);

    /** The view's size in pixels. */
    OstAaxResult (*getSize) (const OstAaxView* view, int32_t* width, int32_t* height);
} OstAaxViewInterface;

//==============================================================================
enum { ostAaxMaxComponents = 4 };

/** One accepted channel layout of the effect. */
typedef struct OstAaxComponentDescription
{
    int32_t numInputChannels;
    int32_t numOutputChannels;
    uint32_t features;                      /**< OstAaxComponentFeature bits */
    OstAaxTypeId nativePluginId;
    OstAaxTypeId audioSuitePluginId;
    OstAaxProcessProcedure processNative;
} OstAaxComponentDescription;

/** What ACFRegisterPlugin tells the host about the effect. The strings belong to the library and stay
    valid while it is loaded. */
typedef struct OstAaxEffectDescription
{
    const char* effectIdentifier;
    const char* manufacturerName;
    const char* packageName;
    uint32_t packageVersion;                /**< 0x00MMmmrr */
    uint32_t categories;                    /**< OstAaxCategory bits */
    OstAaxTypeId manufacturerId;
    OstAaxTypeId productId;
    const char* pageTable;                  /**< control-surface page table resource; null for none */
    int32_t numComponents;
    OstAaxComponentDescription components[ostAaxMaxComponents];
    const OstAaxInstanceInterface* instances;
    const OstAaxViewInterface* views;
} OstAaxEffectDescription;

//==============================================================================
#if defined (__GNUC__)
 #define OST_AAX_ENTRY_POINT __attribute__ ((visibility ("default")))
#else
 #define OST_AAX_ENTRY_POINT
#endif

/** Creates the library's wrapper of the host's services (which the library copies). */
OST_AAX_ENTRY_POINT OstAaxResult ACFStartup (const OstAaxHostServices* host);

/** Releases the wrapper of the host's services. */
OST_AAX_ENTRY_POINT OstAaxResult ACFShutdown (const OstAaxHostServices* host);

/** Fills the description of the effect; builds and destroys a short-lived processor to do so. */
OST_AAX_ENTRY_POINT OstAaxResult ACFRegisterPlugin (const OstAaxHostServices* host, OstAaxEffectDescription* description);

/** Does nothing: the effect has no further components to register. */
OST_AAX_ENTRY_POINT OstAaxResult ACFRegisterComponent (const OstAaxHostServices* host, uint32_t index, void** component);

/** Not implemented: sets the factory to null. */
OST_AAX_ENTRY_POINT OstAaxResult ACFGetClassFactory (const OstAaxHostServices* host, OstAaxTypeId classId, void** factory);

/** The number of live objects; the library may be unloaded when it is 0. */
OST_AAX_ENTRY_POINT int32_t ACFCanUnloadNow (const OstAaxHostServices* host);

/** Writes OST_AAX_SDK_VERSION. */
OST_AAX_ENTRY_POINT OstAaxResult ACFGetSDKVersion (uint64_t* version);

#ifdef __cplusplus
}
#endif
