/*
 * Tests how a BarButton paints, how its highlight fades, and how it answers a real mouse and
 * keyboard. The painting tests put a button into a state, take a snapshot and read its colours
 * back from the pixels. The fade tests move a clock by hand and then pump messages, so the
 * button's timer finds the new time and steps the highlight. The input tests put the same clocked
 * button into a window and send X events to it. In these tests the clock has to move after a fade
 * has begun, because a fade counts from the time at which it started.
 */
#include "ui/toolkit/BarButton.h"
#include "ui/toolkit/Fonts.h"

#include "support/MessagePump.h"
#include "support/Snapshot.h"
#include "support/TestWindow.h"
#include "support/XInput.h"

#include <gtest/gtest.h>

namespace
{
    using namespace TestSupport;

    // A button on a clock the test sets, so a fade's progress does not depend on the timer's lateness.
    class ClockedButton : public BarButton
    {
    public:
        // The pixel positions used by the painting tests rely on this size of 120 by 30.
        ClockedButton() : BarButton ("HH", makeMontserratBoldFont (20.0f)) { setSize (120, 30); }

        juce::uint32 now = 1000;

        // Runs a highlight fade to its end.
        void settleHighlightAt (float target)
        {
            // The fade takes its start time from the clock here, so the clock may move only
            // afterwards. The other way round no time would have passed and the wait would run
            // out.
            animateHighlightTo (target);
            now += 250;
            // The target is clamped in the same way as the button clamps it, and a finished fade
            // lies exactly on its target, so an exact comparison works. A failed assertion leaves
            // this helper but not the test that called it.
            ASSERT_TRUE (pumpMessagesUntil ([this, target] { return getHighlight() == juce::jlimit (0.0f, 1.0f, target); }));
        }

    protected:
        // Stands still between the test's own changes, so it makes no difference how many timer
        // steps run during a wait.
        juce::uint32 currentTimeMs() const override { return now; }
    };

    // The tolerance is inclusive and holds for each channel by itself, alpha included.
    bool sameColour (juce::Colour a, juce::Colour b, int tolerance)
    {
        return std::abs (a.getRed() - b.getRed()) <= tolerance && std::abs (a.getGreen() - b.getGreen()) <= tolerance
            && std::abs (a.getBlue() - b.getBlue()) <= tolerance && std::abs (a.getAlpha() - b.getAlpha()) <= tolerance;
    }

    // Adds up the four channel differences, from 0 for equal colours to 4 * 255 = 1020.
    int distance (juce::Colour a, juce::Colour b)
    {
        return std::abs (a.getRed() - b.getRed()) + std::abs (a.getGreen() - b.getGreen())
             + std::abs (a.getBlue() - b.getBlue()) + std::abs (a.getAlpha() - b.getAlpha());
    }

    // The fill above the text, and the text's colour: the pixel that differs most from the fill
    // (the glyphs' stems cover whole pixels).
    struct Seen
    {
        juce::Colour fill, text;
    };

    Seen look (BarButton& button)
    {
        // Rounded corners are transparent and would differ from the fill more than the text does.
        // In a button 120 pixels wide the search therefore covers columns 12 to 107.
        constexpr int cornerClearance = 12;
        const auto image = snapshot (button);
        const auto fill = image.getPixelAt (image.getWidth() / 2, 2);
        // Starting from the fill means that a button without visible text reports the fill as its
        // text colour.
        auto text = fill;

        for (int y = 0; y < image.getHeight(); ++y)
            for (int x = cornerClearance; x < image.getWidth() - cornerClearance; ++x)
                if (distance (image.getPixelAt (x, y), fill) > distance (text, fill))
                    text = image.getPixelAt (x, y);

        return { fill, text };
    }
}

