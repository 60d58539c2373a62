/*
 * Wraps, measures, draws and scrolls a message. The height query and resized both go through
 * layOut, so a measured height agrees with what is later drawn. resized caches the layout and
 * derives the scroll bar's range and visibility from it, while paint only draws that cached layout
 * shifted by the scroll position. A change of text or colour therefore has to pass through resized
 * before the repaint shows it. Wheel and thumb both move the scroll bar, which reports back
 * through scrollBarMoved to request a repaint.
 */
#include "ModalMessageLabel.h"

#include <cmath>

namespace Ostrel::ui
{
namespace
{
    constexpr int textMargin = 14;     // right of the text: room for the scroll bar
    constexpr int scrollBarWidth = 10;
    constexpr int heightPadding = 4;
    constexpr float unlimitedHeight = 10000000.0f;
    constexpr double smoothWheelStep = 512.0;
    constexpr double wheelStep = 140.0;

    bool isLineBreak (juce::juce_wchar c) noexcept { return c == '\r' || c == '\n'; }

    /** The framework's text layout here wraps only between words; a word wider than the line is
        broken into pieces that fit, each on a line of its own, so that no text runs off the side. */
    juce::String breakOverlongWords (const juce::String& text, const juce::Font& font, float maxWidth)
    {
        // Characters collect in `word` until whitespace or the end of the text; flushWord then
        // moves the word to `result`, whole or in pieces, and empties it.
        juce::String result;
        juce::String word;

        auto flushWord = [&]
        {
            if (word.isEmpty())
                return;

            if (font.getStringWidthFloat (word) <= maxWidth)
            {
                result += word;
                word.clear();
                return;
            }

            juce::Array<int> glyphs;
            juce::Array<float> offsets;
            font.getGlyphPositions (word, glyphs, offsets);

            // One glyph position per character here; without that, leave the word whole.
            if (offsets.size() != word.length() + 1)
            {
                result += word;
                word.clear();
                return;
            }

            int lineStart = 0;

            for (int i = 1; i <= word.length(); ++i)
            {
                // The break goes before the character that overflows, and the second condition
                // keeps at least one character in each piece, even when a single glyph is wider
                // than the line. With glyphs 10 wide and maxWidth 35, i = 4 measures 40, so
                // characters 0 to 2 form a piece and the next one starts at character 3.
                if (offsets[i] - offsets[lineStart] > maxWidth && i - 1 > lineStart)
                {
                    result += word.substring (lineStart, i - 1) + "\n";
                    lineStart = i - 1;
                }
            }

            // The last piece gets no line break of its own, because the whitespace that ended the
            // word, if there was one, is copied after it.
            result += word.substring (lineStart);
            word.clear();
        };

        for (auto p = text.getCharPointer(); ! p.isEmpty();)
        {
            const auto c = p.getAndAdvance();

            if (juce::CharacterFunctions::isWhitespace (c) || isLineBreak (c))
            {
                // The word has to be written before the separator to keep the order. Separators
                // are copied unchanged, so line breaks and spacing in the message survive.
                flushWord();
                result += c;
            }
            else
            {
                word += c;
            }
        }

        // A word at the very end of the text has no separator after it to flush it.
        flushWord();
        return result;
    }
}

ModalMessageLabel::ModalMessageLabel()
    : juce::Label ({}, {})
{
    setMinimumHorizontalScale (1.0f);
    setEditable (false, false, false);

    // Added hidden: resized alone decides on visibility, and isScrollable, paint and
    // mouseWheelMove read it as the sign that the text overflows.
    addChildComponent (scrollBar);
    scrollBar.setAutoHide (true);
    scrollBar.setColour (juce::ScrollBar::thumbColourId, juce::Colours::white.withAlpha ((juce::uint8) 0x80));
    scrollBar.setColour (juce::ScrollBar::trackColourId, juce::Colours::transparentBlack);
    scrollBar.setSingleStepSize (20.0);
    scrollBar.addListener (this);
}

ModalMessageLabel::~ModalMessageLabel()
{
    scrollBar.removeListener (this);
}

juce::TextLayout ModalMessageLabel::layOut (int width) const
{
    // A label 300 wide wraps at 286. Widths of 15 or less all wrap at 1, so the layout never gets
    // a zero or negative width.
    const auto maxWidth = (float) juce::jmax (1, width - textMargin);
    const auto font = getFont();

    juce::AttributedString text;
    text.setJustification (juce::Justification::centred);
    text.setLineSpacing (0.0f);
    text.setWordWrap (juce::AttributedString::byChar);
    // The colour becomes part of the layout here, which is why colourChanged has to build a new
    // one.
    text.append (breakOverlongWords (getText(), font, maxWidth), font, findColour (juce::Label::textColourId));

    juce::TextLayout result;
    result.createLayout (text, maxWidth, unlimitedHeight);
    return result;
}

int ModalMessageLabel::getTextHeightForWidth (int width) const
{
    // Rounded up so that a label given this height does not scroll: a text 40.2 high yields 41 + 4
    // = 45, while resized compares the unrounded 44.2 with the label's height.
    return (int) std::ceil (layOut (width).getHeight()) + heightPadding;
}

void ModalMessageLabel::resized()
{
    layout = layOut (getWidth());

    const auto textHeight = (double) layout.getHeight() + heightPadding;
    const auto height = (double) getHeight();

    scrollBar.setBounds (getWidth() - scrollBarWidth, 0, scrollBarWidth, getHeight());
    // The limits never span less than the label's height, so the visible range set below always
    // fits inside them.
    scrollBar.setRangeLimits (0.0, juce::jmax (textHeight, height));
    const auto start = scrollBar.getCurrentRangeStart();
    // Keeps the reader's place, but the scroll bar shifts the range to stay within its limits.
    // With 304 of text, a label growing from 100 to 200 high at start 204 ends up at 104.
    scrollBar.setCurrentRange (start, height);
    scrollBar.setVisible (textHeight > height);
}

void ModalMessageLabel::paint (juce::Graphics& g)
{
    const auto textWidth = juce::jmax (1, getWidth() - textMargin);
    const auto y = scrollBar.isVisible() ? -(float) scrollBar.getCurrentRangeStart() : 0.0f;

    juce::Graphics::ScopedSaveState saved (g);
    // Keeps the text out of the strip on the right where the scroll bar lies.
    g.reduceClipRegion (0, 0, juce::jmax (getWidth() - textMargin, 0), getHeight());
    layout.draw (g, { 0.0f, y, (float) textWidth, layout.getHeight() });
}

void ModalMessageLabel::mouseWheelMove (const juce::MouseEvent&, const juce::MouseWheelDetails& wheel)
{
    if (! scrollBar.isVisible())
        return;

    const auto step = wheel.isSmooth ? smoothWheelStep : wheelStep;
    // A positive deltaY scrolls towards the top: 0.5 on a stepped wheel moves the start back by 70
    // pixels. The scroll bar limits the result at both ends.
    scrollBar.setCurrentRange (scrollBar.getCurrentRangeStart() - wheel.deltaY * step,
                               scrollBar.getCurrentRangeSize());
}

void ModalMessageLabel::textWasChanged()
{
    // This comes before resized, which would otherwise keep the old scroll position for the new
    // text.
    scrollBar.setCurrentRange (0.0, scrollBar.getCurrentRangeSize());
    resized();
    repaint();
}

void ModalMessageLabel::colourChanged()
{
    resized();
    repaint();
}

void ModalMessageLabel::scrollBarMoved (juce::ScrollBar*, double)
{
    repaint();
}
}
