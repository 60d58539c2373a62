// The hidden developer panel: three pages of knobs bound to the developer tuning values. Nothing in
// the editor shows it; it is built, laid out and kept in step with its page all the same.
#include "TorvelAudioProcessorEditor.h"

#include "DevPanelKnobs.h"
#include "EditorLayout.h"
#include "ui/toolkit/Fonts.h"

void TorvelAudioProcessorEditor::buildDevPanel()
{
    // Page 0 matches the table's first page. Which knobs are visible is decided by updateDevPage,
    // not here.
    devPage = 0;
    const auto& knobs = DevPanelKnobs::all();

    for (size_t i = 0; i < knobs.size(); ++i)
    {
        const auto& knob = knobs[i];
        // The formatter captures its own copy of the text settings, so it does not depend on the
        // loop's reference.
        setupDevSlider (devSliders[i], knob.tuningId, knob.minValue, knob.maxValue,
                        [text = knob.text] (double value) { return text.format (value); });
    }

    for (size_t i = 0; i < knobs.size(); ++i)
        setupDevCaption (devCaptions[i], knobs[i].caption);

    devPanel.addAndMakeVisible (devPageTitle);
    devPageTitle.setFont (makeMontserratBoldFont (15.0f));
    devPageTitle.setColour (juce::Label::textColourId, juce::Colours::white);
    devPageTitle.setJustificationType (juce::Justification::centredLeft);
    devPageTitle.setInterceptsMouseClicks (false, false);

    // Must run before the switches are set up below: addDevButton turns click-toggling off, and
    // the two switches turn it on again.
    for (auto* button : { &devPrevButton, &devNextButton, &devShapeButton, &devV3Button })
        addDevButton (*button);

    for (auto [button, id] : { std::pair { &devShapeButton, DevPanelKnobs::shapeSwitchId },
                               std::pair { &devV3Button, DevPanelKnobs::v3SwitchId } })
    {
        button->setClickingTogglesState (true);
        button->setToggleState (processor.getDevTuningFlag (id), juce::dontSendNotification);
        // The id is copied into a String owned by the callback. By the time onClick runs the
        // button has already toggled, so its state is the new value to store. The editor listens
        // to these buttons too, but buttonClicked only flashes them.
        button->onClick = [this, button = button, id = juce::String (id)]
        {
            processor.setDevTuningValue (id, button->getToggleState() ? 1.0f : 0.0f);
        };
    }
}

void TorvelAudioProcessorEditor::setupDevSlider (InteractiveSlider& slider, const juce::String& tuningId,
                                                 double minValue, double maxValue,
                                                 std::function<juce::String (double)> valueText)
{
    devPanel.addAndMakeVisible (slider);
    slider.setSliderStyle (juce::Slider::RotaryVerticalDrag);
    slider.setTextBoxStyle (juce::Slider::NoTextBox, false, 0, 0);
    slider.setWantsKeyboardFocus (false);
    slider.getProperties().set ("knob_type", "black");
    // The final true stops the knob at its end positions instead of letting it wrap round.
    slider.setRotaryParameters (EditorLayout::rotaryStartAngle, EditorLayout::rotaryEndAngle, true);
    slider.setValueFontHeight (16.0f);
    slider.setBoldValueFont (false);
    // The range must precede the value, because a slider clamps to its current range: with the
    // default 0 to 10, a split of -20 dB would turn into 0. An interval of 0 means no stepping.
    slider.setRange (minValue, maxValue, 0.0);
    slider.setValue (processor.getDevTuningValue (tuningId), juce::dontSendNotification);
    // Assigned after the initial value, which is also set silently, so building the panel writes
    // nothing back to the processor. The callback refers to the slider that owns it, so that
    // reference lives long enough.
    slider.onValueChange = [this, &slider, tuningId] { processor.setDevTuningValue (tuningId, (float) slider.getValue()); };
    slider.valueFormatter = std::move (valueText);
}

void TorvelAudioProcessorEditor::setupDevCaption (juce::Label& label, const juce::String& text)
{
    devPanel.addAndMakeVisible (label);
    label.setText (text, juce::dontSendNotification);
    label.setFont (makeMontserratFont (15.0f));
    label.setColour (juce::Label::textColourId, juce::Colours::white);
    label.setJustificationType (juce::Justification::centred);
    // The caption is only as wide as its knob: without the label's side margins the longer captions
    // keep their shape instead of being squeezed.
    label.setBorderSize ({ 1, 0, 1, 0 });
    // Lets the mouse through to whatever lies beneath the caption.
    label.setInterceptsMouseClicks (false, false);
}

void TorvelAudioProcessorEditor::addDevButton (BarButton& button)
{
    devPanel.addAndMakeVisible (button);
    // Routes clicks to buttonClicked, where the previous and next buttons turn the page.
    button.addListener (this);
    button.setCornerRadius (12.0f);
    button.setIconStyle();
    button.setAlwaysActiveText (true);
    button.setClickingTogglesState (false);
}

void TorvelAudioProcessorEditor::updateDevPage()
{
    const auto& knobs = DevPanelKnobs::all();

    for (size_t i = 0; i < knobs.size(); ++i)
    {
        // Sliders and captions of all pages exist all the time; turning the page only shows one
        // set and hides the others.
        const auto onPage = knobs[i].page == devPage;
        devSliders[i].setVisible (onPage);
        devCaptions[i].setVisible (onPage);
    }

    // The two switches belong to the last page only.
    devShapeButton.setVisible (devPage == 2);
    devV3Button.setVisible (devPage == 2);
    devPageTitle.setText (DevPanelKnobs::pageTitle (devPage), juce::dontSendNotification);
    // Matches the clamp in buttonClicked: page 0 has no previous page, page 2 no next one.
    devPrevButton.setEnabled (devPage >= 1);
    devNextButton.setEnabled (devPage < 2);
    devPanel.repaint();
}