TEST (BarButtonLooks, EachStateAndPropertyPaintsItsFillAndTextColours)
{
    const auto white = 0xFFFFFFFFu;

    // Each row sets up a new button and names the fill and text it must paint, as ARGB. Some rows
    // pin down exceptions: a knee tile is lit while it is off, a clip tile takes its look from
    // modeIndex and ignores the toggle state, and a disabled state menu entry looks like an
    // enabled one. The disabled row is first toggled on and hovered, to show that neither of these
    // still counts. Its fill has alpha 0x8C, which is 140 of 255 or about 55 percent, and the
    // snapshot keeps that alpha.
    const struct
    {
        const char* look;
        std::function<void (ClockedButton&)> setUp;
        juce::uint32 fill, text;
    } cases[] = {
        { "plain", [] (ClockedButton&) {}, 0xFF383838u, 0xFF1C1C1Cu },
        { "toggled on", [] (ClockedButton& b) { b.setToggleState (true, juce::dontSendNotification); }, 0xFF383838u, 0xFFF2F0E9u },
        { "active", [] (ClockedButton& b) { b.setActive (true); }, 0xFF383838u, 0xFFF2F0E9u },
        { "always lit text", [] (ClockedButton& b) { b.setAlwaysActiveText (true); }, 0xFF383838u, 0xFFF2F0E9u },
        { "hovered", [] (ClockedButton& b) { b.settleHighlightAt (1.0f); }, 0xFF4C4C4Cu, 0xFF1C1C1Cu },
        { "disabled", [] (ClockedButton& b) { b.setToggleState (true, juce::dontSendNotification); b.settleHighlightAt (1.0f); b.setEnabled (false); },
          0x8C383838u, 0xFF8E8E8Eu },
        { "disabled tile", [] (ClockedButton& b) { b.setIconStyle(); b.setEnabled (false); }, 0x8C2D2D2Du, 0xFF8E8E8Eu },
        { "disabled state menu entry", [] (ClockedButton& b) { b.getProperties().set ("ostStateMenuButton", true); b.setEnabled (false); },
          0xFF383838u, 0xFF1C1C1Cu },
        { "tile", [] (ClockedButton& b) { b.setIconStyle(); }, 0xFF2D2D2Du, white },
        { "tile toggled on", [] (ClockedButton& b) { b.setIconStyle(); b.setToggleState (true, juce::dontSendNotification); }, 0xFF21833Cu, white },
        { "tile toggled on, hovered", [] (ClockedButton& b) { b.setIconStyle(); b.setToggleState (true, juce::dontSendNotification); b.settleHighlightAt (1.0f); },
          0xFF519D6Au, white },
        { "dialog tile, hovered", [] (ClockedButton& b) { b.setIconStyle(); b.getProperties().set ("isDialogButton", true); b.settleHighlightAt (1.0f); },
          0xFFD368ACu, white },
        { "knee off", [] (ClockedButton& b) { b.setIconStyle(); b.getProperties().set ("role", "knee"); }, 0xFF21833Cu, white },
        { "knee on", [] (ClockedButton& b) { b.setIconStyle(); b.getProperties().set ("role", "knee"); b.setToggleState (true, juce::dontSendNotification); },
          0xFF2D2D2Du, white },
        { "limiter without mode", [] (ClockedButton& b) { b.setIconStyle(); b.getProperties().set ("role", "clip"); b.setToggleState (true, juce::dontSendNotification); },
          0xFF2D2D2Du, white },
        { "limiter mode 0", [] (ClockedButton& b) { b.setIconStyle(); b.getProperties().set ("role", "clip"); b.getProperties().set ("modeIndex", 0); },
          0xFF2D2D2Du, white },
        { "limiter mode 1", [] (ClockedButton& b) { b.setIconStyle(); b.getProperties().set ("role", "clip"); b.getProperties().set ("modeIndex", 1); },
          0xFF21833Cu, white },
        { "limiter mode 2", [] (ClockedButton& b) { b.setIconStyle(); b.getProperties().set ("role", "clip"); b.getProperties().set ("modeIndex", 2); },
          white, 0xFF21833Cu },
        { "mode 2, hovered", [] (ClockedButton& b) { b.setIconStyle(); b.getProperties().set ("role", "clean"); b.getProperties().set ("modeIndex", 2); b.settleHighlightAt (1.0f); },
          0xFF7DB68Fu, 0xFF21833Cu },
        { "manual active", [] (ClockedButton& b) { b.setIconStyle(); b.getProperties().set ("role", "manual"); b.setActive (true); }, 0xFFD368ACu, white },
        { "shortcut toggled on, hovered", [] (ClockedButton& b) { b.setIconStyle(); b.getProperties().set ("role", "shortcut"); b.setToggleState (true, juce::dontSendNotification); b.settleHighlightAt (1.0f); },
          0xFFDC91C2u, white },
        { "website", [] (ClockedButton& b) { b.setIconStyle(); b.getProperties().set ("role", "website"); }, 0xFF2D2D2Du, white },
    };

    for (const auto& c : cases)
    {
        // A new button for every row keeps properties, toggle state and highlight from leaking
        // into the next one.
        ClockedButton button;
        c.setUp (button);
        const auto seen = look (button);

        // The fill is a flat area and may be off by one step of rounding. The text is read from a
        // glyph pixel and gets one step more. Expectations are used so that one wrong row does not
        // hide the rest.
        EXPECT_TRUE (sameColour (seen.fill, juce::Colour (c.fill), 1)) << c.look << ": fill " << seen.fill.toString();
        EXPECT_TRUE (sameColour (seen.text, juce::Colour (c.text), 2)) << c.look << ": text " << seen.text.toString();
    }
}

