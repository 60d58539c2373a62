// Pictures of every look of the controls and meters, for a person to judge (docs/ui through
// scripts/gallery.sh). Each control sits on the part of the editor's artwork it sits on in the editor.
#include "ui/toolkit/Fonts.h"
#include "ui/toolkit/GRLedBar.h"
#include "ui/toolkit/InlineInputCapsule.h"
#include "ui/toolkit/InteractiveSlider.h"
#include "ui/toolkit/OstKestorLookAndFeel.h"
#include "ui/toolkit/PeakLedBar.h"
#include "ui/toolkit/ScHpfControl.h"

#include "support/FakeMeterSource.h"
#include "support/MessagePump.h"
#include "support/Snapshot.h"
#include "support/TestWindow.h"
#include "support/XInput.h"

#include <BinaryData.h>
#include <gtest/gtest.h>

#include <memory>
#include <vector>

using namespace TestSupport;

namespace
{
    // Loaded on first use and then kept for the whole run, so the cells share one decoded image.
    const juce::Image& classicArtwork()
    {
        static const auto image = juce::ImageCache::getFromMemory (BinaryData::Torvel_BG_png, BinaryData::Torvel_BG_pngSize);
        return image;
    }

    const juce::Image& vintageArtwork()
    {
        static const auto image = juce::ImageCache::getFromMemory (BinaryData::Torvel_BG_VINTAGE_png, BinaryData::Torvel_BG_VINTAGE_pngSize);
        return image;
    }

    // The info panel's dark body, behind the controls that live there; the sheet around the cells.
    const juce::Colour panelColour (0xff1c1c1c);
    const juce::Colour sheetColour (0xff2d2d2d);
    // Added below the editor area in Cell, so the text never covers the artwork or a control.
    constexpr int captionHeight = 20;

    /** One picture cell: an area of the editor (832 x 480 coordinates) with the artwork behind it, the
        Vintage artwork over it at the mode amount, and the controls placed at their editor bounds. */
    class Cell : public juce::Component
    {
    public:
        Cell (juce::Rectangle<int> editorArea, const juce::String& captionText, float modeAmount = 0.0f, bool onArtwork = true)
            : area (editorArea), caption (captionText), mode (modeAmount), artwork (onArtwork)
        {
            // Controls placed later inherit the cell's own look-and-feel, which lets neighbouring
            // cells show different mode amounts at the same time.
            setLookAndFeel (&lookAndFeel);
            setSize (area.getWidth(), area.getHeight() + captionHeight);
        }

        ~Cell() override { setLookAndFeel (nullptr); }

        // Takes ownership and returns the component under its own type, so a test can go on
        // setting it up. The reference stays valid for the life of the cell.
        template <typename ComponentType>
        ComponentType& place (std::unique_ptr<ComponentType> component, juce::Rectangle<int> editorBounds)
        {
            auto& c = *component;
            addAndMakeVisible (c);
            // Turns editor coordinates into the cell's: a knob at (48, 128) in an area starting at
            // (32, 112) lands at (16, 16).
            c.setBounds (editorBounds - area.getPosition());
            owned.push_back (std::move (component));
            return c;
        }

        void paint (juce::Graphics& g) override
        {
            const auto drawArtwork = [&] (const juce::Image& image, float opacity)
            {
                g.setOpacity (opacity);
                // The artwork has two pixels per editor unit, so the source rectangle is doubled:
                // an area of 144 x 144 at (32, 112) is taken from 288 x 288 pixels at (64, 224).
                g.drawImage (image, 0, 0, area.getWidth(), area.getHeight(),
                             area.getX() * 2, area.getY() * 2, area.getWidth() * 2, area.getHeight() * 2);
            };

            if (artwork)
            {
                // The Classic picture is always drawn in full and the other laid over it. At mode
                // 0.5 the result is an even mix; fading both would let the background show
                // through.
                drawArtwork (classicArtwork(), 1.0f);
                if (mode > 0.0f)
                    drawArtwork (vintageArtwork(), mode);
                // Restores full opacity, which the last picture may have left at the mode amount.
                g.setOpacity (1.0f);
            }
            else
            {
                g.setColour (panelColour);
                g.fillRect (0, 0, area.getWidth(), area.getHeight());
            }

            g.setColour (sheetColour);
            g.fillRect (0, area.getHeight(), getWidth(), captionHeight);
            g.setColour (juce::Colour (0xff8e8e8e));
            g.setFont (makeMontserratFont (12.0f));
            g.drawText (caption, 0, area.getHeight(), getWidth(), captionHeight, juce::Justification::centred);
        }

