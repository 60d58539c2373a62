// Pictures of the bar button's looks, the two panel styles, the overlay, the info panel and the mode
// background, for a person to look at (scripts/gallery.sh refreshes docs/ui from them).
#include "ui/toolkit/BarButton.h"
#include "ui/toolkit/DrawingPrimitives.h"
#include "ui/toolkit/EphemeralOverlay.h"
#include "ui/toolkit/Fonts.h"
#include "ui/toolkit/InfoPanel.h"
#include "ui/toolkit/ModBackgroundLayer.h"

#include "support/MessagePump.h"
#include "support/Snapshot.h"

#include <BinaryData.h>
#include <gtest/gtest.h>

namespace
{
    using TestSupport::pumpMessagesUntil;

    const juce::Colour galleryBackground { 0xFF6E6E6Eu };
    const juce::Colour captionColour { 0xFFF2F0E9u };

    // A labelled grid of components on a neutral background, one caption under each.
    class LookGrid : public juce::Component
    {
    public:
        // The grid has no size until the first add, because setSize is called there and not here.
        // The column count must be above zero, as add divides by it.
        LookGrid (int columnsToUse, juce::Point<int> cellSize) : columns (columnsToUse), cell (cellSize) {}

        // Takes ownership of the item and returns a reference to it, which stays good for as long
        // as the grid lives. Items fill the grid row by row. With five columns and 150 by 76 cells
        // the seventh item has index 6, so it goes to column 1, row 1, with its cell's origin at
        // (166, 92).
        template <typename ComponentType>
        ComponentType& add (const juce::String& caption, std::unique_ptr<ComponentType> item, juce::Point<int> itemSize)
        {
            // The reference is taken before the pointer is moved into the entry. Moving a
            // unique_ptr leaves the component at its address, so the reference still holds
            // afterwards.
            auto& added = *item;
            const auto index = (int) entries.size();
            const juce::Point<int> origin { margin + (index % columns) * cell.x, margin + (index / columns) * cell.y };

            addAndMakeVisible (added);
            // Centred across the cell but set against its top, so that the caption has the rest of
            // the cell's height. A 120-pixel button in a 150-pixel cell starts 15 pixels in.
            added.setBounds (origin.x + (cell.x - itemSize.x) / 2, origin.y, itemSize.x, itemSize.y);
            entries.push_back ({ caption, std::move (item), origin.translated (0, itemSize.y + 4) });

            // Rounds up, so that a part-filled last row still gets its height: 14 entries in five
            // columns give (14 + 4) / 5 = 3 rows. With 76-pixel cells the grid is then 32 + 228 =
            // 260 pixels high.
            const auto rows = ((int) entries.size() + columns - 1) / columns;
            setSize (2 * margin + columns * cell.x, 2 * margin + rows * cell.y);
            return added;
        }

        void paint (juce::Graphics& g) override
        {
            g.fillAll (galleryBackground);
            g.setColour (captionColour);
            g.setFont (makeMontserratFont (11.0f));

            // A caption may wrap to two lines inside 28 pixels. Under a 34-pixel button it ends at
            // 34 + 4 + 28 = 66 pixels, inside the 76-pixel cell; taller items need taller cells,
            // or their captions run into the next row.
            for (const auto& entry : entries)
                g.drawFittedText (entry.caption, juce::Rectangle<int> (entry.captionOrigin.x + 4, entry.captionOrigin.y, cell.x - 8, 28),
                                  juce::Justification::centredTop, 2);
        }

    private:
        // Holds the item through its base class, so one list can own components of different
        // types.
        struct Entry
        {
            juce::String caption;
            std::unique_ptr<juce::Component> item;
            juce::Point<int> captionOrigin;
        };

        static constexpr int margin = 16;
        int columns;
        juce::Point<int> cell;
        // Being a member of the derived class, this list is destroyed before the juce::Component
        // base, so the children detach themselves from a parent that still exists.
        std::vector<Entry> entries;
    };

    // The editor's artwork at the editor's size, with whatever the picture places over it.
    struct Backdrop : juce::Component
    {
        explicit Backdrop (const void* data = BinaryData::Torvel_BG_png, int size = BinaryData::Torvel_BG_pngSize)
            : image (juce::ImageCache::getFromMemory (data, size))
        {
            // The positions used in the tests below are measured in this 832 by 480 space.
            setSize (832, 480);
        }

        // The image is stretched to the component's bounds, so its own pixel size does not matter
        // to the layout.
        void paint (juce::Graphics& g) override { g.drawImage (image, getLocalBounds().toFloat()); }

        juce::Image image;
    };