TEST (BarButtonLooks, CornerRadiiShapeTheBody)
{
    ClockedButton button;

    // The radii run top left, top right, bottom left, bottom right, and the last corner is not
    // looked at. The two mixed rows round one side only, so swapped left and right corners would
    // show up.
    const struct { std::array<float, 4> radii; bool topLeftFilled, topRightFilled, bottomLeftFilled; } cases[] = {
        { { 0.0f, 0.0f, 0.0f, 0.0f }, true, true, true },
        { { 12.0f, 0.0f, 12.0f, 0.0f }, false, true, false },
        { { 0.0f, 12.0f, 0.0f, 12.0f }, true, false, true },
        { { 12.0f, 12.0f, 12.0f, 12.0f }, false, false, false },
    };

    for (const auto& c : cases)
    {
        // All four radii are set again for each row, so the button can be reused without carrying
        // over an earlier shape.
        button.setCornerRadii (c.radii[0], c.radii[1], c.radii[2], c.radii[3]);
        const auto image = snapshot (button);
        // A square corner's pixel is covered (up to the path's antialiasing), a round one's is not.
        auto filled = [&image] (int x, int y) { return image.getPixelAt (x, y).getAlpha() > 240; };
        const auto radii = juce::String (c.radii[0]) + " " + juce::String (c.radii[1]) + " " + juce::String (c.radii[2]);
        EXPECT_EQ (filled (0, 0), c.topLeftFilled) << radii;
        // Column 119 and row 29 are the last ones of the 120 by 30 snapshot.
        EXPECT_EQ (filled (119, 0), c.topRightFilled) << radii;
        EXPECT_EQ (filled (0, 29), c.bottomLeftFilled) << radii;
    }
}

TEST (BarButtonLooks, PresetDisplayCentresItsTextAndAWideInsetLeavesNoText)
{
    ClockedButton centred, display;
    centred.setButtonText ("Default");
    display.setButtonText ("Default");
    display.setJustification (juce::Justification::centredLeft);
    // The property has to win over the left justification set just before, which makes the picture
    // equal to that of a button whose justification was never touched.
    display.getProperties().set ("isPresetDisplay", true);
    EXPECT_TRUE (imagesEqual (snapshot (display), snapshot (centred)));

    ClockedButton inset, empty;
    // An inset of 61 on both sides takes 122 pixels from a width of 120, so there is no room left
    // for text. The button must then paint like one with an empty text.
    inset.setTextInset (61);
    empty.setButtonText ({});
    EXPECT_TRUE (imagesEqual (snapshot (inset), snapshot (empty)));
}

