// The library as an AAX host meets it: entry points, registration and unloading.
#include "AaxHost.h"
#include "HostedAaxInstance.h"

#include <juce_core/juce_core.h>

#include <gtest/gtest.h>

#include <cstdlib>

namespace
{
    // Packs four characters with the first in the highest byte: "OSTR" gives 0x4f535452. The casts
    // to unsigned char stop a character above 127 from spreading its sign into the other bytes.
    // The string needs at least four characters.
    constexpr OstAaxTypeId fourCharCode (const char* code)
    {
        return ((OstAaxTypeId) (unsigned char) code[0] << 24) | ((OstAaxTypeId) (unsigned char) code[1] << 16)
             | ((OstAaxTypeId) (unsigned char) code[2] << 8) | (OstAaxTypeId) (unsigned char) code[3];
    }

    int numThreadsInProcess()
    {
        // Linux keeps one directory here for each thread of the process, so the directory count is
        // the thread count.
        return juce::File ("/proc/self/task").getNumberOfChildFiles (juce::File::findDirectories);
    }

    // GoogleTest makes a new fixture for each test, so each one loads the library through its own
    // host, whose destructor shuts down and unloads what the test left open.
    class AaxHostTest : public ::testing::Test
    {
    protected:
        void SetUp() override
        {
            // A fatal failure here makes GoogleTest skip the test body, so the bodies can call the
            // entry points without checking for a loaded library.
            ASSERT_TRUE (host.isLoaded()) << host.getError();
        }

        AaxHost host;
    };

    TEST_F (AaxHostTest, RegistrationDescribesTheEffectWithItsIdentity)
    {
        ASSERT_TRUE (host.startAndRegister()) << host.getError();
        const auto& effect = host.getDescription();

        EXPECT_STREQ (effect.effectIdentifier, "com.Ostrel.Torvel");
        EXPECT_STREQ (effect.manufacturerName, "Ostrel");
        EXPECT_STREQ (effect.packageName, "Torvel");
        EXPECT_EQ (effect.packageVersion, 0x00010500u);
        // Pins the raw bits, while the next check ties them to the named flags; a changed flag
        // constant would pass one and fail the other.
        EXPECT_EQ (effect.categories, 0x42u);
        EXPECT_EQ (effect.categories, (uint32_t) (ostAaxCategoryDynamics | ostAaxCategoryHarmonic));
        EXPECT_EQ (effect.manufacturerId, fourCharCode ("OSTR"));
        EXPECT_EQ (effect.productId, fourCharCode ("TRV2"));
        EXPECT_EQ (effect.pageTable, nullptr);
        EXPECT_NE (effect.instances, nullptr);
    }

    TEST_F (AaxHostTest, RegistrationOffersAMonoAndAStereoComponentWithTheFrameworksPluginIds)
    {
        ASSERT_TRUE (host.startAndRegister()) << host.getError();
        const auto& effect = host.getDescription();

        // Audio in and out, the block length, a bypass port, can-bypass, multi-mono and transport
        // observation; no MIDI nodes, meters or side-chain input.
        constexpr uint32_t features = ostAaxFeatureAudioIn | ostAaxFeatureAudioOut | ostAaxFeatureBlockLength
                                    | ostAaxFeatureBypassPort | ostAaxFeatureCanBypass | ostAaxFeatureMultiMono
                                    | ostAaxFeatureObservesTransport;

        struct ComponentCase
        {
            int channels;
            const char* nativeId;
            const char* audioSuiteId;
        };

        // In the order of registration: the mono component is expected at index 0 and the stereo
        // one at index 1.
        const ComponentCase cases[] { { 1, "jcaa", "jyaa" }, { 2, "jcbb", "jybb" } };

        // Fatal, because the loop below reads two components.
        ASSERT_EQ (effect.numComponents, 2);

        for (int i = 0; i < 2; ++i)
        {
            const auto& component = effect.components[i];
            const auto& expected = cases[i];
            EXPECT_EQ (component.numInputChannels, expected.channels) << i;
            EXPECT_EQ (component.numOutputChannels, expected.channels) << i;
            // Compares the whole mask, so an added feature fails just as a dropped one does.
            EXPECT_EQ (component.features, features) << i;
            EXPECT_EQ (component.nativePluginId, fourCharCode (expected.nativeId)) << i;
            EXPECT_EQ (component.audioSuitePluginId, fourCharCode (expected.audioSuiteId)) << i;
            EXPECT_NE (component.processNative, nullptr) << i;
        }
    }