    // Paints a panel style over its own bounds.
    struct StyledPanel : juce::Component
    {
        // Keeps its own copy of the style, so changing the caller's style afterwards has no effect
        // on the panel.
        explicit StyledPanel (PanelShadowStyle s) : style (s) {}
        void paint (juce::Graphics& g) override { drawPanelWithShadow (g, getLocalBounds().toFloat(), style); }
        PanelShadowStyle style;
    };

    using ButtonSetUp = std::function<void (BarButton&)>;

    // The set-up step runs before the button has a parent or bounds, so it must not depend on
    // either. It must also hold a callable, since calling an empty std::function throws.
    std::unique_ptr<BarButton> makeButton (const juce::String& text, const ButtonSetUp& setUp, float fontHeight = 14.0f)
    {
        auto button = std::make_unique<BarButton> (text, makeMontserratBoldFont (fontHeight));
        setUp (*button);
        return button;
    }

    void setProperty (BarButton& b, const juce::Identifier& name, const juce::var& value) { b.getProperties().set (name, value); }

    // Hovered looks: every highlight fade runs to its end before the picture is taken.
    bool settleHighlights (const std::vector<BarButton*>& buttons)
    {
        // The comparison is exact, so the wait succeeds only if the fade lands on 1.0 itself and
        // not merely near it. With no hovered buttons all_of is true at once.
        return pumpMessagesUntil ([&] { return std::all_of (buttons.begin(), buttons.end(), [] (BarButton* b) { return b->getHighlight() == 1.0f; }); });
    }

    // The tables below fill this by position, so the order of the members matters. The two strings
    // are kept as bare pointers and have to outlive the entry, as string literals do.
    struct ButtonLook
    {
        const char* caption;
        const char* text;
        ButtonSetUp setUp;
        bool hover;
    };

    // One button a look in a labelled grid, hovered looks faded in, written as the named picture.
    void writeButtonGrid (const std::vector<ButtonLook>& looks, const juce::String& name)
    {
        // Both button pictures share this layout: 120 by 34 buttons, five to a row.
        LookGrid grid (5, { 150, 76 });
        std::vector<BarButton*> hovered;

        for (const auto& look : looks)
        {
            auto& button = grid.add (look.caption, makeButton (look.text, look.setUp), { 120, 34 });

            if (look.hover)
            {
                // The fades are only started here and are waited for together after the loop, so
                // more hovered looks do not mean more waits in turn.
                button.animateHighlightTo (1.0f);
                hovered.push_back (&button);
            }
        }

        // If a fade does not settle, the assertion leaves this helper before the picture is
        // written, so no half-faded look ends up in the gallery. It does not end the calling test,
        // which works here because the call is the test's last statement.
        ASSERT_TRUE (settleHighlights (hovered));
        EXPECT_TRUE (TestSupport::writeGalleryPictures (grid, name));
    }

    // JUCE keeps a component's alpha in eight bits. The exact match suits 1.0, which comes back
    // unchanged, but a target such as 0.5 could come back as 128/255 and not compare equal.
    bool settleOverlays (const std::vector<EphemeralOverlay*>& overlays, float alpha)
    {
        return pumpMessagesUntil ([&] { return std::all_of (overlays.begin(), overlays.end(), [alpha] (EphemeralOverlay* o) { return o->getAlpha() == alpha; }); });
    }
}

TEST (BarButtonGallery, StandardLooks)
{
    // Toggle states are set with dontSendNotification, so no listener runs while a look is
    // prepared. The inset of 70 is more than half of the 120-pixel button, so taken from both
    // sides it leaves no width for the text.
    const std::vector<ButtonLook> looks {
        { "plain", "BYP", [] (BarButton&) {}, false },
        { "hovered", "BYP", [] (BarButton&) {}, true },
        { "toggled on", "BYP", [] (BarButton& b) { b.setToggleState (true, juce::dontSendNotification); }, false },
        { "active (lit)", "A", [] (BarButton& b) { b.setActive (true); }, false },
        { "always lit text", "+", [] (BarButton& b) { b.setAlwaysActiveText (true); }, false },
        { "disabled", "Copy", [] (BarButton& b) { b.setEnabled (false); }, false },
        { "disabled state menu entry", "Paste state", [] (BarButton& b) { setProperty (b, "ostStateMenuButton", true); b.setEnabled (false); }, false },
        { "preset display: radius 0, centred", "Factory/Default", [] (BarButton& b) { b.setCornerRadius (0.0f); b.setJustification (juce::Justification::centredLeft); setProperty (b, "isPresetDisplay", true); b.setAlwaysActiveText (true); }, false },
        { "radii 12, 0, 12, 0", "<", [] (BarButton& b) { b.setCornerRadii (12.0f, 0.0f, 12.0f, 0.0f); b.setAlwaysActiveText (true); }, false },
        { "radii 0, 12, 0, 12", ">", [] (BarButton& b) { b.setCornerRadii (0.0f, 12.0f, 0.0f, 12.0f); b.setAlwaysActiveText (true); }, false },
        { "left-justified, inset 12", "Left text", [] (BarButton& b) { b.setJustification (juce::Justification::centredLeft); b.setTextInset (12); b.setAlwaysActiveText (true); }, false },
        { "inset wider than half", "Hidden", [] (BarButton& b) { b.setTextInset (70); b.setAlwaysActiveText (true); }, false },
        { "text too long: ellipsis", "A preset name far too long to fit", [] (BarButton& b) { b.setAlwaysActiveText (true); }, false },
        { "hovered, lit text", "MANUAL", [] (BarButton& b) { b.setAlwaysActiveText (true); }, true },
    };

    writeButtonGrid (looks, "bar-button-standard");
}