TEST (BarButtonHighlight, FadesLinearlyOverAQuarterSecondAndStopsAtItsTarget)
{
    ClockedButton button;
    const auto start = button.now;

    button.animateHighlightTo (1.0f);
    // 125 of the fade's 250 ms have passed, which is exactly half of the way from 0 to 1.
    button.now = start + 125;
    // Waits for the first timer step after the change. The clock stands still, so any further step
    // gives the same value.
    ASSERT_TRUE (pumpMessagesUntil ([&] { return button.getHighlight() > 0.0f; }));
    EXPECT_FLOAT_EQ (button.getHighlight(), 0.5f);

    // A new fade starts from where the running one is.
    button.animateHighlightTo (0.0f);
    // The second fade began at 0.5 when the clock read start + 125. It takes the full 250 ms
    // although it has only half the distance to go, so after 125 ms it is at 0.25.
    button.now = start + 125 + 125;
    ASSERT_TRUE (pumpMessagesUntil ([&] { return button.getHighlight() < 0.5f; }));
    EXPECT_FLOAT_EQ (button.getHighlight(), 0.25f);

    // 250 ms after the second fade began, which is its end.
    button.now = start + 125 + 250;
    ASSERT_TRUE (pumpMessagesUntil ([&] { return button.getHighlight() == 0.0f; }));

    // Stopped: a clock going back moves nothing any more.
    button.now = start;
    // Long enough for a timer that was still running to fire and move the highlight.
    pumpMessages (80);
    EXPECT_EQ (button.getHighlight(), 0.0f);

    // A target above 1 is clamped, so the fade ends at 1.
    button.animateHighlightTo (7.0f);
    button.now += 250;
    ASSERT_TRUE (pumpMessagesUntil ([&] { return button.getHighlight() == 1.0f; }));
}

//==============================================================================
namespace
{
    // A button in a real window, driven by the X server's mouse and keyboard.
    class BarButtonInput : public ::testing::Test
    {
    protected:
        void SetUp() override
        {
            // Without a usable X server the tests fail here and are not skipped.
            ASSERT_TRUE (XInput::isAvailable());
            parent.setSize (300, 120);
            parent.addAndMakeVisible (button);
            button.setBounds (20, 20, 160, 40);
            button.onClick = [this] { ++clicks; };
            window = std::make_unique<TestWindow> (parent);
            ASSERT_TRUE (window->waitUntilReady());
            // Parks the mouse at (250, 100), outside the button's area of x 20 to 179 and y 20 to
            // 59. Moving onto the button later is then a real enter event, wherever the mouse was
            // before the test.
            ASSERT_TRUE (XInput::moveTo (TestWindow::screenPointOf (parent, { 250, 100 })));
        }

        bool moveOntoButton() { return XInput::moveTo (TestWindow::screenCentreOf (button)); }
        bool moveOffButton() { return XInput::moveTo (TestWindow::screenPointOf (parent, { 250, 100 })); }

        // Records the keys that the focused button passes on. Returning true ends their way up
        // here.
        struct KeyCatcher : juce::Component
        {
            bool keyPressed (const juce::KeyPress& key) override { keys.add (key); return true; }
            juce::Array<juce::KeyPress> keys;
        };

        KeyCatcher parent;
        ClockedButton button;
        // Declared last and so destroyed first, while the parent it shows and the button in it
        // still exist.
        std::unique_ptr<TestWindow> window;
        int clicks = 0;
    };
}

TEST_F (BarButtonInput, HoverRaisesTheHighlightAndLeavingLowersIt)
{
    ASSERT_TRUE (moveOntoButton());
    // Moving the clock after the mouse lets the fade that the enter event began run to its end in
    // one step.
    button.now += 250;
    ASSERT_TRUE (pumpMessagesUntil ([&] { return button.getHighlight() == 1.0f; }));

    ASSERT_TRUE (moveOffButton());
    button.now += 250;
    EXPECT_TRUE (pumpMessagesUntil ([&] { return button.getHighlight() == 0.0f; }));
}

