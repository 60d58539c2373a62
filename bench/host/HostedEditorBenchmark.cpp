// The bundle's editor as a DAW shows it, on a private X server, with the demo mix playing through
// the instance at the pace of real time:
//   HostedEditorFirstPaint      from the host's createEditor to the first picture of the plug-in's on
//                               the screen; "first_open_ms" is the process's first opening, with the
//                               typefaces, images and shadows the later ones find made already
//   HostedEditorMessageThread   the host's message thread over 10 s with the editor open and the
//                               meters moving, by the thread's CPU time: "core_percent" is its share
//                               of one core (the plug-in's editor runs on the host's message thread);
//                               "closed_core_percent" is the same over 10 s before the editor opens,
//                               what the host and the processor cost without it, and
//                               "empty_window_core_percent" with an empty host window of the
//                               editor's size instead, what the host's own window costs
#include "BenchmarkMain.h"
#include "EditorSession.h"
#include "MessageLoop.h"
#include "ScreenCapture.h"
#include "ThreadCpuClock.h"

#include "support/MessagePump.h"
#include "support/PrivateXServer.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>

namespace
{
    constexpr int showTimeoutMs = 10000;
    constexpr int measuredMs = 10000;
    constexpr int settleMs = 300;
    constexpr int editorWidth = 832, editorHeight = 480;

    /** One row across the middle of the editor: black until the plug-in's first paint reaches the
        screen (the host paints its frame black), the artwork after. */
    bool firstPictureShows (const EditorWindow& window)
    {
        const auto editor = window.getEditorScreenBounds();
        return window.isEditorShowing()
            && ScreenCapture::hasContent (ScreenCapture::grab (editor.withY (editor.getCentreY()).withHeight (1)));
    }

    /** Opens the editor and returns the seconds until its first picture is on the screen. */
    double openUntilFirstPicture (EditorSession& session)
    {
        const auto start = std::chrono::steady_clock::now();

        if (! session.openEditor())
            return -1.0;

        const auto& window = *session.getWindow();

        if (! TestSupport::pumpMessagesUntil ([&window] { return firstPictureShows (window); }, showTimeoutMs))
            return -1.0;

        return std::chrono::duration<double> (std::chrono::steady_clock::now() - start).count();
    }

    /** The bundle loaded into a host session with the demo mix playing; null, with the benchmark
        skipped and the reason given, when the bundle does not load. */
    std::unique_ptr<EditorSession> startPlaying (benchmark::State& state)
    {
        auto session = std::make_unique<EditorSession> (juce::File (TORVEL_VST3_BUNDLE));

        if (! session->isLoaded())
        {
            state.SkipWithError (session->getError().toRawUTF8());
            return nullptr;
        }

        session->getAudio().start();
        return session;
    }

    void firstPaint (benchmark::State& state)
    {
        const auto playing = startPlaying (state);

        if (playing == nullptr)
            return;

        auto& session = *playing;
        static const auto firstOpening = openUntilFirstPicture (session);
        session.closeEditor();
        TestSupport::pumpMessages (settleMs);

        for (auto _ : state)
        {
            const auto seconds = openUntilFirstPicture (session);

            if (seconds < 0.0)
            {
                state.SkipWithError ("The editor did not show");
                break;
            }

            state.SetIterationTime (seconds);
            session.closeEditor();
            TestSupport::pumpMessages (settleMs);
        }

        state.counters["first_open_ms"] = firstOpening * 1000.0;
    }

    /** The message thread's share of one core while it runs the message loop for the measured time. */
    double messageThreadShare()
    {
        const auto cpuBefore = currentThreadCpuSeconds();
        const auto wallBefore = juce::Time::getMillisecondCounterHiRes();
        runMessageLoopFor (measuredMs);
        return (currentThreadCpuSeconds() - cpuBefore) / ((juce::Time::getMillisecondCounterHiRes() - wallBefore) / 1000.0);
    }

    void messageThread (benchmark::State& state)
    {
        const auto playing = startPlaying (state);

        if (playing == nullptr)
            return;

        auto& session = *playing;
        runMessageLoopFor (settleMs);
        const auto closedShare = messageThreadShare();
        const auto emptyWindowShare = []
        {
            juce::Component content;
            content.setSize (editorWidth, editorHeight);
            juce::DocumentWindow window ("Torvel", juce::Colours::black, juce::DocumentWindow::closeButton, true);
            window.setUsingNativeTitleBar (true);
            window.setContentNonOwned (&content, true);
            window.setTopLeftPosition (40, 40);
            window.setVisible (true);
            window.toFront (true);
            runMessageLoopFor (settleMs);
            return messageThreadShare();
        }();

        if (! session.openEditor()
            || ! TestSupport::pumpMessagesUntil ([&session] { return session.getWindow()->isEditorPainted(); }, showTimeoutMs))
        {
            state.SkipWithError ("The editor did not show");
            return;
        }

        session.getWindow()->giveKeyboardToEditor();
        runMessageLoopFor (settleMs);

        double share = 0.0;

        for (auto _ : state)
            share = messageThreadShare();

        state.counters["core_percent"] = share * 100.0;
        state.counters["closed_core_percent"] = closedShare * 100.0;
        state.counters["empty_window_core_percent"] = emptyWindowShare * 100.0;
    }

    void registerBenchmarks()
    {
        benchmark::RegisterBenchmark ("HostedEditorFirstPaint", firstPaint)
            ->UseManualTime()->Unit (benchmark::kMillisecond)->Iterations (15);
        benchmark::RegisterBenchmark ("HostedEditorMessageThread", messageThread)
            ->Unit (benchmark::kSecond)->Iterations (1);
    }
}

int main (int argc, char** argv)
{
    const TestSupport::PrivateXServer xServer;
    return runBenchmarks (argc, argv, registerBenchmarks);
}
