/*
 * Drives the real editor through a HostedEditor and judges it by its bounds and by pixels grabbed
 * from the screen. Each test builds its own host and checks the error text first, because the
 * window and its bounds can be used only once loading and opening have succeeded. The window tests
 * compare sizes with the one fixed layout size, while the meter test looks for LED colours in
 * successive grabs. Nearly all waiting goes through the message pump, since the editor paints and
 * handles window changes on that loop.
 */
#include "EditorTargets.h"
#include "EmbeddedView.h"
#include "HostedEditor.h"
#include "Pictures.h"
#include "ScreenCapture.h"

#include "support/MessagePump.h"

#include <gtest/gtest.h>

namespace
{
    const juce::Rectangle<int> fixedSize { EditorLayout::width, EditorLayout::height };

    TEST (EditorWindow, OpensAtItsFixedSizeAndTheScreenShowsWhatItDrew)
    {
        HostedEditor editor;
        ASSERT_TRUE (editor.getError().isEmpty()) << editor.getError();

        EXPECT_EQ (editor.screenBounds().withZeroOrigin(), fixedSize);
        EXPECT_TRUE (ScreenCapture::hasContent (editor.grab()));
    }

    TEST (EditorWindow, ItsSizeIsKnownBeforeItIsShownAndItCanGoUnshown)
    {
        // Passing false loads the instance and starts the audio but leaves the window closed, so
        // the loop below handles editors that were never attached.
        HostedEditor host (false);
        ASSERT_TRUE (host.getError().isEmpty()) << host.getError();

        // A host may ask the view for its size, and delete it, without ever attaching it to a window.
        for (int i = 0; i < 3; ++i)
        {
            // The unique_ptr deletes the editor at the end of the round. That matters because
            // createEditorIfNeeded hands back an editor that is still active instead of making a
            // new one, and because open() further down needs the instance free for its own.
            std::unique_ptr<juce::AudioProcessorEditor> editor (host.getInstance().createEditorIfNeeded());
            ASSERT_NE (editor, nullptr);
            EXPECT_EQ (editor->getLocalBounds(), fixedSize);
        }

        EXPECT_TRUE (host.open()) << host.getError();
    }

    TEST (EditorWindow, HidingAndShowingTheWindowKeepsTheEditorAndItsSize)
    {
        HostedEditor editor;
        ASSERT_TRUE (editor.getError().isEmpty()) << editor.getError();
        auto& window = *editor.getSession().getWindow();

        for (int i = 0; i < 3; ++i)
        {
            window.setVisible (false);
            // Waits for the hidden state before showing again, so that a round is a completed hide
            // followed by a show and not two requests that cancel out.
            ASSERT_TRUE (HostedEditor::waitUntil ([&window] { return ! window.isEditorShowing(); }));

            window.setVisible (true);
            ASSERT_TRUE (HostedEditor::waitUntil ([&window] { return window.isEditorPainted(); })) << "round " << i;
            EXPECT_EQ (editor.screenBounds().withZeroOrigin(), fixedSize);
        }
    }

    TEST (EditorWindow, TheEditorRefusesAnotherSizeFromTheHost)
    {
        HostedEditor editor;
        ASSERT_TRUE (editor.getError().isEmpty()) << editor.getError();
        auto& hostedEditor = editor.getSession().getWindow()->getEditor();

        for (const auto asked : { juce::Rectangle<int> (1000, 600), juce::Rectangle<int> (400, 300) })
        {
            hostedEditor.setSize (asked.getWidth(), asked.getHeight());
            // Waits a fixed time instead of for a condition: the expected result is that nothing
            // changes, so a condition would hold at once, before the request had been handled.
            TestSupport::pumpMessages (200);
            EXPECT_EQ (EmbeddedView::boundsIn (hostedEditor), fixedSize) << asked.toString();
        }

        // Back at its own size the host's frame fits the view again, which still draws.
        hostedEditor.setSize (fixedSize.getWidth(), fixedSize.getHeight());
        EXPECT_TRUE (HostedEditor::waitUntil ([&editor] { return editor.getSession().getWindow()->isEditorPainted(); }));
    }

    // The meters' LED colours: gain reduction amber, output peak off-white for the lower ten.
    bool showsLitLeds (const juce::Image& meter, juce::Colour led)
    {
        // One matching pixel is enough, so the scan stops at the first hit and returns false only
        // after the whole picture.
        const juce::Image::BitmapData pixels (meter, juce::Image::BitmapData::readOnly);

        for (int y = 0; y < meter.getHeight(); ++y)
            for (int x = 0; x < meter.getWidth(); ++x)
            {
                const auto c = pixels.getPixelColour (x, y);

                // Adds up the distances of the three channels and ignores alpha. Against the amber
                // (245, 191, 77), a pixel of (240, 185, 70) is 5 + 6 + 7 = 18 away and counts as
                // lit; a sum of exactly 24 does not.
                if (std::abs (c.getRed() - led.getRed()) + std::abs (c.getGreen() - led.getGreen()) + std::abs (c.getBlue() - led.getBlue()) < 24)
                    return true;
            }

        return false;
    }

    const juce::Colour grLed { 0xfff5bf4d };
    const juce::Colour peakLed { 0xfff1eee7 };

    TEST (EditorWindow, MetersFollowTheAudioAndFallIdleWhenItStops)
    {
        HostedEditor editor;
        ASSERT_TRUE (editor.getError().isEmpty()) << editor.getError();

        // Deep under the threshold the mix is always compressed.
        auto* threshold = editor.parameter ("Threshold");
        ASSERT_NE (threshold, nullptr);
        // setValueNotifyingHost takes the normalised 0 to 1 value, so the text in real units is
        // converted by the parameter itself first.
        threshold->setValueNotifyingHost (threshold->getValueForText ("-40"));

        juce::Array<juce::Image> grPictures, peakPictures;
        bool grLit = false, peakLit = false;

        // Thirty rounds of 50 ms watch the meters for at least a second and a half. The lit flags
        // stay true once set, so the LEDs need not be lit in every grab.
        for (int i = 0; i < 30; ++i)
        {
            TestSupport::pumpMessages (50);
            const auto gr = editor.grab (EditorLayout::grMeter), peak = editor.grab (EditorLayout::peakMeter);
            grLit = grLit || showsLitLeds (gr, grLed);
            peakLit = peakLit || showsLitLeds (peak, peakLed);

            // Keeps a picture only when it differs from the last one kept. A frozen meter
            // therefore leaves a single entry however long the loop runs, while a meter switching
            // between two pictures adds one at each switch.
            if (grPictures.isEmpty() || Pictures::differingPixels (gr, grPictures.getLast()) > 0)
                grPictures.add (gr);

            if (peakPictures.isEmpty() || Pictures::differingPixels (peak, peakPictures.getLast()) > 0)
                peakPictures.add (peak);
        }

        EXPECT_TRUE (grLit);
        EXPECT_TRUE (peakLit);
        // The first picture counts too, so more than 5 means at least six pictures, or five
        // visible changes.
        EXPECT_GT (grPictures.size(), 5) << "the gain reduction meter moves";
        EXPECT_GT (peakPictures.size(), 5) << "the output meter moves";

        editor.getSession().getAudio().stop();
        // The meters may take time to fall back after the audio stops, so the grabs are repeated
        // until neither area shows its lit colour.
        EXPECT_TRUE (HostedEditor::waitUntil ([&]
        {
            return ! showsLitLeds (editor.grab (EditorLayout::grMeter), grLed)
                && ! showsLitLeds (editor.grab (EditorLayout::peakMeter), peakLed);
        }));
    }
}