        // Public because the tests set the mode amount and fader cap on it. It is declared before
        // the owned controls, so it is destroyed after them.
        OstKestorLookAndFeel lookAndFeel;

    private:
        juce::Rectangle<int> area;
        juce::String caption;
        float mode;
        bool artwork;
        std::vector<std::unique_ptr<juce::Component>> owned;
    };

    /** Cells in rows, on a dark sheet. */
    class Sheet : public juce::Component
    {
    public:
        explicit Sheet (int cellsPerRow) : columns (cellsPerRow) {}

        // Lays out the whole sheet again on each call, so the size is right after any number of
        // cells. The returned reference survives later calls, since the vector moves pointers and
        // not cells.
        Cell& add (std::unique_ptr<Cell> cell)
        {
            auto& c = *cell;
            addAndMakeVisible (c);
            cells.push_back (std::move (cell));
            layOut();
            return c;
        }

        void paint (juce::Graphics& g) override { g.fillAll (sheetColour); }

    private:
        void layOut()
        {
            constexpr int gap = 8;
            int x = gap, y = gap, rowHeight = 0, width = 0;

            for (size_t i = 0; i < cells.size(); ++i)
            {
                // Starts a new row after each full one; with 3 columns that is before cells 3, 6
                // and 9. The test for i > 0 keeps the first cell from being pushed down by an
                // extra gap.
                if (i > 0 && i % (size_t) columns == 0)
                {
                    x = gap;
                    y += rowHeight + gap;
                    rowHeight = 0;
                }

                cells[i]->setTopLeftPosition (x, y);
                x += cells[i]->getWidth() + gap;
                // By now x includes the gap after the cell, so the widest row brings its own right
                // margin: three cells of 144 give 8 + 3 * 152 = 464.
                width = juce::jmax (width, x);
                // The tallest cell sets how far down the next row starts, so cells of different
                // heights do not overlap.
                rowHeight = juce::jmax (rowHeight, cells[i]->getHeight());
            }

            // y is the top of the last row, so its height and a bottom gap are still to be added.
            // Two rows of 164 give 180 + 164 + 8 = 352.
            setSize (width, y + rowHeight + gap);
        }

        int columns;
        std::vector<std::unique_ptr<Cell>> cells;
    };

    /** A knob or fader set up as the editor sets it up. */
    std::unique_ptr<InteractiveSlider> makeControl (const juce::String& knobType, const juce::String& vintageAsset, double value)
    {
        auto slider = std::make_unique<InteractiveSlider>();
        // The style follows from the start of the type's name: "sliderBlack" and "sliderGreen"
        // become vertical faders, while "green", "black" and "smallBlack" become rotary knobs.
        const auto isFader = knobType.startsWith ("slider");
        slider->setSliderStyle (isFader ? juce::Slider::LinearVertical : juce::Slider::RotaryVerticalDrag);
        // In radians, clockwise from the top: 225 to 495 degrees, a sweep of 270 that stops at its
        // ends.
        slider->setRotaryParameters (juce::MathConstants<float>::pi * 1.25f, juce::MathConstants<float>::pi * 2.75f, true);
        slider->getProperties().set ("knob_type", knobType);
        // With an empty name the property stays absent instead of being set to an empty text.
        if (vintageAsset.isNotEmpty())
            slider->getProperties().set ("vintage_asset", vintageAsset);
        // The range has to come before the value, which a slider clamps to the range it has at
        // that moment.
        slider->setRange (0.0, 1.0);
        slider->setValue (value, juce::dontSendNotification);
        return slider;
    }

