// The editor's commands and buttons, the info panel and the compressor-mode fade.
#include "TorvelAudioProcessorEditor.h"

#include "WebLinks.h"
#include "processor/ParameterIds.h"

namespace
{
    // The timer is slowed to this period after a fade, not stopped. timerCallback also compares
    // against it to tell whether it has already slowed down.
    constexpr int modeFadeIdlePeriodMs = 60000;
    // About 60 steps a second.
    constexpr int fadeTickMs = 16;
    constexpr int infoPanelFadeMs = 250;
    constexpr float buttonFlashPeak = 0.4f;
    constexpr int flashRiseMs = 60;
    constexpr int flashFallMs = 260;

    // The two ends of the caption fade: amount 0 gives the classic colour, amount 1 the vintage
    // one.
    const juce::Colour classicCaptionColour { 0xff21833c };
    const juce::Colour vintageCaptionColour { 0xfff2f0e9 };

    juce::String limiterModeText (int mode)
    {
        // Any value other than 0 and 1 reads "AGGRO", including ones out of range.
        return mode == 0 ? "OFF" : (mode == 1 ? "SAFE" : "AGGRO");
    }
}

//==============================================================================
void TorvelAudioProcessorEditor::handleCommandMessage (int commandId)
{
    // Command messages are delivered later than they are posted, so one can still arrive once
    // closing is set.
    if (closing)
        return;

    switch (commandId)
    {
        case cmdToggleInfoPanel:   showInfoPanel (! infoPanel.isVisible()); break;
        case cmdToggleAB:          switchToOtherState(); break;
        case cmdToggleBypass:      flipParameter (ParamIds::bypass); break;
        case cmdCopyToOtherState:  copyCurrentToOtherState(); break;
        case cmdToggleMode:        flipParameter (ParamIds::mode); break;
        case cmdOpenPresetMenu:    togglePresetMenu(); break;
        // Goes through buttonClicked rather than stepPreset, so the keyboard command flashes the
        // button just as a click does.
        case cmdNextPreset:        buttonClicked (&nextPresetButton); break;
        case cmdPreviousPreset:    buttonClicked (&prevPresetButton); break;
        default: break;
    }
}

void TorvelAudioProcessorEditor::buttonClicked (juce::Button* button)
{
    if (closing || button == nullptr)
        return;

    // The cast keeps the flash to bar buttons, and presetDisplay is left out by address. The flash
    // comes before the action.
    if (dynamic_cast<BarButton*> (button) != nullptr && button != &presetDisplay)
        flashButtonHighlight (*button, buttonFlashPeak);

    // The direction comes from the button's toggle state, whereas the command inverts the panel's
    // actual visibility. updatePanelToggleButton keeps the two in step.
    if (button == &panelToggleButton)       showInfoPanel (panelToggleButton.getToggleState());
    else if (button == &modeButton)         flipParameter (ParamIds::mode);
    else if (button == &limiterButton)      advanceLimiterMode();
    else if (button == &stateAButton)       selectState (0);
    else if (button == &stateBButton)       selectState (1);
    else if (button == &prevPresetButton)   stepPreset (-1);
    else if (button == &nextPresetButton)   stepPreset (1);
    else if (button == &presetDisplay)      togglePresetMenu();
    else if (button == &manualButton)       WebLinks::openManualPage();
    else if (button == &websiteButton)      WebLinks::openWebsite();
    else if (button == &shortcutsButton)
    {
        processor.setUiShortcutsEnabled (! processor.areUiShortcutsEnabled());
        updateShortcutsButton();
    }
    else if (button == &devPrevButton || button == &devNextButton)
    {
        // Clamped to the three pages, so stepping on from page 2 stays on page 2.
        devPage = juce::jlimit (0, 2, devPage + (button == &devNextButton ? 1 : -1));
        updateDevPage();
    }
}

// Works on the normalised value, so anything below 0.5 goes to 1 and the rest to 0. The begin and
// end calls bracket the change so that the host sees one complete edit; each begin needs its end.
void TorvelAudioProcessorEditor::flipParameter (const juce::String& parameterId)
{
    auto* parameter = processor.getParameters().getParameter (parameterId);

    if (parameter == nullptr)
        return;

    parameter->beginChangeGesture();
    parameter->setValueNotifyingHost (parameter->getValue() < 0.5f ? 1.0f : 0.0f);
    parameter->endChangeGesture();
}

