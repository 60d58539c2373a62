#include "SliderRig.h"

#include "support/MessagePump.h"
#include "support/TestWindow.h"
#include "support/XInput.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>

using namespace TestSupport;

namespace
{
    constexpr float unchanged = std::numeric_limits<float>::quiet_NaN();
}

/** The knob (in-place field, value 5 dB in -30..30) and the fader (floating field over its caption,
    -10 dB in -50..0) in a window, entries opened by real double clicks and closed by real keys. */
class InlineEntry : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE (XInput::isAvailable());
        ASSERT_TRUE (window.waitUntilReady());
        rig.setKnobValue (5.0f);
    }

    /** Double clicks a little away from the last double click, so two of them never make a triple. */
    bool doubleClick (juce::Component& c)
    {
        clickOffset = clickOffset == 0 ? 12 : 0;
        return XInput::moveTo (TestWindow::screenCentreOf (c) + juce::Point<int> (0, clickOffset))
            && XInput::click (1, 2);
    }

    juce::TextEditor* openKnobField()
    {
        if (! doubleClick (rig.knob) || ! pumpMessagesUntil ([this] { return rig.knobField() != nullptr; }))
            return nullptr;

        rig.knobHost.reset();
        return rig.knobField();
    }

    InlineInputCapsule* openCapsule()
    {
        // A capsule still fading out from the last entry blocks a new one.
        if (! pumpMessagesUntil ([this] { return rig.capsule() == nullptr; }) || ! doubleClick (rig.fader)
            || ! pumpMessagesUntil ([this] { return rig.capsule() != nullptr; }))
            return nullptr;

        rig.faderHost.reset();
        return rig.capsule();
    }

    bool capsuleGone() { return pumpMessagesUntil ([this] { return rig.capsule() == nullptr; }); }

    /** A slider of the test's own in the rig, to be deleted with its entry open. */
    std::unique_ptr<InteractiveSlider> addOwnSlider (juce::Slider::SliderStyle style, juce::Rectangle<int> bounds)
    {
        auto slider = std::make_unique<InteractiveSlider>();
        slider->setSliderStyle (style);
        slider->setRange (0.0, 1.0);
        rig.addAndMakeVisible (*slider);
        slider->setBounds (bounds);
        return slider;
    }

    SliderRig rig;
    TestWindow window { rig };
    int clickOffset = 0;
};

TEST_F (InlineEntry, BadInputChangesTheParameterOnlyToAValidValueInRange)
{
    const juce::String nines = juce::String::repeatedString ("9", 400);
    const juce::String letters = juce::String::repeatedString ("x", 5000);

    // What the user types or pastes, and the value each control then holds.
    const struct { juce::String text; float knob; float fader; } cases[] = {
        { "", unchanged, unchanged },
        { "   ", unchanged, unchanged },
        { "abc", unchanged, unchanged },
        { "1e999", unchanged, unchanged },
        { "1e3", unchanged, unchanged },
        { "nan", unchanged, unchanged },
        { "-inf", unchanged, unchanged },
        { "12dB", unchanged, unchanged },     // a unit the parameter does not take
        { "5 ms", unchanged, unchanged },
        { "4 Hz", unchanged, unchanged },
        { "1\n2", unchanged, unchanged },     // pasted on two lines: read as "1  2"
        { "-\r\n7", unchanged, unchanged },
        { nines, unchanged, unchanged },      // too large to be finite
        { letters, unchanged, unchanged },
        { "75", 30.0f, 0.0f },                // out of range: clamped
        { "-99999", -30.0f, -50.0f },
        { "12.5", 12.5f, 0.0f },
        { "-12,75", -12.75f, -12.75f },
        { "-3.456", -3.45f, -3.45f },
    };

    /** One control's way through an entry: open it, type, close it, read the value back. */
    struct Entry
    {
        const char* name;
        std::function<juce::TextEditor*()> open;
        std::function<bool()> closed;
        HostRecorder& host;
        std::function<float()> value;
        std::function<void()> restore;
    };

    const Entry entries[] = {
        { "knob", [this] { return openKnobField(); },
          [this] { return pumpMessagesUntil ([this] { return rig.knobField() == nullptr; }); },
          rig.knobHost, [this] { return rig.knobValue(); }, [this] { rig.setKnobValue (5.0f); } },
        { "fader", [this] { auto* capsule = openCapsule(); return capsule != nullptr ? &capsule->getEditor() : nullptr; },
          [this] { return capsuleGone(); },
          rig.faderHost, [this] { return rig.faderValue(); },
          [this] { rig.faderParameter().setValueNotifyingHost (rig.faderParameter().convertTo0to1 (-10.0f)); } },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE ("typed \"" + c.text.substring (0, 20) + "\"");

        for (const auto& entry : entries)
        {
            SCOPED_TRACE (entry.name);
            const auto target = &entry == &entries[0] ? c.knob : c.fader;
            const auto before = entry.value();

            auto* field = entry.open();
            ASSERT_NE (field, nullptr);
            // What pasting does: the text goes in at the caret, line breaks made spaces in one line.
            field->insertTextAtCaret (c.text);
            ASSERT_TRUE (XInput::key ("Return"));
            ASSERT_TRUE (entry.closed());

            EXPECT_NEAR (entry.value(), std::isnan (target) ? before : target, 1.0e-4f);
            const auto pairs = std::isnan (target) ? 0 : 1;
            EXPECT_EQ (entry.host.begins, pairs);
            EXPECT_EQ (entry.host.ends, pairs);
            EXPECT_EQ (entry.host.changesOutsideGesture, 0);
            EXPECT_EQ (entry.host.nonFinite, 0);
            entry.restore();
        }
    }
}