    // Bounds in the editor's coordinates. They are passed unchanged to Cell::place, which moves
    // them into the cell, so the same constant works with any cell area.
    const juce::Rectangle<int> inputKnob (48, 128, 112, 112), attackKnob (176, 128, 112, 112), dcKnob (240, 112, 64, 64);
    const juce::Rectangle<int> outputKnob (48, 288, 112, 112), releaseKnob (176, 288, 112, 112);
    const juce::Rectangle<int> thresholdFader (304, 104, 80, 328), ratioFader (424, 176, 48, 256), pushFader (488, 176, 48, 256);
    const juce::Rectangle<int> threshLabel (296, 402, 96, 32);
    const juce::Rectangle<int> grMeter (648, 128, 48, 272), peakMeter (728, 128, 48, 272);

    class SteppedScHpf : public ScHpfControl
    {
    public:
        double nowMs = 1000.0;
        // Moves the clock first, so the callback already reads the new time. A step of 0 runs the
        // callback with time standing still.
        void advance (double ms) { nowMs += ms; timerCallback(); }

    protected:
        double millisecondCounterHiRes() const override { return nowMs; }
    };
}

TEST (ToolkitControlsGallery, Knobs)
{
    // Three columns match the three values per kind, so a row shows one knob at minimum, centre
    // and maximum.
    Sheet sheet (3);
    const struct { const char* type; const char* name; juce::Rectangle<int> bounds; float mode; bool artwork; } kinds[] = {
        { "green", "green", inputKnob, 0.0f, true },
        { "green", "yellow (Vintage)", inputKnob, 1.0f, true },
        { "black", "black", attackKnob, 0.0f, true },
        { "smallBlack", "small black", dcKnob, 0.0f, false },
    };

    for (const auto& kind : kinds)
        for (const auto& [value, at] : { std::pair<double, const char*> { 0.0, "min" }, { 0.5, "centre" }, { 1.0, "max" } })
        {
            auto& cell = sheet.add (std::make_unique<Cell> (kind.bounds.expanded (16), juce::String (kind.name) + ", " + at,
                                                            kind.mode, kind.artwork));
            // The cell's mode blends the background and this amount belongs to the controls' look.
            // The two are separate values and must be set alike, or a control would not match the
            // artwork behind it.
            cell.lookAndFeel.vintageAmount = kind.mode;
            cell.place (makeControl (kind.type, "knob", value), kind.bounds);
        }

    EXPECT_TRUE (writeGalleryPictures (sheet, "knobs"));
}

TEST (ToolkitControlsGallery, Faders)
{
    // Three kinds at three values fill a single row of nine.
    Sheet sheet (9);
    // Each cell wide enough for the fader's scale texts.
    const struct { const char* type; const char* name; juce::Rectangle<int> bounds; juce::Rectangle<int> area; float mode; } kinds[] = {
        { "sliderBlack", "threshold", thresholdFader, { 288, 96, 112, 344 }, 0.0f },
        { "sliderGreen", "green", ratioFader, { 394, 168, 90, 272 }, 0.0f },
        { "sliderGreen", "yellow", pushFader, { 476, 168, 80, 272 }, 1.0f },
    };

    for (const auto& kind : kinds)
        for (const auto& [value, at] : { std::pair<double, const char*> { 0.0, "min" }, { 0.5, "mid" }, { 1.0, "max" } })
        {
            auto& cell = sheet.add (std::make_unique<Cell> (kind.area, juce::String (kind.name) + " " + at, kind.mode));
            cell.lookAndFeel.vintageAmount = kind.mode;
            cell.lookAndFeel.setSliderCapSize (0.5f, 70.0f);
            cell.place (makeControl (kind.type, "slider", value), kind.bounds);
        }

    EXPECT_TRUE (writeGalleryPictures (sheet, "faders"));
}