// Moves to the next mode and wraps round after the last. With three choices, index 0 goes to 1,
// sent as 1 / 2 = 0.5, and index 2 goes to (2 + 1) % 3 = 0, sent as 0.
void TorvelAudioProcessorEditor::advanceLimiterMode()
{
    auto* parameter = processor.getParameters().getParameter (ParamIds::safeLimiterMode);

    if (parameter == nullptr)
        return;

    int next = 0;

    if (auto* choice = dynamic_cast<juce::AudioParameterChoice*> (parameter))
    {
        const auto count = choice->choices.size();
        next = count > 0 ? (choice->getIndex() + 1) % count : 0;
        parameter->beginChangeGesture();
        // The host expects 0 to 1, so the index is divided by the last index. The count check
        // avoids dividing by zero when there is a single choice.
        parameter->setValueNotifyingHost (count > 1 ? (float) next / (float) (count - 1) : 0.0f);
        parameter->endChangeGesture();
    }
    else
    {
        // For a parameter that is not a choice, the raw value is taken as a mode number from 0 to
        // 2, and half of the next number gives the normalised 0, 0.5 or 1. A missing raw value
        // counts as mode 0.
        const auto* raw = processor.getParameters().getRawParameterValue (ParamIds::safeLimiterMode);
        next = ((raw != nullptr ? (int) raw->load() : 0) + 1) % 3;
        parameter->beginChangeGesture();
        parameter->setValueNotifyingHost ((float) next * 0.5f);
        parameter->endChangeGesture();
    }

    // Shows the computed mode directly instead of reading the parameter back.
    showLimiterMode (next);
}

void TorvelAudioProcessorEditor::showLimiterMode (int mode)
{
    limiterButton.getProperties().set ("modeIndex", mode);
    limiterButton.setButtonText (limiterModeText (mode));
    limiterButton.repaint();
}

//==============================================================================
void TorvelAudioProcessorEditor::showInfoPanel (bool shouldShow)
{
    // Done first, so that the toggle button's state further down depends on the info panel alone.
    hideDevPanel();
    auto& animator = juce::Desktop::getInstance().getAnimator();

    if (shouldShow)
    {
        infoPanel.toFront (false);
        infoPanel.setVisible (true);
        // Starting from alpha 0 makes the fade run even if the panel was already fully visible, a
        // case in which fadeIn does nothing.
        infoPanel.setAlpha (0.0f);
        animator.fadeIn (&infoPanel, infoPanelFadeMs);
    }
    else
    {
        // The animator hides the panel at once and fades a snapshot of it, so isVisible is already
        // false when the toggle button is updated below.
        animator.fadeOut (&infoPanel, infoPanelFadeMs);
    }

    processor.setInfoPanelVisible (shouldShow);
    updatePanelToggleButton();
    // toFront lifted the panel above everything, so the usual stacking has to be restored.
    refreshOverlayOrder();
}

void TorvelAudioProcessorEditor::hideDevPanel()
{
    // The false leaves the panel where it is instead of jumping to the animation's end. Alpha then
    // goes back to 1, or a cancelled fade would leave the panel partly transparent at its next
    // showing.
    juce::Desktop::getInstance().getAnimator().cancelAnimation (&devPanel, false);
    devPanel.setVisible (false);
    devPanel.setAlpha (1.0f);
}

void TorvelAudioProcessorEditor::updateChannelModeButton()
{
    // Only two channels in and two out offer the choice; any other layout disables the button and
    // reads "MONO".
    const auto stereoLayout = processor.getTotalNumInputChannels() == 2 && processor.getTotalNumOutputChannels() == 2;

    if (! stereoLayout)
    {
        channelModeButton.setEnabled (false);
        channelModeButton.setButtonText ("MONO");
    }
    else
    {
        channelModeButton.setEnabled (true);

        if (auto* raw = processor.getParameters().getRawParameterValue (ParamIds::dualMono))
            channelModeButton.setButtonText (raw->load() > 0.5f ? "DUAL MONO" : "STEREO");
    }

    channelModeButton.repaint();
}

void TorvelAudioProcessorEditor::updateKneeButton()
{
    if (auto* raw = processor.getParameters().getRawParameterValue (ParamIds::kneeType))
    {
        kneeButton.setButtonText (raw->load() > 0.5f ? "SOFT KNEE" : "HARD KNEE");
        kneeButton.repaint();
    }
}

void TorvelAudioProcessorEditor::updateModeButton()
{
    if (auto* raw = processor.getParameters().getRawParameterValue (ParamIds::mode))
    {
        const auto vintage = raw->load() > 0.5f;
        modeButton.setButtonText (vintage ? "VINTAGE" : "CLASSIC");
        // Sent without notification, because a click callback from here could flip the mode
        // parameter again.
        modeButton.setToggleState (vintage, juce::dontSendNotification);
        modeButton.repaint();
    }
}

void TorvelAudioProcessorEditor::updatePanelToggleButton()
{
    const auto open = infoPanel.isVisible() || devPanel.isVisible();
    panelToggleButton.setToggleState (open, juce::dontSendNotification);
    panelToggleButton.setButtonText (open ? "-" : "+");
    panelToggleButton.repaint();
}

void TorvelAudioProcessorEditor::updateShortcutsButton()
{
    shortcutsButton.setToggleState (processor.areUiShortcutsEnabled(), juce::dontSendNotification);
    shortcutsButton.repaint();
}

void TorvelAudioProcessorEditor::cacheStateDirty (int state)
{
    // The state number indexes cachedDirty below, so anything but 0 and 1 is dropped.
    if (state != 0 && state != 1)
        return;

    // The baseline must be ensured first, since the dirty flag is asked for straight after.
    processor.ensureBaseline (state);
    cachedDirty[(size_t) state] = processor.isStateDirty (state);
}

