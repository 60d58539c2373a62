/*
 * Runs one editor session from the command line: parse the arguments, load the plug-in, apply
 * settings, start audio, open the editor, send input, measure and optionally save a picture. Each
 * stage depends on the one before and a failure ends the run at once, with the session's
 * destructor doing the clean-up. Bad arguments return 2, later failures 1 and success 0. It all
 * happens on the calling thread, so each wait has to pump messages, or the editor could neither
 * paint nor react.
 */
#include "EditorCommand.h"

#include "EditorSession.h"
#include "MessageLoop.h"
#include "ScreenCapture.h"
#include "ThreadCpuClock.h"

#include "support/MessagePump.h"
#include "support/Snapshot.h"
#include "support/XInput.h"

#include <iostream>

namespace
{
    constexpr int showTimeoutMs = 10000;
    constexpr int settleAfterInputMs = 400; // the editor's fades run 250 ms

    /** A click or key press on the editor, in the order the command line gives them. */
    struct InputStep
    {
        bool isClick = false;
        juce::Point<int> editorPoint;
        juce::String keys;
    };

    struct Options
    {
        juce::File bundle;
        double seconds = 3.0;
        juce::File screenshot;
        juce::StringArray settings;
        std::vector<InputStep> steps;
    };

    // Reads options as pairs of flag and value, and takes an argument without leading dashes as
    // the bundle; if there are several, the last wins. Relative paths start from the working
    // directory. The result is judged by error being empty, so the caller must pass in an empty
    // string.
    bool parse (const juce::StringArray& arguments, Options& options, juce::String& error)
    {
        const auto here = juce::File::getCurrentWorkingDirectory();

        for (int i = 0; i < arguments.size(); ++i)
        {
            const auto& flag = arguments[i];
            const auto hasValue = i + 1 < arguments.size();
            const auto value = hasValue ? arguments[i + 1] : juce::String();

            if (! flag.startsWith ("--"))
            {
                options.bundle = here.getChildFile (flag);
                continue;
            }

            if (! hasValue)
            {
                error = flag + " needs a value";
                return false;
            }

            // Steps over the value, so that it is not read as an argument of its own in the next
            // round.
            ++i;

            if (flag == "--seconds")
                options.seconds = juce::jmax (0.0, value.getDoubleValue());
            else if (flag == "--screenshot")
                options.screenshot = here.getChildFile (value);
            else if (flag == "--set" && value.containsChar ('='))
                options.settings.add (value);
            else if (flag == "--click" && value.containsChar (','))
                options.steps.push_back ({ true, { value.upToFirstOccurrenceOf (",", false, false).getIntValue(),
                                                   value.fromFirstOccurrenceOf (",", false, false).getIntValue() }, {} });
            else if (flag == "--key")
                options.steps.push_back ({ false, {}, value });
            else
            {
                // A known flag also ends up here when its value has the wrong form, such as --set
                // without an equals sign or --click without a comma.
                error = "Unknown or malformed option " + flag + " " + value;
                return false;
            }
        }

        if (options.bundle == juce::File())
            error = "No bundle given";

        return error.isEmpty();
    }

    // The name must match exactly, including case. The generous length limit keeps long names from
    // being cut before the comparison, and the first match wins.
    juce::AudioProcessorParameter* parameterNamed (juce::AudioPluginInstance& instance, const juce::String& name)
    {
        for (auto* parameter : instance.getParameters())
            if (parameter->getName (1024) == name)
                return parameter;

        return nullptr;
    }

    // Splits at the first equals sign, so the text after it may contain others: "Mix=50 %" looks
    // up "Mix" and lets that parameter turn "50 %" into its normalised value. Stops at the first
    // unknown name; settings before it have already been applied.
    bool applySettings (juce::AudioPluginInstance& instance, const juce::StringArray& settings)
    {
        for (const auto& setting : settings)
        {
            const auto name = setting.upToFirstOccurrenceOf ("=", false, false).trim();
            auto* parameter = parameterNamed (instance, name);

            if (parameter == nullptr)
            {
                std::cerr << "No parameter named \"" << name << "\"" << std::endl;
                return false;
            }

            parameter->setValueNotifyingHost (parameter->getValueForText (setting.fromFirstOccurrenceOf ("=", false, false).trim()));
        }

        return true;
    }