TEST (BarButtonGallery, IconLooks)
{
    // Builds the set-up step for an icon button. The extra step runs last, so it can override the
    // style and role set before it. The role is captured as a pointer, which is why it has to be a
    // string literal.
    auto icon = [] (const char* role, std::function<void (BarButton&)> more = {})
    {
        return [role, more] (BarButton& b)
        {
            b.setIconStyle();

            // A button without a role lacks the property altogether, rather than carrying an empty
            // one.
            if (*role != 0)
                setProperty (b, "role", role);

            if (more)
                more (b);
        };
    };

    auto toggled = [] (BarButton& b) { b.setToggleState (true, juce::dontSendNotification); };
    // Mode 0 still writes the property. That makes it a different case from the "limiter, no mode"
    // entry, where the property is absent, and the table pictures both.
    auto mode = [] (int index) { return [index] (BarButton& b) { setProperty (b, "modeIndex", index); }; };

    // The icon helper takes a single extra step, so a look that needs two changes, such as the
    // last one, makes both in one lambda.
    const std::vector<ButtonLook> looks {
        { "tile, off", "SC LPF", icon (""), false },
        { "tile, on", "SC LPF", icon ("", toggled), false },
        { "tile, on, hovered", "SC LPF", icon ("", toggled), true },
        { "tile, off, hovered", "SC LPF", icon (""), true },
        { "dialog tile, hovered", "OK", icon ("", [] (BarButton& b) { setProperty (b, "isDialogButton", true); }), true },
        { "knee: toggle off (lit)", "SOFT", icon ("knee"), false },
        { "knee: toggle on", "HARD", icon ("knee", toggled), false },
        { "limiter, no mode", "SAFE", icon ("clip"), false },
        { "limiter mode 0", "OFF", icon ("clip", mode (0)), false },
        { "limiter mode 1", "SAFE", icon ("clip", mode (1)), false },
        { "limiter mode 2", "AGGRO", icon ("clip", mode (2)), false },
        { "limiter mode 2, hovered", "AGGRO", icon ("clip", mode (2)), true },
        { "clean mode 1, hovered", "CLEAN", icon ("clean", mode (1)), true },
        { "manual, active", "MANUAL", icon ("manual", [] (BarButton& b) { b.setActive (true); }), false },
        { "website", "WEBSITE", icon ("website"), false },
        { "shortcut, on, hovered", "SHORTCUTS", icon ("shortcut", toggled), true },
        { "disabled tile", "SC LPF", icon ("", [] (BarButton& b) { b.setEnabled (false); }), false },
        { "mode 2, always lit text", "AGGRO", icon ("clip", [] (BarButton& b) { setProperty (b, "modeIndex", 2); b.setAlwaysActiveText (true); }), false },
    };

    writeButtonGrid (looks, "bar-button-icon");
}

TEST (PanelGallery, DefaultAndTintedStylesOverTheArtwork)
{
    Backdrop backdrop;

    auto standard = makeDefaultPanelStyle();
    // Copied before the radius is changed, so the standard style keeps its own corner radius for
    // the large panel.
    auto dialog = standard;
    dialog.cornerRadius = 12.0f;
    auto tinted = makeTintedPanelStyle (juce::Colour (0xFF4C4C4Cu));
    tinted.cornerRadius = 12.0f;

    StyledPanel large (standard), small (dialog), menu (tinted);
    backdrop.addAndMakeVisible (large);
    backdrop.addAndMakeVisible (small);
    backdrop.addAndMakeVisible (menu);
    // The panels stay at least 40 pixels apart, and clear of the artwork's edges, so that each
    // one's surroundings can be seen.
    large.setBounds (24, 40, 480, 180);   // the default style, radius 18
    small.setBounds (24, 260, 360, 180);  // dialogs and the info panel, radius 12
    menu.setBounds (560, 40, 240, 400);   // the preset menu's tinted style, radius 12

    EXPECT_TRUE (TestSupport::writeGalleryPictures (backdrop, "panel-styles"));
}