void TorvelAudioProcessorEditor::flashButtonHighlight (juce::Component& button, float peak)
{
    buttonHighlight.setColour (juce::Colours::white);

    if (auto* barButton = dynamic_cast<BarButton*> (&button))
    {
        const auto& radii = barButton->getCornerRadii();
        buttonHighlight.setCornerRadii (radii[0], radii[1], radii[2], radii[3]);
    }
    else
    {
        buttonHighlight.setCornerRadius (12.0f);
    }

    buttonHighlight.repaint();

    // The highlight takes over the button's bounds, which are relative to the button's parent, so
    // it must be a child of that same parent. A button without a parent falls back to the editor.
    auto* parent = button.getParentComponent() != nullptr ? button.getParentComponent() : this;

    if (buttonHighlight.getParentComponent() != parent)
    {
        if (auto* oldParent = buttonHighlight.getParentComponent())
            oldParent->removeChildComponent (&buttonHighlight);

        buttonHighlight.setVisible (true);
        parent->addAndMakeVisible (buttonHighlight);
    }

    buttonHighlight.setBounds (button.getBounds());
    buttonHighlight.toFront (false);
    buttonHighlight.pulse (juce::jlimit (0.0f, 1.0f, peak), flashRiseMs, flashFallMs, 1);
}

//==============================================================================
void TorvelAudioProcessorEditor::syncModeFromParameter()
{
    // Jumps straight to the parameter's mode with no fade; a missing parameter leaves the look
    // unchanged.
    auto* parameter = processor.getParameters().getParameter (ParamIds::mode);

    if (parameter == nullptr)
        return;

    const auto vintage = parameter->getValue() > 0.5f;
    modBackground.setVisible (true);
    modBackground.setLevel (vintage ? 1.0f : 0.0f);
    modBackground.toBack();
    setModeAmountNow (vintage);
}

void TorvelAudioProcessorEditor::setModeAmountNow (bool vintage)
{
    const auto target = vintage ? 1.0f : 0.0f;
    // With start and end equal, later timer ticks compute the same amount whatever time has
    // elapsed, so the slow idle timer cannot disturb the look.
    modeAmount = modeFadeFrom = modeFadeTo = target;
    knobLookAndFeel.fadingToVintage = vintage;
    knobLookAndFeel.vintageAmount = target;
    startTimer (modeFadeIdlePeriodMs);
    // Forced, so a caption that is being edited is recoloured as well; the fade's own ticks skip
    // it.
    updateModeColours (target, true);
    repaintModeControls();
}

void TorvelAudioProcessorEditor::startModeFade (bool vintage)
{
    const auto target = vintage ? 1.0f : 0.0f;

    if (juce::approximatelyEqual (modeAmount, target))
    {
        setModeAmountNow (vintage);
        return;
    }

    // Starts from the current amount, so reversing a running fade does not jump. From 0.6 towards
    // 0, half the duration later the amount is 0.3.
    modeFadeFrom = modeAmount;
    modeFadeTo = target;
    modeFadeDurationMs = 250;
    modeFadeStartMs = juce::Time::getMillisecondCounter();
    knobLookAndFeel.fadingToVintage = vintage;
    startTimer (fadeTickMs);
}

void TorvelAudioProcessorEditor::timerCallback()
{
    if (closing)
    {
        stopTimer();
        return;
    }

    const auto elapsed = (float) (juce::Time::getMillisecondCounter() - modeFadeStartMs);
    // A duration below 1 counts as finished, which also avoids a division by zero.
    const auto t = modeFadeDurationMs < 1 ? 1.0f : juce::jlimit (0.0f, 1.0f, elapsed / (float) modeFadeDurationMs);
    // Eases in and out: t = 0.25 gives 2.5 * 0.0625 = 0.156, t = 0.5 gives 0.5, and t = 1 gives
    // exactly 1, which the end test below relies on.
    const auto s = (3.0f - 2.0f * t) * t * t;

    modeAmount = modeFadeFrom + (modeFadeTo - modeFadeFrom) * s;
    knobLookAndFeel.vintageAmount = juce::jlimit (0.0f, 1.0f, modeAmount);
    updateModeColours (modeAmount, false);
    repaintModeControls();

    // The interval check keeps idle ticks from restarting the timer each time.
    if (s >= 1.0f && getTimerInterval() != modeFadeIdlePeriodMs)
        startTimer (modeFadeIdlePeriodMs);
}

void TorvelAudioProcessorEditor::updateModeColours (float amount, bool force)
{
    const auto colour = classicCaptionColour.interpolatedWith (vintageCaptionColour, juce::jlimit (0.0f, 1.0f, amount));

    for (auto* label : { &ratioLabel, &pushLabel, &glowLabel })
    {
        if (! force && label->isBeingEdited())
            continue;

        label->setColour (juce::Label::textColourId, colour);
        label->repaint();
    }
}

void TorvelAudioProcessorEditor::repaintModeControls()
{
    // Setting the mode amount asks for no redraw by itself, so these controls are repainted after
    // each change.
    for (auto* control : { &inputKnob, &outputKnob, &thresholdFader, &ratioFader, &pushFader, &glowFader })
        control->repaint();
}
