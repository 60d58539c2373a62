// The plug-in's editor painted in the process, headless, with the framework's software renderer (as
// the plug-in paints on Linux before the image goes to its window):
//   EditorCreateToFirstPaint  constructing the editor and its first full paint at 1x
//   EditorFullRepaint         one full repaint at 1x of an editor already open
// each in the Classic look, in the Vintage look and with the info panel open.
#include "BenchmarkMain.h"

#include "processor/TorvelAudioProcessor.h"
#include "ui/editor/EditorLayout.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>

namespace
{
    enum class Look { classic, vintage, infoPanel };

    const char* nameOf (Look look)
    {
        return look == Look::classic ? "classic" : look == Look::vintage ? "vintage" : "info_panel";
    }

    std::unique_ptr<TorvelAudioProcessor> processorShowing (Look look)
    {
        auto processor = std::make_unique<TorvelAudioProcessor>();
        processor->setInfoPanelVisible (look == Look::infoPanel);

        if (auto* mode = processor->getParameters().getParameter ("MOD"))
            mode->setValueNotifyingHost (look == Look::vintage ? 1.0f : 0.0f);

        return processor;
    }

    void paintWhole (juce::Component& editor, juce::Image& canvas)
    {
        juce::Graphics g (canvas);
        editor.paintEntireComponent (g, true);
    }

    void createToFirstPaint (benchmark::State& state, Look look)
    {
        const auto processor = processorShowing (look);
        juce::Image canvas (juce::Image::ARGB, EditorLayout::width, EditorLayout::height, true);

        for (auto _ : state)
        {
            const auto start = std::chrono::steady_clock::now();
            std::unique_ptr<juce::AudioProcessorEditor> editor (processor->createEditorIfNeeded());
            paintWhole (*editor, canvas);
            state.SetIterationTime (std::chrono::duration<double> (std::chrono::steady_clock::now() - start).count());

            editor.reset();
        }
    }

    void fullRepaint (benchmark::State& state, Look look)
    {
        const auto processor = processorShowing (look);
        const std::unique_ptr<juce::AudioProcessorEditor> editor (processor->createEditorIfNeeded());
        juce::Image canvas (juce::Image::ARGB, EditorLayout::width, EditorLayout::height, true);
        paintWhole (*editor, canvas);

        for (auto _ : state)
        {
            paintWhole (*editor, canvas);
            benchmark::ClobberMemory();
        }
    }

    void registerBenchmarks()
    {
        for (const auto look : { Look::classic, Look::vintage, Look::infoPanel })
        {
            benchmark::RegisterBenchmark ((juce::String ("EditorCreateToFirstPaint/") + nameOf (look)).toRawUTF8(),
                                          createToFirstPaint, look)
                ->UseManualTime()->Unit (benchmark::kMillisecond)->Iterations (20);
            benchmark::RegisterBenchmark ((juce::String ("EditorFullRepaint/") + nameOf (look)).toRawUTF8(), fullRepaint, look)
                ->Unit (benchmark::kMillisecond);
        }
    }
}

int main (int argc, char** argv)
{
    return runBenchmarks (argc, argv, registerBenchmarks);
}