TEST_F (InlineEntry, ReturnInTheFloatingFieldCommitsOnceAndShowsTheValueForTheHold)
{
    auto* field = openCapsule();
    ASSERT_NE (field, nullptr);

    // The caption gives way to the field, which sits centred on it.
    EXPECT_FLOAT_EQ (rig.caption.getAlpha(), 0.0f);
    EXPECT_EQ (field->getBounds(), juce::Rectangle<int> (168, 398, 64, 32));
    EXPECT_TRUE (field->getEditor().hasKeyboardFocus (false));

    ASSERT_TRUE (XInput::type ("-20"));
    EXPECT_EQ (field->getEditor().getText(), "-20");
    ASSERT_TRUE (XInput::key ("Return"));

    EXPECT_FLOAT_EQ (rig.faderValue(), -20.0f);
    EXPECT_EQ (rig.faderHost.begins, 1);
    EXPECT_EQ (rig.faderHost.ends, 1);
    EXPECT_EQ (rig.faderHost.changesOutsideGesture, 0);
    ASSERT_TRUE (capsuleGone());

    // The new value fades in and holds 2.5 s, then the caption returns.
    auto& fader = rig.fader;
    EXPECT_EQ (rig.caption.getText(), "-20.00");
    fader.advance (50);
    EXPECT_FLOAT_EQ (rig.caption.getAlpha(), 1.0f);
    fader.advance (2400);
    EXPECT_EQ (rig.caption.getText(), "-20.00");
    fader.advance (100);
    fader.advance (50);
    fader.advance (50);
    EXPECT_EQ (rig.caption.getText(), "THRESH");
    EXPECT_FLOAT_EQ (rig.caption.getAlpha(), 1.0f);
}

TEST_F (InlineEntry, ReturnInThePlaceFieldCommitsOnce)
{
    auto* field = openKnobField();
    ASSERT_NE (field, nullptr);
    EXPECT_TRUE (field->hasKeyboardFocus (false));
    EXPECT_TRUE (field->getText().isEmpty());

    ASSERT_TRUE (XInput::type ("12.5"));
    ASSERT_TRUE (XInput::key ("Return"));
    ASSERT_TRUE (pumpMessagesUntil ([this] { return rig.knobField() == nullptr; }));

    EXPECT_FLOAT_EQ (rig.knobValue(), 12.5f);
    EXPECT_EQ (rig.knobHost.begins, 1);
    EXPECT_EQ (rig.knobHost.ends, 1);

    // The finished label goes away outside its own callback.
    EXPECT_TRUE (pumpMessagesUntil ([this] { return rig.knob.getNumChildComponents() == 0; }));
}

TEST_F (InlineEntry, EscapeAClickOutsideOrLostFocusKeepTheValue)
{
    const struct { const char* name; std::function<bool()> close; } closers[] = {
        { "Escape", [] { return XInput::key ("Escape"); } },
        { "click outside", [this] { return XInput::moveTo (TestWindow::screenCentreOf (rig.elsewhere)) && XInput::click(); } },
        { "focus elsewhere", [this] { rig.elsewhere.grabKeyboardFocus(); pumpMessages (50); return true; } },
    };

    for (const auto& closer : closers)
    {
        SCOPED_TRACE (closer.name);

        auto* knobField = openKnobField();
        ASSERT_NE (knobField, nullptr);
        ASSERT_TRUE (XInput::type ("7"));
        ASSERT_TRUE (closer.close());
        ASSERT_TRUE (pumpMessagesUntil ([this] { return rig.knobField() == nullptr; }));
        EXPECT_FLOAT_EQ (rig.knobValue(), 5.0f);
        EXPECT_EQ (rig.knobHost.begins + rig.knobHost.ends + rig.knobHost.changes, 0);

        auto* capsule = openCapsule();
        ASSERT_NE (capsule, nullptr);
        ASSERT_TRUE (XInput::type ("7"));
        ASSERT_TRUE (closer.close());
        ASSERT_TRUE (capsuleGone());
        EXPECT_FLOAT_EQ (rig.faderValue(), -10.0f);
        EXPECT_EQ (rig.faderHost.begins + rig.faderHost.ends + rig.faderHost.changes, 0);

        // The caption fades back in.
        EXPECT_EQ (rig.caption.getText(), "THRESH");
        rig.fader.advance (50);
        EXPECT_FLOAT_EQ (rig.caption.getAlpha(), 1.0f);

        window.getWindow().toFront (true);
        ASSERT_TRUE (window.waitUntilReady());
    }
}