TEST (ToolkitControlsGallery, VintageCrossFade)
{
    Sheet sheet (4);
    // The two middle steps have the same amount and differ only in the direction of the fade, so
    // the pictures show whether direction alone changes the look.
    const struct { float amount; bool towardsVintage; const char* name; } steps[] = {
        { 0.0f, true, "Classic" },
        { 0.5f, true, "half, to Vintage" },
        { 0.5f, false, "half, to Classic" },
        { 1.0f, true, "Vintage" },
    };

    for (const auto& step : steps)
    {
        // The area spans x 40 to 480 and y 120 to 440, wide enough to hold the four large knobs
        // and two of the faders in one picture.
        auto& cell = sheet.add (std::make_unique<Cell> (juce::Rectangle<int> (40, 120, 440, 320), step.name, step.amount));
        cell.lookAndFeel.vintageAmount = step.amount;
        cell.lookAndFeel.fadingToVintage = step.towardsVintage;
        cell.lookAndFeel.setSliderCapSize (0.5f, 70.0f);
        cell.place (makeControl ("green", "knob", 0.7), inputKnob);
        cell.place (makeControl ("black", {}, 0.3), attackKnob);
        cell.place (makeControl ("green", "knob", 0.5), outputKnob);
        cell.place (makeControl ("black", {}, 0.1), releaseKnob);
        cell.place (makeControl ("sliderBlack", {}, 0.8), thresholdFader);
        cell.place (makeControl ("sliderGreen", "slider", 0.4), ratioFader);
    }

    EXPECT_TRUE (writeGalleryPictures (sheet, "vintage-crossfade"));
}

TEST (ToolkitControlsGallery, LedMeters)
{
    Sheet sheet (5);
    const struct { float reduction[2]; float peak[2]; const char* name; } levels[] = {
        { { 0.0f, 0.0f }, { -100.0f, -100.0f }, "silence" },
        { { -1.2f, -0.8f }, { -24.0f, -20.0f }, "light" },
        { { -10.0f, -10.0f }, { -4.0f, -4.0f }, "-10 GR, -4 peak" },
        { { -6.0f, -16.0f }, { -12.0f, -35.0f }, "left and right apart" },
        { { -40.0f, -40.0f }, { 2.0f, 2.0f }, "full" },
    };

    // The meters keep a pointer to their source, so the sources have to last beyond the loop,
    // until the pictures are written. Each has its own allocation and stays put when the vector
    // grows.
    std::vector<std::unique_ptr<FakeMeterSource>> sources;

    for (const auto& level : levels)
    {
        auto& source = *sources.emplace_back (std::make_unique<FakeMeterSource>());
        std::copy (std::begin (level.reduction), std::end (level.reduction), source.reduction);
        std::copy (std::begin (level.peak), std::end (level.peak), source.peak);

        auto& cell = sheet.add (std::make_unique<Cell> (juce::Rectangle<int> (632, 112, 160, 320), level.name));
        auto& gr = cell.place (std::make_unique<GRLedBar> (&source), grMeter);
        auto& peak = cell.place (std::make_unique<PeakLedBar> (&source), peakMeter);
        // Stops the meters' own timers, so that the callbacks made below are the ones that move
        // them and the picture does not depend on elapsed time.
        gr.stopTimer();
        peak.stopTimer();

        for (int tick = 0; tick < 200; ++tick)
        {
            // Raised once before both callbacks, so each tick offers the two meters the same new
            // reading. The levels themselves stay constant over the 200 ticks.
            ++source.serial;
            gr.timerCallback();
            peak.timerCallback();
        }
    }

    EXPECT_TRUE (writeGalleryPictures (sheet, "led-meters"));
}