TEST_F (BarButtonInput, MenuHoverLockKeepsTheHighlightUpUntilALaterExit)
{
    ASSERT_TRUE (moveOntoButton());
    button.now += 250;
    ASSERT_TRUE (pumpMessagesUntil ([&] { return button.getHighlight() == 1.0f; }));

    // The lock is read from the properties when the mouse leaves, so it must be set before the
    // move.
    button.getProperties().set ("menuHoverLock", true);
    ASSERT_TRUE (moveOffButton());
    button.now += 250;
    // A fade begun by the exit would already be past its end on this clock, so a single timer step
    // in this time would bring the highlight down.
    pumpMessages (80);
    EXPECT_EQ (button.getHighlight(), 1.0f);

    button.getProperties().set ("menuHoverLock", false);
    // The earlier exit was spent under the lock. Entering and leaving once more supplies the exit
    // that starts the fade.
    ASSERT_TRUE (moveOntoButton());
    ASSERT_TRUE (moveOffButton());
    button.now += 250;
    EXPECT_TRUE (pumpMessagesUntil ([&] { return button.getHighlight() == 0.0f; }));
}

TEST_F (BarButtonInput, RightClickCallsItsCallbackAndNeverClicksOrToggles)
{
    // With this set, a right click wrongly taken for a click would flip the toggle state as well
    // as raise the counter.
    button.setClickingTogglesState (true);
    juce::Array<juce::ModifierKeys> rightClicks;
    button.onRightClick = [&] (const juce::MouseEvent& e) { rightClicks.add (e.mods); };

    ASSERT_TRUE (moveOntoButton());
    // X numbers the right mouse button 3 and the left one 1.
    ASSERT_TRUE (XInput::click (3));
    ASSERT_TRUE (pumpMessagesUntil ([&] { return rightClicks.size() == 1; }));
    EXPECT_TRUE (rightClicks[0].isRightButtonDown());
    EXPECT_EQ (clicks, 0);
    EXPECT_FALSE (button.getToggleState());

    // Without a callback a right click only raises the highlight.
    button.onRightClick = nullptr;
    // The mouse is still over the button and its highlight is up, so it is lowered by hand to make
    // the rise after the next click visible.
    button.animateHighlightTo (0.0f);
    button.now += 250;
    ASSERT_TRUE (pumpMessagesUntil ([&] { return button.getHighlight() == 0.0f; }));
    ASSERT_TRUE (XInput::click (3));
    button.now += 250;
    EXPECT_TRUE (pumpMessagesUntil ([&] { return button.getHighlight() == 1.0f; }));
    EXPECT_EQ (clicks, 0);
    EXPECT_FALSE (button.getToggleState());

    // The counterpart to the checks above: a left click at the same place does count and toggle,
    // so the zeros were not caused by input that never arrived.
    ASSERT_TRUE (XInput::click (1));
    EXPECT_TRUE (pumpMessagesUntil ([&] { return clicks == 1; }));
    EXPECT_TRUE (button.getToggleState());
}

TEST_F (BarButtonInput, KeysNeverTriggerItAndTravelOnToTheParent)
{
    button.setWantsKeyboardFocus (true);
    button.grabKeyboardFocus();
    ASSERT_TRUE (pumpMessagesUntil ([&] { return button.hasKeyboardFocus (false); }));

    ASSERT_TRUE (XInput::key ("Return"));
    ASSERT_TRUE (XInput::key ("space"));
    // A juce::Button normally takes Return as a click and consumes it. Both keys reaching the
    // parent shows that this one lets them through.
    ASSERT_TRUE (pumpMessagesUntil ([&] { return parent.keys.size() == 2; }));
    EXPECT_EQ (parent.keys[0].getKeyCode(), juce::KeyPress::returnKey);
    EXPECT_EQ (clicks, 0);
}
