/*
 * Sets up and positions the parts that dialog contents share: a header of brand and title, a
 * message and one or two buttons. Callers pass in their own components; the add functions style
 * them and attach them to the content, and the layout functions place them from the content's
 * size. Nothing is kept between calls, so the layout can run again after each resize.
 */
#include "DialogChrome.h"

#include "Fonts.h"

#include <cmath>

namespace OstDialog
{
namespace
{
    constexpr float dialogFontHeight = 16.0f;
    constexpr float buttonCornerRadius = 12.0f;
    constexpr int headerRowX = 12;
    constexpr int headerRowY = 6;
    constexpr int brandPadding = 10;
    const juce::Colour headerTextColour (0xfff2f0e9);

    constexpr int buttonWidth = 128;
    constexpr int buttonHeight = 32;
    // Distance between the left edges of the two buttons, which leaves a gap of 148 - 128 = 20
    // pixels.
    constexpr int buttonPitch = 148;
    constexpr int buttonBottomOffset = 54;

    juce::Font makeBrandFont() { return makeMontserratBoldFont (dialogFontHeight); }
}

int measureTextWidth (const juce::String& text, const juce::Font& font)
{
    juce::GlyphArrangement glyphs;
    // The huge width limit keeps long text from being curtailed, so the bounding box covers the
    // whole line.
    glyphs.addCurtailedLineOfText (font, text, 0.0f, 0.0f, 1.0e10f, false);
    return (int) std::ceil (glyphs.getBoundingBox (0, -1, false).getWidth());
}

juce::Font makeDialogFont()
{
    return makeMontserratFont (dialogFontHeight);
}

void addHeaderAndMessage (juce::Component& content, juce::Label& brandLabel, juce::Label& titleLabel,
                          Ostrel::ui::ModalMessageLabel& messageLabel,
                          const juce::String& title, const juce::String& message)
{
    const auto setUp = [&content] (juce::Label& label, const juce::String& text, const juce::Font& font,
                                   juce::Colour colour, juce::Justification justification)
    {
        label.setText (text, juce::dontSendNotification);
        label.setFont (font);
        label.setColour (juce::Label::textColourId, colour);
        label.setJustificationType (justification);
        content.addAndMakeVisible (label);
    };

    setUp (brandLabel, brandText, makeBrandFont(), headerTextColour, juce::Justification::centredLeft);
    setUp (titleLabel, title, makeDialogFont(), headerTextColour, juce::Justification::centredLeft);
    setUp (messageLabel, message, makeDialogFont(), juce::Colours::white, juce::Justification::centred);

    // The label lays its text out on resize only; its font came after its text.
    messageLabel.resized();
    messageLabel.repaint();
}

void layOutHeaderRow (juce::Label& brandLabel, juce::Label& titleLabel, int width, int headerHeight)
{
    const juce::Rectangle<int> row (headerRowX, headerRowY, juce::jmax (width - 2 * headerRowX, 0),
                                    juce::jmax (headerHeight - headerRowY * 2, 0));
    // Measure with the same font that addHeaderAndMessage gives the brand, or the title would
    // start too early or too late. The cap at the row's width keeps the title's width below from
    // going negative in a narrow content.
    const auto brandWidth = juce::jmin (measureTextWidth (brandText, makeBrandFont()) + brandPadding, row.getWidth());

    brandLabel.setBounds (row.getX(), row.getY(), brandWidth, row.getHeight());
    titleLabel.setBounds (row.getX() + brandWidth, row.getY(), row.getWidth() - brandWidth, row.getHeight());
}

void layOutButtonRow (juce::Component& first, juce::Component& second, int width, int height, bool withSecond)
{
    // At 640 x 384 with both buttons the row is 148 + 128 = 276 wide, so they start at x = 182 and
    // 330, with y = 330.
    const auto rowWidth = withSecond ? buttonPitch + buttonWidth : buttonWidth;
    const auto x = (width - rowWidth) / 2;
    const auto y = height - buttonBottomOffset;
    first.setBounds (x, y, buttonWidth, buttonHeight);
    // A left-out second button gets bounds too; its visibility is not touched here.
    second.setBounds (x + buttonPitch, y, buttonWidth, buttonHeight);
}

void addDialogButton (juce::Component& content, BarButton& button, const juce::String& caption)
{
    button.setButtonText (caption);
    button.setAlwaysActiveText (true);
    button.setIconStyle();
    button.setCornerRadius (buttonCornerRadius);
    button.getProperties().set ("isDialogButton", true);
    content.addAndMakeVisible (button);
}
}