TEST_F (InlineEntry, DoubleClickWhileTheFieldFadesOutDoesNothing)
{
    auto* capsule = openCapsule();
    ASSERT_NE (capsule, nullptr);

    // Within the same turn of the message loop, so the 50 ms fade has not ended.
    capsule->cancel();
    const juce::MouseEvent doubleClick (juce::Desktop::getInstance().getMainMouseSource(), { 40.0f, 150.0f },
                                        {}, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, &rig.fader, &rig.fader,
                                        juce::Time::getCurrentTime(), { 40.0f, 150.0f }, juce::Time::getCurrentTime(), 2, false);
    rig.fader.mouseDoubleClick (doubleClick);
    EXPECT_EQ (rig.capsule(), capsule);
    ASSERT_TRUE (capsuleGone());

    // Once it has gone, the next double click opens a field again.
    EXPECT_NE (openCapsule(), nullptr);
}

TEST_F (InlineEntry, DismissingRemovesAnOpenEntryAtOnceWithNoCallbackLater)
{
    ASSERT_NE (openCapsule(), nullptr);
    ASSERT_TRUE (XInput::type ("-30"));
    rig.fader.dismissInlineEditors();
    EXPECT_EQ (rig.capsule(), nullptr);
    EXPECT_EQ (rig.caption.getText(), "THRESH");
    EXPECT_FLOAT_EQ (rig.caption.getAlpha(), 1.0f);

    ASSERT_NE (openKnobField(), nullptr);
    ASSERT_TRUE (XInput::type ("-30"));
    rig.knob.dismissInlineEditors();
    EXPECT_EQ (rig.knobField(), nullptr);
    EXPECT_EQ (rig.knob.getNumChildComponents(), 0);

    pumpMessages (100);
    EXPECT_FLOAT_EQ (rig.faderValue(), -10.0f);
    EXPECT_FLOAT_EQ (rig.knobValue(), 5.0f);
    EXPECT_EQ (rig.faderHost.begins + rig.faderHost.changes + rig.knobHost.begins + rig.knobHost.changes, 0);

    // Entries still work afterwards.
    EXPECT_NE (openCapsule(), nullptr);
    EXPECT_NE (openKnobField(), nullptr);
}

TEST_F (InlineEntry, DeletingASliderWithAnOpenEntryTakesTheEntryWithIt)
{
    // Sliders of their own, each deleted with its entry open, as when the editor window closes.
    auto knob = addOwnSlider (juce::Slider::RotaryVerticalDrag, { 300, 300, 112, 112 });
    auto fader = addOwnSlider (juce::Slider::LinearVertical, { 20, 20, 48, 256 });
    juce::Label caption ({}, "GLOW");
    rig.addAndMakeVisible (caption);
    caption.setBounds (300, 500, 64, 24);
    fader->setLinkedLabel (&caption);

    ASSERT_TRUE (doubleClick (*fader));
    ASSERT_TRUE (pumpMessagesUntil ([this] { return rig.capsule() != nullptr; }));
    fader.reset();
    EXPECT_EQ (rig.capsule(), nullptr);

    ASSERT_TRUE (doubleClick (*knob));
    ASSERT_TRUE (pumpMessagesUntil ([&] { return knob->getNumChildComponents() > 0; }));
    knob.reset();

    // Escape and Return now reach nothing; the caption is whole again.
    ASSERT_TRUE (XInput::key ("Escape"));
    ASSERT_TRUE (XInput::key ("Return"));
    pumpMessages (100);
    EXPECT_EQ (caption.getText(), "GLOW");
    EXPECT_FLOAT_EQ (caption.getAlpha(), 1.0f);
}

TEST_F (InlineEntry, PlaceFieldLeftOpenClosesAfterFifteenSecondsWithoutChange)
{
    // A second slider is deleted with its field open: its timeout later finds it gone.
    auto other = addOwnSlider (juce::Slider::RotaryVerticalDrag, { 300, 300, 112, 112 });
    ASSERT_TRUE (doubleClick (*other));
    ASSERT_TRUE (pumpMessagesUntil ([&] { return other->getNumChildComponents() > 0; }));
    other.reset();

    auto* field = openKnobField();
    ASSERT_NE (field, nullptr);
    ASSERT_TRUE (XInput::type ("20"));
    const auto opened = juce::Time::getMillisecondCounter();

    ASSERT_TRUE (pumpMessagesUntil ([this] { return rig.knobField() == nullptr; }, 20000));
    EXPECT_GE (juce::Time::getMillisecondCounter() - opened, 14000u);
    EXPECT_FLOAT_EQ (rig.knobValue(), 5.0f);
    EXPECT_EQ (rig.knobHost.begins + rig.knobHost.changes, 0);
}