TEST (OverlayGallery, PlainShadowedAndDimLooks)
{
    Backdrop backdrop;

    BarButton plus ("+", makeMontserratBoldFont (16.0f));
    backdrop.addAndMakeVisible (plus);
    plus.setAlwaysActiveText (true);
    plus.setBounds (560, 15, 34, 34);

    // The flash over a button (default white at 0x33), a shadowed panel, and the bypass dim.
    EphemeralOverlay flash, panel, dim;
    // Unlike addAndMakeVisible, addChildComponent does not show the component; that is left to
    // fadeIn.
    for (auto* overlay : { &flash, &panel, &dim })
        backdrop.addChildComponent (overlay);

    // Must come after the button's own setBounds, or the flash would copy an empty rectangle. Both
    // have the same parent, so the coordinates need no conversion.
    flash.setBounds (plus.getBounds());
    panel.setBounds (40, 120, 300, 160);
    panel.useShadowPanel();
    panel.setCornerRadius (20.0f);
    dim.setBounds (400, 100, 400, 340);
    // The strength of the dim sits in the colour's alpha of 0.55, so this overlay can fade to a
    // full 1.0 like the other two and share their wait.
    dim.setColour (juce::Colours::black.withAlpha (0.55f));
    dim.setCornerRadius (0.0f);

    flash.fadeIn (1.0f);
    panel.fadeIn (1.0f);
    dim.fadeIn (1.0f);
    ASSERT_TRUE (settleOverlays ({ &flash, &panel, &dim }, 1.0f));
    EXPECT_TRUE (TestSupport::writeGalleryPictures (backdrop, "ephemeral-overlay"));
}

TEST (InfoPanelGallery, PanelWithSwitchesOverTheArtwork)
{
    Backdrop backdrop;
    InfoPanel panel;
    backdrop.addAndMakeVisible (panel);
    panel.setBounds (392, 72, 432, 240);

    const char* switches[] = { "SC LPF", "TRAFO IN", "TRAFO OUT", "SHORTCUTS" };
    // Owns the buttons, while the panel only refers to them. Growth of the vector moves the
    // pointers and not the buttons, so the panel's children stay valid.
    std::vector<std::unique_ptr<BarButton>> buttons;

    for (int i = 0; i < 4; ++i)
    {
        auto button = makeButton (switches[i], [i] (BarButton& b)
        {
            // The even entries are on, which are "SC LPF" and "TRAFO OUT", and only the last takes
            // the shortcut role. Both states therefore show in one picture.
            b.setIconStyle();
            b.setToggleState (i % 2 == 0, juce::dontSendNotification);
            setProperty (b, "role", i == 3 ? "shortcut" : "");
        }, 13.0f);
        panel.addAndMakeVisible (*button);
        // Lays the switches out two by two. The last one, i = 3, lands at 24 + 200 = 224 and 40 +
        // 64 = 104 and ends at (408, 144), inside the 432 by 240 panel.
        button->setBounds (24 + (i % 2) * 200, 40 + (i / 2) * 64, 184, 40);
        buttons.push_back (std::move (button));
    }

    EXPECT_TRUE (TestSupport::writeGalleryPictures (backdrop, "info-panel"));
}

TEST (ModBackgroundGallery, VintageArtworkHalfwayOverTheClassic)
{
    Backdrop backdrop;
    ModBackgroundLayer layer;
    backdrop.addAndMakeVisible (layer);
    layer.setBounds (backdrop.getLocalBounds());
    layer.setImage (juce::ImageCache::getFromMemory (BinaryData::Torvel_BG_VINTAGE_png, BinaryData::Torvel_BG_VINTAGE_pngSize));

    // The picture is taken straight after the level is set, with no wait, so this test relies on
    // setLevel taking effect at once. The same layer is then reused at full level.
    layer.setLevel (0.5f);
    EXPECT_TRUE (TestSupport::writeGalleryPictures (backdrop, "mode-background-half"));

    layer.setLevel (1.0f);
    EXPECT_TRUE (TestSupport::writeGalleryPictures (backdrop, "mode-background-full"));
}