TEST (ToolkitControlsGallery, ScHpfControl)
{
    Sheet sheet (5);
    // fromHz is the value when the control is bound, hz the one it changes to. A fadeMs above 0
    // stops the clock that long after the change; 0 means the finished look.
    const struct { float fromHz; float hz; double fadeMs; const char* name; } states[] = {
        { 0.0f, 0.0f, 0.0, "off" },
        { 0.0f, 10.0f, 0.0, "10 Hz" },
        { 0.0f, 120.0f, 0.0, "120 Hz" },
        { 0.0f, 250.0f, 0.0, "250 Hz" },
        { 0.0f, 120.0f, 125.0, "off to 120 Hz, halfway" },
    };

    // The lambdas given to bind hold references to these floats. Separate allocations keep those
    // references valid while the vector grows.
    std::vector<std::unique_ptr<float>> values;

    for (const auto& state : states)
    {
        auto& hz = *values.emplace_back (std::make_unique<float> (state.fromHz));
        auto& cell = sheet.add (std::make_unique<Cell> (juce::Rectangle<int> (0, 0, 168, 56), state.name, 0.0f, false));
        auto& control = cell.place (std::make_unique<SteppedScHpf>(), { 20, 12, 128, 32 });
        control.bind ([&hz] { return hz; }, [&hz] (float v) { hz = v; }, {}, {});
        // Changed behind the control's back after binding, so it has to find the new value through
        // its getter in a timer callback.
        hz = state.hz;
        // The first callback runs without time passing, so the change is met at the starting time.
        // The second then moves 125 ms for the halfway picture, or 300 ms for the others.
        control.advance (0.0);
        control.advance (state.fadeMs > 0.0 ? state.fadeMs : 300.0);
    }

    EXPECT_TRUE (writeGalleryPictures (sheet, "sc-hpf"));
}

//==============================================================================
/** The looks that need a window: the value while touched and the inline entries open. */
class ToolkitControlsWindowGallery : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // A fatal failure in SetUp keeps the test body from running, so no test sends input
        // without an X server to receive it.
        ASSERT_TRUE (XInput::isAvailable());

        knob = &cell.place (makeControl ("green", "knob", 0.5), inputKnob);
        // Replaces the 0 to 1 range from makeControl. The value has to be set again, because the
        // old 0.5 would remain as 0.5 in the new units, not at the centre, which is now 0.
        knob->setRange (-30.0, 30.0);
        knob->setValue (0.0);
        knob->setValueFontHeight (26.0f);
        knob->setBoldValueFont (true);
        knob->useJostValueFont();
        // These three are not kept in members: they fill in the surroundings, and the tests
        // operate just the first knob and the fader.
        cell.place (makeControl ("black", {}, 0.5), attackKnob);
        cell.place (makeControl ("green", "knob", 0.5), outputKnob);
        cell.place (makeControl ("black", {}, 0.06), releaseKnob);

        fader = &cell.place (makeControl ("sliderBlack", {}, 0.0), thresholdFader);
        fader->setRange (-50.0, 0.0);
        fader->setValue (-10.0);
        fader->setSliderSnapsToMousePosition (false);

        caption = &cell.place (std::make_unique<juce::Label> (juce::String(), "THRESH"), threshLabel);
        caption->setFont (makeJostFont (26.0f));
        caption->setColour (juce::Label::textColourId, juce::Colour (0xff1c1c1c));
        caption->setJustificationType (juce::Justification::centred);
        // The caption lies over the lower end of the fader (y 402 to 432), so mouse input there
        // has to pass through to it.
        caption->setInterceptsMouseClicks (false, false);
        fader->setLinkedLabel (caption);
        fader->useFastLabelFades();
        fader->setValueFontHeight (18.0f);
        fader->hideValueText();
        cell.lookAndFeel.setSliderCapSize (0.5f, 70.0f);

        // Waits last, when the controls are in place, so that the tests' screen positions and
        // clicks meet a finished window.
        ASSERT_TRUE (window.waitUntilReady());
    }

    // Returns null while no entry is open, so callers have to check or wait before using it.
    InlineInputCapsule* capsule()
    {
        for (auto* child : cell.getChildren())
            if (auto* field = dynamic_cast<InlineInputCapsule*> (child))
                return field;
        return nullptr;
    }

    Cell cell { juce::Rectangle<int> (32, 96, 368, 352), {} };
    // Borrowed pointers: the cell owns these controls, and SetUp fills the pointers in before a
    // test body runs.
    InteractiveSlider* knob = nullptr;
    InteractiveSlider* fader = nullptr;
    juce::Label* caption = nullptr;
    // Declared after the cell it shows, so it is constructed later and destroyed while the cell
    // still exists.
    TestWindow window { cell };
};