    bool waitUntilShown (EditorWindow& window)
    {
        return TestSupport::pumpMessagesUntil ([&window] { return window.isEditorPainted(); }, showTimeoutMs);
    }

    // Without steps it returns before looking for xdotool, so a plain measurement or screenshot
    // does not need it.
    bool runSteps (const EditorWindow& window, const std::vector<InputStep>& steps)
    {
        if (steps.empty())
            return true;

        if (! TestSupport::XInput::isAvailable())
        {
            std::cerr << "xdotool cannot reach the display" << std::endl;
            return false;
        }

        // Turns editor coordinates into screen coordinates. It is read once, so the window has to
        // stay where it is while the steps run.
        const auto origin = window.getEditorScreenBounds().getPosition();

        for (const auto& step : steps)
        {
            // The click is sent only if the pointer move succeeded, so it cannot land at an old
            // position.
            const auto sent = step.isClick ? TestSupport::XInput::moveTo (origin + step.editorPoint) && TestSupport::XInput::click()
                                           : TestSupport::XInput::key (step.keys);

            if (! sent)
            {
                std::cerr << "xdotool failed" << std::endl;
                return false;
            }

            // Lets the editor handle this input and finish its fades before the next step acts on
            // the result.
            TestSupport::pumpMessages (settleAfterInputMs);
        }

        return true;
    }
}

int runEditorCommand (const juce::StringArray& arguments)
{
    Options options;
    juce::String error;

    if (! parse (arguments, options, error))
    {
        std::cerr << error << std::endl;
        return 2;
    }

    EditorSession session (options.bundle);

    if (! session.isLoaded())
    {
        std::cerr << "Could not load the plug-in: " << session.getError() << std::endl;
        return 1;
    }

    // Settings go in before audio starts and before the editor is created, so it opens on the
    // requested values.
    if (! applySettings (session.getInstance(), options.settings))
        return 1;

    session.getAudio().start();

    if (! session.openEditor())
    {
        std::cerr << session.getError() << std::endl;
        return 1;
    }

    auto& window = *session.getWindow();

    if (! waitUntilShown (window))
    {
        std::cerr << "The editor did not show within " << showTimeoutMs / 1000 << " s" << std::endl;
        return 1;
    }

    // Key steps go to whatever has the focus, so this must come before runSteps.
    window.giveKeyboardToEditor();
    const auto bounds = window.getEditorScreenBounds();
    std::cout << "Editor " << bounds.getWidth() << " x " << bounds.getHeight() << " at "
              << bounds.getX() << ", " << bounds.getY() << std::endl;

    if (! runSteps (window, options.steps))
        return 1;

    // The baselines are taken after the input steps, which keeps start-up and input handling out
    // of the figures.
    const auto cpuBefore = currentThreadCpuSeconds();
    const auto wallBefore = juce::Time::getMillisecondCounterHiRes();
    const auto blocksBefore = session.getAudio().getBlocksProcessed();
    runMessageLoopFor (juce::roundToInt (options.seconds * 1000.0));
    // The share is worked out from the time that really passed, as the loop may run longer than
    // asked: 0.15 s of CPU time in 3 s is 5 %. At 48000 Hz and 512 samples a block, 3 s of audio
    // in real time is about 281 blocks.
    const auto wallSeconds = (juce::Time::getMillisecondCounterHiRes() - wallBefore) / 1000.0;

    std::cout << "Message thread: " << juce::String (100.0 * (currentThreadCpuSeconds() - cpuBefore) / wallSeconds, 2)
              << " % of one core over " << juce::String (wallSeconds, 1) << " s, "
              << session.getAudio().getBlocksProcessed() - blocksBefore << " audio blocks" << std::endl;

    // The picture comes after the measurement, so grabbing and writing it do not count. The bounds
    // are read again in case the editor has changed size since it opened.
    if (options.screenshot != juce::File())
    {
        if (! TestSupport::writePng (ScreenCapture::grab (window.getEditorScreenBounds()), options.screenshot))
        {
            std::cerr << "Could not write " << options.screenshot.getFullPathName() << std::endl;
            return 1;
        }

        std::cout << "Wrote " << options.screenshot.getFullPathName() << std::endl;
    }

    return 0;
}
