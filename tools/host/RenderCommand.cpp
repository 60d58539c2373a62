// Renders the built plug-in over a generated drum-and-tone mix and reports the levels, so a newcomer
// sees the plug-in at work.
#include "RenderCommand.h"

#include "PluginHost.h"
#include "TestSignal.h"

#include <juce_audio_formats/juce_audio_formats.h>

#include <iostream>

namespace
{
    // Loading, signal generation and the WAV header share this rate, so they cannot disagree. Six
    // seconds make 288000 samples: 562 full blocks and a last one of 256.
    constexpr double sampleRate = 48000.0;
    constexpr int blockSize = 512;
    constexpr double seconds = 6.0;

    bool writeWav (const juce::File& file, const juce::AudioBuffer<float>& audio)
    {
        // An output stream on an existing file would continue at its end, so an earlier render is
        // removed first.
        file.deleteFile();
        std::unique_ptr<juce::OutputStream> stream (file.createOutputStream());

        if (stream == nullptr)
            return false;

        juce::WavAudioFormat wav;
        std::unique_ptr<juce::AudioFormatWriter> writer (
            wav.createWriterFor (stream.get(), sampleRate, (unsigned) audio.getNumChannels(), 24, {}, 0));

        // Without a writer the stream still belongs to its own pointer, which closes it on this
        // return.
        if (writer == nullptr)
            return false;

        stream.release(); // the writer owns it now
        // The writer is destroyed on return, which completes the header and closes the file.
        return writer->writeFromAudioSampleBuffer (audio, 0, audio.getNumSamples());
    }

    void printLevels (const char* what, const SignalLevels& levels)
    {
        std::cout << what << ": peak " << juce::String (levels.peakDb, 2) << " dBFS, RMS "
                  << juce::String (levels.rmsDb, 2) << " dBFS" << std::endl;
    }
}

int runRenderCommand (const juce::StringArray& arguments)
{
    const auto here = juce::File::getCurrentWorkingDirectory();
    // Relative paths resolve against the working directory, while an absolute path is taken as it
    // is. The first argument must be present; main prints the usage text otherwise.
    const auto bundle = here.getChildFile (arguments[0]);
    const auto output = here.getChildFile (arguments.size() > 1 ? arguments[1] : "torvel-render.wav");

    PluginHost host;
    juce::String error;
    auto plugin = host.load (bundle, sampleRate, blockSize, error);

    if (plugin == nullptr)
    {
        std::cerr << "Could not load the plug-in: " << error << std::endl;
        return 1;
    }

    std::cout << "Loaded " << plugin->getName() << " " << plugin->getPluginDescription().version
              << " by " << plugin->getPluginDescription().manufacturerName << std::endl;

    auto audio = makeTestSignal (sampleRate, seconds);
    // The input is measured now because processing overwrites the same buffer.
    printLevels ("Input ", measureLevels (audio));

    PluginHost::process (*plugin, audio, blockSize);
    printLevels ("Output", measureLevels (audio));

    // This pairs with the prepareToPlay call made while loading. The instance then goes before the
    // file is written, since the rendered samples are in our own buffer.
    plugin->releaseResources();
    plugin.reset();

    if (! writeWav (output, audio))
    {
        std::cerr << "Could not write " << output.getFullPathName() << std::endl;
        return 1;
    }

    std::cout << "Wrote " << output.getFullPathName() << std::endl;
    return 0;
}