    TEST_F (AaxHostTest, RegistrationBuildsAndDestroysAProcessorWhichSetsUpThePresetFolders)
    {
        const auto presets = juce::File (std::getenv ("XDG_CONFIG_HOME")).getChildFile ("Ostrel/Torvel/Presets");
        // Clears earlier results, so that the files found below must come from this registration.
        // This deletes the Ostrel/Torvel folder with its contents, so XDG_CONFIG_HOME has to point
        // to a folder whose presets may be lost.
        presets.getParentDirectory().deleteRecursively();

        ASSERT_TRUE (host.startAndRegister()) << host.getError();

        EXPECT_TRUE (presets.getChildFile ("Factory/Default.ost").existsAsFile());
        EXPECT_TRUE (presets.getChildFile ("User").isDirectory());
        // The count of live instances is back at zero, so the processor built during registration
        // does not hold the library.
        EXPECT_EQ (host.acf().canUnloadNow (host.services()), 0);
    }

    // The names are written in their mangled C++ form, because dlsym looks symbols up by the exact
    // name in the library.
    TEST_F (AaxHostTest, OnlyTheEntryPointsAreExported)
    {
        // The plug-in's own entry and the framework's code stay inside the library.
        for (const auto* hidden : { "_Z18createPluginFilterv", "_ZN4juce6StringC1EPKc", "_ZN4juce14MessageManager11getInstanceEv" })
            EXPECT_FALSE (host.exports (hidden)) << hidden;
    }

    // Calls the entry points directly, without startAndRegister, so the host's started flag stays
    // false and its destructor calls no ACFShutdown.
    TEST_F (AaxHostTest, EntryPointsWithoutWorkAnswerAsAHostExpects)
    {
        uint64_t version = 0;
        EXPECT_EQ (host.acf().getSdkVersion (&version), ostAaxOk);
        EXPECT_EQ (version, (uint64_t) OST_AAX_SDK_VERSION);
        // The upper 32 bits carry 2 and the next 16 carry 9; the lowest 16 are covered by the
        // comparison with the whole constant above.
        EXPECT_EQ (version >> 32, 2u);
        EXPECT_EQ ((version >> 16) & 0xffff, 9u);
        EXPECT_EQ (host.acf().getSdkVersion (nullptr), ostAaxInvalidArgument);

        int unused = 0;
        // Starts as a valid address, so that the null found afterwards must have been written by
        // the call.
        void* factory = &unused;
        EXPECT_EQ (host.acf().getClassFactory (host.services(), fourCharCode ("TRV2"), &factory), ostAaxNotImplemented);
        EXPECT_EQ (factory, nullptr);

        // The opposite case: the call reports success and leaves the pointer as it was.
        void* component = &unused;
        EXPECT_EQ (host.acf().registerComponent (host.services(), 0, &component), ostAaxOk);
        EXPECT_EQ (component, &unused);

        EXPECT_EQ (host.acf().startup (nullptr), ostAaxInvalidArgument);
        EXPECT_EQ (host.acf().registerPlugin (host.services(), nullptr), ostAaxInvalidArgument);
    }

    TEST_F (AaxHostTest, LiveInstancesAreCountedAndTheLibraryUnloadsCleanlyAfterThem)
    {
        // Taken after the fixture has loaded the library but before startup, so threads started
        // from here on must be gone again at the end.
        const auto threadsBeforeUse = numThreadsInProcess();
        ASSERT_TRUE (host.startAndRegister()) << host.getError();
        EXPECT_EQ (host.acf().canUnloadNow (host.services()), 0);

        {
            HostedAaxInstance mono (host.getDescription());
            // The instance counts from its construction on; this one is never initialised.
            EXPECT_EQ (host.acf().canUnloadNow (host.services()), 1);

            {
                HostedAaxInstance stereo (host.getDescription());
                EXPECT_EQ (host.acf().canUnloadNow (host.services()), 2);
                // Fatal, so that no block is processed by an instance that failed to initialise.
                ASSERT_EQ (stereo.initialise (2, 48000.0, 512), ostAaxOk);
                juce::AudioBuffer<float> audio (2, 512);
                audio.clear();
                EXPECT_EQ (stereo.processBlock (audio, audio, 0, 512), ostAaxOk);
            }

            // Leaving the inner scope destroyed the stereo instance alone, so the count drops by
            // one.
            EXPECT_EQ (host.acf().canUnloadNow (host.services()), 1);
        }

        EXPECT_EQ (host.acf().canUnloadNow (host.services()), 0);
        // Comes after the scope that held both instances, since an instance destroyed later would
        // call into a library no longer mapped.
        EXPECT_TRUE (host.shutDownAndUnload());

        // The framework's threads (message thread, timers) end with the last object; the detached
        // threads take a moment to leave the process.
        for (int i = 0; i < 200 && numThreadsInProcess() != threadsBeforeUse; ++i)
            juce::Thread::sleep (10);

        // The loop above waits up to 200 x 10 ms, about two seconds, and stops early once the
        // counts match. This check decides the result, and running out of time shows up here.
        EXPECT_EQ (numThreadsInProcess(), threadsBeforeUse);
    }
}