TEST_F (ToolkitControlsWindowGallery, ValueWhileTouched)
{
    const auto knobCentre = TestWindow::screenCentreOf (*knob);
    ASSERT_TRUE (XInput::drag (knobCentre, knobCentre - juce::Point<int> (0, 60), 4));

    // A point in the fader's own coordinates: the middle of its width of 80, and 100 down from its
    // top.
    const auto faderPoint = TestWindow::screenPointOf (*fader, { 40, 100 });
    ASSERT_TRUE (XInput::moveTo (faderPoint));
    ASSERT_TRUE (XInput::press());
    ASSERT_TRUE (XInput::moveTo (faderPoint + juce::Point<int> (0, 75)));
    // Waits for the text to change and for full opacity. The text alone could change while the
    // label is still fading, and the picture would catch it half transparent.
    ASSERT_TRUE (pumpMessagesUntil ([this] { return caption->getText() != "THRESH" && caption->getAlpha() >= 1.0f; }));

    EXPECT_TRUE (writeGalleryPictures (cell, "value-while-touched"));
    // Released only after the picture, which needs the fader still held. A failed assertion before
    // this line returns early and leaves the button down.
    ASSERT_TRUE (XInput::release());
}

TEST_F (ToolkitControlsWindowGallery, InPlaceEntryOpen)
{
    ASSERT_TRUE (XInput::moveTo (TestWindow::screenCentreOf (*knob)));
    ASSERT_TRUE (XInput::click (1, 2));
    // The entry opens through messages, so the test pumps them until the knob has a child; keys
    // typed earlier would have no field to go to.
    ASSERT_TRUE (pumpMessagesUntil ([this] { return knob->getNumChildComponents() > 0; }));
    ASSERT_TRUE (XInput::type ("12.5"));

    // Expects the value label to be the knob's first child. The fatal checks end the test on a
    // null pointer instead of letting the caret call below dereference it.
    auto* label = dynamic_cast<juce::Label*> (knob->getChildComponent (0));
    ASSERT_NE (label, nullptr);
    ASSERT_NE (label->getCurrentTextEditor(), nullptr);
    // A caret move shows the blinking caret, so the picture always has it.
    label->getCurrentTextEditor()->moveCaretToEnd();
    EXPECT_TRUE (writeGalleryPictures (cell, "inline-entry-in-place"));
}

TEST_F (ToolkitControlsWindowGallery, FloatingEntryOpen)
{
    ASSERT_TRUE (XInput::moveTo (TestWindow::screenCentreOf (*fader)));
    ASSERT_TRUE (XInput::click (1, 2));
    // The null check comes first because the field does not exist in the early passes. Waiting for
    // full opacity keeps typing and picture out of the fade-in.
    ASSERT_TRUE (pumpMessagesUntil ([this] { return capsule() != nullptr && capsule()->getAlpha() >= 1.0f; }));
    ASSERT_TRUE (XInput::type ("-20"));

    // Moves the caret so that it is in its visible phase when the picture is taken.
    capsule()->getEditor().moveCaretToEnd();
    EXPECT_TRUE (writeGalleryPictures (cell, "inline-entry-floating"));
}
