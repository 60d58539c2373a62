// The editor's cost on the message thread: from construction to its first finished paint, and one
// full repaint of the whole 832 x 480 window at 1x, both into an image as the window's peer paints.
#include "processor/ParameterIds.h"
#include "processor/TorvelAudioProcessor.h"
#include "support/MessagePump.h"
#include "ui/editor/TorvelAudioProcessorEditor.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <memory>

namespace
{
    // One processor for the whole run, its presets in a folder of its own rather than the user's.
    TorvelAudioProcessor& sharedProcessor()
    {
        static const auto configHome = []
        {
            auto folder = juce::File::createTempFile ("torvel-bench-config");
            folder.createDirectory();
            setenv ("XDG_CONFIG_HOME", folder.getFullPathName().toRawUTF8(), 1);
            return folder;
        }();

        static TorvelAudioProcessor processor;
        juce::ignoreUnused (configHome);
        return processor;
    }

    juce::Image makeWindowImage (const juce::Component& editor)
    {
        return { juce::Image::ARGB, editor.getWidth(), editor.getHeight(), true };
    }

    void paintWhole (juce::Component& editor, juce::Image& target)
    {
        juce::Graphics g (target);
        editor.paintEntireComponent (g, true);
    }

    void setParameter (const char* id, float normalised)
    {
        sharedProcessor().getParameters().getParameter (id)->setValueNotifyingHost (normalised);
    }

    // range(0): 1 decodes the artwork afresh as the first editor of a session does, 0 finds it cached.
    void EditorOpenToFirstPaint (benchmark::State& state)
    {
        auto& processor = sharedProcessor();
        const auto coldImages = state.range (0) != 0;

        for (auto _ : state)
        {
            auto editor = std::make_unique<TorvelAudioProcessorEditor> (processor);
            auto image = makeWindowImage (*editor);
            paintWhole (*editor, image);
            benchmark::DoNotOptimize (image.getPixelAt (0, 0));

            state.PauseTiming();
            editor.reset();

            if (coldImages)
                juce::ImageCache::releaseUnusedImages();

            state.ResumeTiming();
        }
    }

    // range(0): 0 the classic look, 1 with the info panel open, 2 halfway through the Vintage fade.
    void EditorFullRepaint (benchmark::State& state)
    {
        auto& processor = sharedProcessor();
        setParameter (ParamIds::mode, 0.0f);
        processor.setInfoPanelVisible (state.range (0) == 1);

        TorvelAudioProcessorEditor editor (processor);

        if (state.range (0) == 2)
        {
            // Both artworks and both knob images drawn over each other; the fade halts where it is
            // while nothing runs the message loop.
            setParameter (ParamIds::mode, 1.0f);
            editor.handleAsyncUpdate();
            TestSupport::pumpMessages (125);
        }

        auto image = makeWindowImage (editor);

        for (auto _ : state)
        {
            paintWhole (editor, image);
            benchmark::DoNotOptimize (image.getPixelAt (0, 0));
        }

        setParameter (ParamIds::mode, 0.0f);
        processor.setInfoPanelVisible (false);
    }
}

BENCHMARK (EditorOpenToFirstPaint)->Arg (1)->Arg (0)->Unit (benchmark::kMillisecond);
BENCHMARK (EditorFullRepaint)->Arg (0)->Arg (1)->Arg (2)->Unit (benchmark::kMillisecond);
