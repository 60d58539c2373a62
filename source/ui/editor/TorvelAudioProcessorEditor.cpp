/*
 * Builds the plug-in's editor, lays it out and takes it down. The constructor sets up the controls
 * and ties them to parameters through attachments in numbered slots, or by hand for the mode and
 * limiter buttons and the sidechain high-pass. It registers for processor and parameter changes,
 * and a poller runs handleAsyncUpdate for work flagged as pending. The methods resized and
 * layoutPanels place the children from the EditorLayout constants, so these must exist before the
 * first setSize. The destructor stops callbacks first, then releases listeners, attachments and
 * menus while the members they point to are still alive.
 */
#include "TorvelAudioProcessorEditor.h"

#include "DevPanelKnobs.h"
#include "EditorLayout.h"
#include "KnobValueTexts.h"
#include "processor/ParameterIds.h"
#include "ui/toolkit/AaxAutomation.h"
#include "ui/toolkit/Fonts.h"
#include "ui/toolkit/HalfScaleArtwork.h"
#include "ui/toolkit/TicksInStep.h"

#include <BinaryData.h>

namespace
{
    constexpr float sliderCapScale = 0.5f;
    constexpr float sliderCapBase = 70.0f;

    const juce::Colour activeGreen { 0xff21833c };
    const juce::Colour darkText { 0xff1c1c1c };

    // Slots of the slider and button attachments.
    enum SliderSlot { inputSlot = 0, outputSlot = 1, attackSlot = 2, releaseSlot = 3, ratioSlot = 4,
                      // These index sliderAttachments. Two controls must not share a number,
                      // because attachSlider would replace the first one's attachment; unused
                      // numbers just stay empty.
                      releaseShapeSlot = 6, mixSlot = 7, thresholdSlot = 10, oddSlot = 11, evenSlot = 12 };
    enum ButtonSlot { bypassSlot = 2, dualMonoSlot = 3, lpfSlot = 4, kneeSlot = 5, trafoInSlot = 6, trafoOutSlot = 7 };
}

//==============================================================================
TorvelAudioProcessorEditor::TorvelAudioProcessorEditor (TorvelAudioProcessor& p)
    : ostAaxAutomation::Editor (p),
      backgroundDecode (BinaryData::Torvel_BG_png, BinaryData::Torvel_BG_pngSize),
      vintageDecode (BinaryData::Torvel_BG_VINTAGE_png, BinaryData::Torvel_BG_VINTAGE_pngSize),
      poller ([this] { handleAsyncUpdate(); }),
      processor (p),
      presetLibrary (p.getPresetLibrary()),
      presetDisplay ("Default", makeMontserratFont (17.0f)),
      prevPresetButton ("<", makeMontserratFont (18.0f)),
      nextPresetButton (">", makeMontserratFont (18.0f)),
      stateAButton ("A", makeMontserratFont (18.0f)),
      stateBButton ("B", makeMontserratFont (18.0f)),
      panelToggleButton ("+", makeMontserratFont (23.0f)),
      bypassButton ("BYP", makeMontserratFont (18.0f)),
      modeButton ("MODERN", makeMontserratFont (15.0f)),
      channelModeButton ("DUAL MONO", makeMontserratFont (15.0f)),
      limiterButton ("SAFE", makeMontserratFont (15.0f)),
      scLpfButton ("SC LPF", makeMontserratFont (15.0f)),
      kneeButton ("SOFT KNEE", makeMontserratFont (15.0f)),
      trafoInButton ("TRAFO IN", makeMontserratFont (15.0f)),
      trafoOutButton ("TRAFO OUT", makeMontserratFont (15.0f)),
      manualButton ("MANUAL", makeMontserratFont (15.0f)),
      websiteButton ("WEBSITE", makeMontserratFont (15.0f)),
      shortcutsButton ("SHORTCUTS", makeMontserratFont (15.0f)),
      devPrevButton ("<", makeMontserratFont (16.0f)),
      devNextButton (">", makeMontserratFont (16.0f)),
      devShapeButton ("SHAPE", makeMontserratFont (15.0f)),
      devV3Button ("v3", makeMontserratFont (15.0f)),
      peakMeter (&p),
      grMeter (&p)
{
    auto& tree = processor.getParameters();

    // These three have no attachment, so they are tagged here; attachSlider and attachButton tag
    // the controls they handle.
    ostAaxAutomation::tagControlForParameter (limiterButton, tree, ParamIds::safeLimiterMode);
    ostAaxAutomation::tagControlForParameter (modeButton, tree, ParamIds::mode);
    ostAaxAutomation::tagControlForParameter (scHpfControl, tree, ParamIds::sidechainHpf);

    processor.addChangeListener (this);
    setLookAndFeel (&knobLookAndFeel);
    knobLookAndFeel.setSliderCapSize (sliderCapScale, sliderCapBase);

    for (int slot = 0; slot < 2; ++slot)
    {
        // processorPresetRefSeen keeps exactly what the processor reported, even an empty text,
        // while presetRef falls back to the default below.
        presetRef[(size_t) slot] = processorPresetRefSeen[(size_t) slot] = processor.getStatePresetRef (slot);

        if (presetRef[(size_t) slot].isEmpty())
            presetRef[(size_t) slot] = PresetLibrary::defaultPresetRef;
    }

    presetEntriesScanned = false;

    if (presetLibrary != nullptr)
        rescanPresets();

    // Artwork: drawn from 1664 x 960 images at half scale.
    backgroundImage = backgroundDecode.take();
    vintageImage = vintageDecode.take();
    modBackground.setImage (vintageImage);
    // Starts hidden at level 0 and behind the other children, so the background drawn in paint is
    // what shows at first.
    addChildComponent (modBackground);
    modBackground.setInterceptsMouseClicks (false, false);
    modBackground.setLevel (0.0f);
    modBackground.setVisible (false);
    modBackground.toBack();

    addChildComponent (helpPanel);
    helpPanel.setOpaque (false);
    helpPanel.toFront (false);

    addAndMakeVisible (logoHitArea);
    logoHitArea.setButtonText ({});
    for (auto id : { juce::TextButton::buttonColourId, juce::TextButton::buttonOnColourId,
                     juce::TextButton::textColourOffId, juce::TextButton::textColourOnId })
        logoHitArea.setColour (id, juce::Colours::transparentBlack);
    logoHitArea.setWantsKeyboardFocus (false);
    // A fully transparent component is skipped when painting but still takes its clicks.
    logoHitArea.setAlpha (0.0f);
    logoHitArea.onClick = [this] { toggleHelpPanel(); };

    setupKnob (inputKnob, ParamIds::inputGain, "green");
    inputKnob.getProperties().set ("vintage_asset", "knob");
    inputKnob.setBoldValueFont (true);
    inputKnob.setValueFontHeight (26.0f);
    inputKnob.useJostValueFont();
    // If the parameter exists, the attachment gives the slider that parameter's range and current
    // value at once, here and in the calls below.
    attachSlider (inputSlot, ParamIds::inputGain, inputKnob);

    setupKnob (outputKnob, ParamIds::outputGain, "green");
    outputKnob.getProperties().set ("vintage_asset", "knob");
    outputKnob.setBoldValueFont (true);
    outputKnob.setValueFontHeight (26.0f);
    outputKnob.useJostValueFont();
    attachSlider (outputSlot, ParamIds::outputGain, outputKnob);

    setupKnob (attackKnob, ParamIds::attack, "black");
    attackKnob.setBoldValueFont (false);
    attackKnob.setValueFontHeight (26.0f);
    attackKnob.useJostValueFont();
    attachSlider (attackSlot, ParamIds::attack, attackKnob);
    attackKnob.valueFormatter = KnobValueTexts::attackText;

    setupKnob (releaseKnob, ParamIds::release, "black");
    releaseKnob.setBoldValueFont (false);
    releaseKnob.setValueFontHeight (26.0f);
    releaseKnob.useJostValueFont();
    attachSlider (releaseSlot, ParamIds::release, releaseKnob);
    releaseKnob.valueFormatter = KnobValueTexts::releaseText;

    setupFader (thresholdFader, "threshold", "sliderBlack");
    attachSlider (thresholdSlot, ParamIds::threshold, thresholdFader);

    setupFader (ratioFader, "ratio", "sliderGreen");
    ratioFader.setDragSensitivity (0.5f);
    ratioFader.getProperties().set ("vintage_asset", "slider");
    // Indices 0 to 7, as ratioText and ratioParser use them. The attachment below replaces this
    // with the parameter's own range; without that parameter this one stays.
    ratioFader.setRange (0.0, 7.0, 1.0);
    ratioFader.setNumDecimalPlacesToDisplay (0);
    attachSlider (ratioSlot, ParamIds::ratio, ratioFader);
    ratioFader.valueFormatter = KnobValueTexts::ratioText;
    ratioFader.valueParser = KnobValueTexts::ratioParser;

    setupCaption (ratioLabel, "RATIO", makeMontserratBoldFont (18.0f), activeGreen, ratioFader);
    setupCaption (threshLabel, "THRESH", makeJostFont (26.0f), darkText, thresholdFader);
    setupCaption (pushLabel, "PUSH", makeMontserratBoldFont (18.0f), activeGreen, pushFader);
    setupCaption (glowLabel, "GLOW", makeMontserratBoldFont (18.0f), activeGreen, glowFader);

    // pushFader is the even side and glowFader the odd one; the ids here and the attachments below
    // must keep that pairing.
    for (auto* fader : { &pushFader, &glowFader })
    {
        setupFader (*fader, fader == &pushFader ? "even" : "odd", "sliderGreen");
        fader->getProperties().set ("vintage_asset", "slider");
        fader->setDragSensitivity (0.5f);
    }
    attachSlider (evenSlot, ParamIds::evenSaturation, pushFader);
    attachSlider (oddSlot, ParamIds::oddSaturation, glowFader);
    for (auto* fader : { &pushFader, &glowFader })
    {
        // These faders work in 0 to 100, the two small knobs further down in 0 to 1, hence the
        // separate unit functions: 0.25 on mixKnob shows as "25%".
        fader->valueFormatter = KnobValueTexts::percentText;
        fader->valueParser = KnobValueTexts::percentParser;
    }

    for (auto [knob, id, slot] : { std::tuple { &dcKnob, ParamIds::releaseShape, (int) releaseShapeSlot },
                                   std::tuple { &mixKnob, ParamIds::mix, (int) mixSlot } })
    {
        setupKnob (*knob, id, "smallBlack");
        attachSlider (slot, id, *knob);
        knob->setValueFontHeight (16.0f);
        knob->setBoldValueFont (false);
        knob->valueFormatter = KnobValueTexts::unitPercentText;
        knob->valueParser = KnobValueTexts::unitPercentParser;
    }

    buildDevPanel();

    // Top bar.
    addBarButton (prevPresetButton, false);
    prevPresetButton.setWantsKeyboardFocus (false);
    addBarButton (nextPresetButton, false);
    nextPresetButton.setWantsKeyboardFocus (false);
    addBarButton (presetDisplay, false);
    presetDisplay.setJustification (juce::Justification::centred);
    presetDisplay.getProperties().set ("isPresetDisplay", true);
    presetDisplay.setTriggeredOnMouseDown (true);
    // A and B do not toggle themselves; setActive shows which one is current, so the pair follows
    // the processor's state.
    addBarButton (stateAButton, false);
    addBarButton (stateBButton, false);
    addBarButton (panelToggleButton, true);
    panelToggleButton.setFont (makeMontserratFont (23.0f));
    addBarButton (bypassButton, true);

    const auto stateAIsCurrent = processor.isStateAActive();
    stateAButton.setActive (stateAIsCurrent);
    stateBButton.setActive (! stateAIsCurrent);
    // Both lambdas capture this, so the destructor clears them.
    stateAButton.onRightClick = [this] (const juce::MouseEvent&) { showStateMenu (0, stateAButton); };
    stateBButton.onRightClick = [this] (const juce::MouseEvent&) { showStateMenu (1, stateBButton); };
    attachButton (bypassSlot, ParamIds::bypass, bypassButton);

    for (auto* button : { &prevPresetButton, &nextPresetButton, &presetDisplay })
        button->setAlwaysActiveText (true);

    // The two ends of a group get mirrored radii and presetDisplay between them gets none, which
    // makes the pieces read as one bar.
    prevPresetButton.setCornerRadii (12.0f, 0.0f, 12.0f, 0.0f);
    nextPresetButton.setCornerRadii (0.0f, 12.0f, 0.0f, 12.0f);
    presetDisplay.setCornerRadius (0.0f);
    stateAButton.setCornerRadii (12.0f, 0.0f, 12.0f, 0.0f);
    stateBButton.setCornerRadii (0.0f, 12.0f, 0.0f, 12.0f);
    panelToggleButton.setCornerRadius (12.0f);
    bypassButton.setCornerRadius (12.0f);

    addChildComponent (presetHighlight);
    presetHighlight.setColour (juce::Colours::white);
    presetHighlight.setCornerRadius (0.0f);
    // Starts as the editor's child, but animateStateSwitch moves it to the button's parent when
    // that differs.
    addChildComponent (stateHighlight);
    stateHighlight.setColour (juce::Colours::white);
    stateHighlight.setCornerRadius (12.0f);

    addChildComponent (infoPanel);
    addChildComponent (devPanel);
    // The processor outlives the editor, so it holds whether the panel is open.
    infoPanel.setVisible (processor.isInfoPanelVisible());
    infoPanel.toFront (false);

    // Info-panel switches.
    addPanelToggle (channelModeButton, ParamIds::dualMono, "STEREO", dualMonoSlot);

    infoPanel.addAndMakeVisible (modeButton);
    modeButton.addListener (this);
    // A click only notifies the listener; the button does not flip its own state, since it has no
    // attachment to keep that state in step. limiterButton works the same way.
    modeButton.setClickingTogglesState (false);
    modeButton.setIconStyle();
    modeButton.setCornerRadius (12.0f);
    modeButton.setAlwaysActiveText (true);
    updateChannelModeButton();
    updateModeButton();

    infoPanel.addAndMakeVisible (limiterButton);
    limiterButton.setIconStyle();
    limiterButton.setCornerRadius (12.0f);
    limiterButton.setAlwaysActiveText (false);
    limiterButton.setClickingTogglesState (false);
    limiterButton.addListener (this);
    limiterButton.getProperties().set ("role", "clip");
    if (auto* mode = tree.getRawParameterValue (ParamIds::safeLimiterMode))
        showLimiterMode ((int) mode->load());
    else
        showLimiterMode (0);

    infoPanel.addAndMakeVisible (scHpfControl);
    bindScHpfControl();

    addPanelToggle (scLpfButton, ParamIds::sidechainLpf, "SC LPF", lpfSlot);
    addPanelToggle (kneeButton, ParamIds::kneeType, "SOFT KNEE", kneeSlot);
    kneeButton.getProperties().set ("role", "knee");
    updateKneeButton();
    addPanelToggle (trafoInButton, ParamIds::inputTrafo, "TRAFO IN", trafoInSlot);
    addPanelToggle (trafoOutButton, ParamIds::outputTrafo, "TRAFO OUT", trafoOutSlot);

    for (auto [label, text] : { std::pair { &dcLabel, "dc" }, std::pair { &mixLabel, "mix" } })
    {
        label->setText (text, juce::dontSendNotification);
        label->setFont (makeMontserratFont (15.0f));
        label->setColour (juce::Label::textColourId, juce::Colours::white);
        label->setJustificationType (juce::Justification::centred);
    }
    // setupKnob made both knobs children of the editor; adding them here moves them to the panel,
    // so their bounds in layoutPanels count from its corner.
    infoPanel.addAndMakeVisible (dcKnob);
    infoPanel.addAndMakeVisible (mixKnob);
    infoPanel.addAndMakeVisible (dcLabel);
    infoPanel.addAndMakeVisible (mixLabel);

    // Help panel.
    for (auto [button, role] : { std::pair { &manualButton, "manual" }, std::pair { &websiteButton, "website" },
                                 std::pair { &shortcutsButton, "shortcut" } })
    {
        helpPanel.addAndMakeVisible (*button);
        button->setIconStyle();
        button->setCornerRadius (12.0f);
        button->setAlwaysActiveText (true);
        // These have no parameter behind them; a click only reaches buttonClicked.
        button->setClickingTogglesState (false);
        button->getProperties().set ("role", role);
        button->addListener (this);
    }
    manualButton.setToggleState (false, juce::dontSendNotification);
    websiteButton.setToggleState (false, juce::dontSendNotification);
    updateShortcutsButton();

    infoPanel.addAndMakeVisible (versionLabel);
    versionLabel.setText (juce::String ("Torvel v") + TORVEL_VERSION_STRING, juce::dontSendNotification);
    versionLabel.setFont (makeMontserratBoldFont (16.0f));
    versionLabel.setColour (juce::Label::textColourId, activeGreen);
    versionLabel.setJustificationType (juce::Justification::centred);
    versionLabel.setInterceptsMouseClicks (false, false);

    updatePresetDisplay();

    // The ids are kept because the destructor walks the same list to unregister.
    for (const auto* id : ParamIds::trackedParamIds)
        trackedIds.emplace_back (id);

    // Both slots need a baseline before their dirty flags are read; the current one goes first.
    const auto current = processor.isStateAActive() ? 0 : 1;
    processor.ensureBaseline (current);
    processor.ensureBaseline (1 - current);
    cachedDirty[0] = processor.isStateDirty (0);
    cachedDirty[1] = processor.isStateDirty (1);

    // A bypass that was on before the editor opened dims it too, from the first poll on; the
    // listener keeps the flag from here.
    if (auto* bypass = tree.getRawParameterValue (ParamIds::bypass); bypass != nullptr && bypass->load() > 0.5f)
    {
        lastBypassOn = true;
        pendingBypass = true;
        raisePoller();
    }

    // Registered only after the caches above are filled, so a callback finds presetRef and
    // cachedDirty set.
    for (const auto& id : trackedIds)
        if (tree.getParameter (id) != nullptr)
            tree.addParameterListener (id, this);
    tree.addParameterListener (ParamIds::bypass, this);
    tree.addParameterListener (ParamIds::kneeType, this);

    addAndMakeVisible (grMeter);
    addAndMakeVisible (peakMeter);
    // Added after the meters so that it covers them; resized lifts the bar buttons above it again.
    // Clicks pass through to the controls beneath.
    addAndMakeVisible (bypassDim);
    bypassDim.setVisible (false);
    bypassDim.setInterceptsMouseClicks (false, false);
    bypassDim.setColour (juce::Colours::black);
    bypassDim.setCornerRadius (0.0f);
    bypassDim.repaint();

    setResizable (false, false);
    // Calls resized at once, which positions the children, the dev knobs included, so they have to
    // be built and added before this line.
    setSize (EditorLayout::width, EditorLayout::height);
    syncModeFromParameter();

    poller.start();
    startTimer (60000);
    // Built over many milliseconds, the meters, the sidechain control and the two pollers started
    // at odd moments; in step they wake the message thread once every 16 ms instead of once each.
    Ostrel::ui::restartTicksInStep (*this, [this] { restartTicks(); });
    updatePanelToggleButton();

    setWantsKeyboardFocus (true);
    grabKeyboardFocusOnceShowing();
    keyListener = OstDialog::makeInfoKeyListener (*this);
    addKeyListener (keyListener.get());

    // Setting the property triggers no repaint, hence the explicit call below.
    if (auto* mode = tree.getRawParameterValue (ParamIds::safeLimiterMode))
        limiterButton.getProperties().set ("modeIndex", (int) mode->load());
    limiterButton.repaint();

    // With true, mouse events of nested children reach the editor's own mouse handlers too.
    addMouseListener (this, true);

    // The attachments' first updates reach `buttonClicked` like clicks; nothing has been clicked yet.
    buttonHighlight.fadeOut();

    refreshOverlayOrder();
}

TorvelAudioProcessorEditor::~TorvelAudioProcessorEditor()
{
    // Comes first because the poller's callback runs handleAsyncUpdate on this object.
    poller.stop();
    processor.removeChangeListener (this);
    // From here on showStateMenu opens nothing and a delayed flash from animateStateSwitch returns
    // early.
    closing = true;
    stopTimer();

    for (auto& host : dialogStack)
    {
        // The entries are weak pointers: a dialog that has already been deleted gives null and is
        // skipped. The others are owned by this stack, so they lose their look-and-feel, leave the
        // parent and are deleted here.
        if (auto* component = host.getComponent())
        {
            component->setLookAndFeel (nullptr);
            removeChildComponent (component);
            delete component;
        }
    }
    dialogStack.clear();
    topDialog = nullptr;
    dialogCount = 0;

    dismissCallout();
    // Comes after the callout is closed, so an update posted while closing it is dropped as well.
    cancelPendingUpdate();

    stateAButton.onRightClick = nullptr;
    stateBButton.onRightClick = nullptr;
    for (auto* button : { &devPrevButton, &devNextButton, &devShapeButton, &devV3Button })
        button->onClick = nullptr;
    // Mirrors the addListener calls in the constructor, addBarButton and addPanelToggle; a new
    // button has to be entered here too.
    for (auto* button : { &presetDisplay, &prevPresetButton, &nextPresetButton, &stateAButton, &stateBButton,
                          &panelToggleButton, &bypassButton, &modeButton, &channelModeButton, &limiterButton,
                          &scLpfButton, &kneeButton, &trafoInButton, &trafoOutButton, &manualButton,
                          &websiteButton, &shortcutsButton, &devPrevButton, &devNextButton, &devShapeButton,
                          &devV3Button })
        button->removeListener (this);

    // An attachment refers to both its control and the parameter tree and unregisters from them
    // when destroyed, so it goes while both exist.
    for (auto& attachment : sliderAttachments)
        attachment.reset();
    for (auto& attachment : buttonAttachments)
        attachment.reset();

    removeMouseListener (this);
    cancelOwnAnimations();
    panelAnimator.cancelAllAnimations (false);

    // Each fader holds a pointer to its caption from setupCaption; once that is cleared, it no
    // longer matters which of the two is destroyed first.
    for (auto* fader : { &ratioFader, &thresholdFader, &pushFader, &glowFader })
        fader->setLinkedLabel (nullptr);
    for (auto* slider : { &inputKnob, &outputKnob, &attackKnob, &releaseKnob, &thresholdFader, &ratioFader,
                          &pushFader, &glowFader, &dcKnob, &mixKnob })
        slider->dismissInlineEditors();
    for (auto& slider : devSliders)
        slider.dismissInlineEditors();

    auto& tree = processor.getParameters();
    tree.removeParameterListener (ParamIds::bypass, this);
    tree.removeParameterListener (ParamIds::kneeType, this);
    // trackedIds also keeps ids whose parameter does not exist; removing a listener for those does
    // nothing.
    for (const auto& id : trackedIds)
        tree.removeParameterListener (id, this);

    // Only a modal component inside this editor is ended; one that belongs to another instance in
    // the process stays open.
    if (auto* modal = juce::Component::getCurrentlyModalComponent())
        if (isParentOf (modal))
            modal->exitModalState (0);

    if (auto* menu = presetMenu.getComponent())
    {
        menu->setLookAndFeel (nullptr);
        dismissPresetMenu();
    }
    presetMenu = nullptr;
    setPresetBarHoverLock (false);

    for (auto* overlay : { &bypassDim, &presetHighlight, &buttonHighlight, &stateHighlight })
        overlay->setVisible (false);
    // knobLookAndFeel is a member and must not be destroyed while a component still uses it.
    setLookAndFeel (nullptr);

    if (keyListener != nullptr)
    {
        // The component stores a raw pointer, so the listener is removed before it is deleted.
        removeKeyListener (keyListener.get());
        keyListener.reset();
    }
}

void TorvelAudioProcessorEditor::cancelOwnAnimations()
{
    // The desktop's animator serves every editor in the process: cancelling all of its animations
    // would freeze another instance's panel or menu half faded.
    auto& animator = juce::Desktop::getInstance().getAnimator();
    std::vector<juce::Component*> animated;

    for (auto* child : getChildren())
        if (animator.isAnimating (child))
            animated.push_back (child);

    // Cancelling deletes the fade-out snapshots among the children, so they are collected first.
    for (auto* child : animated)
        animator.cancelAnimation (child, false);
}

//==============================================================================
void TorvelAudioProcessorEditor::setupKnob (InteractiveSlider& slider, const juce::String&, const juce::String& knobType)
{
    addAndMakeVisible (slider);
    slider.setSliderStyle (juce::Slider::RotaryVerticalDrag);
    // JUCE's own text box is off because InteractiveSlider shows the value itself, in the font the
    // callers set.
    slider.setTextBoxStyle (juce::Slider::NoTextBox, false, 0, 0);
    slider.setWantsKeyboardFocus (false);
    slider.getProperties().set ("knob_type", knobType);
    // The last argument stops the knob at its ends, so a drag cannot jump from the maximum to the
    // minimum.
    slider.setRotaryParameters (EditorLayout::rotaryStartAngle, EditorLayout::rotaryEndAngle, true);
}

void TorvelAudioProcessorEditor::setupFader (InteractiveSlider& fader, const juce::String& componentId,
                                             const juce::String& knobType)
{
    addAndMakeVisible (fader);
    fader.setSliderStyle (juce::Slider::LinearVertical);
    fader.setTextBoxStyle (juce::Slider::NoTextBox, false, 0, 0);
    // A click on the track starts a drag from the current value instead of jumping to the mouse
    // position.
    fader.setSliderSnapsToMousePosition (false);
    fader.setScrollWheelEnabled (false);
    fader.setComponentID (componentId);
    fader.getProperties().set ("knob_type", knobType);
}

void TorvelAudioProcessorEditor::setupCaption (juce::Label& label, const juce::String& text, const juce::Font& font,
                                               juce::Colour colour, InteractiveSlider& fader)
{
    label.setText (text, juce::dontSendNotification);
    label.setFont (font);
    label.setColour (juce::Label::textColourId, colour);
    label.setJustificationType (juce::Justification::centred);
    addAndMakeVisible (label);
    // The fader keeps this pointer, so the label must outlive it or be unlinked, as the destructor
    // does.
    fader.setLinkedLabel (&label);
    fader.useFastLabelFades();
    fader.setValueFontHeight (18.0f);
    fader.hideValueText();
    // Clicks on the caption fall through to what lies beneath it.
    label.setInterceptsMouseClicks (false, false);
}

void TorvelAudioProcessorEditor::addBarButton (BarButton& button, bool toggle)
{
    addAndMakeVisible (button);
    button.addListener (this);

    if (toggle)
        button.setClickingTogglesState (true);
}

void TorvelAudioProcessorEditor::addPanelToggle (BarButton& button, const juce::String& parameterId,
                                                 const juce::String& text, int attachmentSlot)
{
    infoPanel.addAndMakeVisible (button);
    button.addListener (this);
    button.setButtonText (text);
    button.setClickingTogglesState (true);
    button.setIconStyle();
    button.setCornerRadius (12.0f);
    button.setAlwaysActiveText (true);
    // Comes last because the attachment applies the parameter's value at once. With the listener
    // already added, that first update can reach buttonClicked, which is why the constructor fades
    // out buttonHighlight near its end.
    attachButton (attachmentSlot, parameterId, button);
}

void TorvelAudioProcessorEditor::attachSlider (int slot, const juce::String& parameterId, InteractiveSlider& slider)
{
    auto& tree = processor.getParameters();

    // With an unknown id the slot stays empty and the slider moves without reaching a parameter.
    if (tree.getParameter (parameterId) != nullptr)
        sliderAttachments[(size_t) slot] = std::make_unique<juce::AudioProcessorValueTreeState::SliderAttachment> (tree, parameterId, slider);

    ostAaxAutomation::tagControlForParameter (slider, tree, parameterId);
}

void TorvelAudioProcessorEditor::attachButton (int slot, const juce::String& parameterId, juce::Button& button)
{
    auto& tree = processor.getParameters();

    // Same rule as in attachSlider: a missing parameter leaves the slot empty.
    if (tree.getParameter (parameterId) != nullptr)
        buttonAttachments[(size_t) slot] = std::make_unique<juce::AudioProcessorValueTreeState::ButtonAttachment> (tree, parameterId, button);

    ostAaxAutomation::tagControlForParameter (button, tree, parameterId);
}

// Maps the parameter's index to hertz and back. Index 0 means 0 Hz; above that, hertz = index + 9,
// so 1 is 10 Hz and 241 is 250 Hz. The control works in hertz while the parameter stores an index,
// so the four functions read it, write it and mark the start and end of a drag for the host.
void TorvelAudioProcessorEditor::bindScHpfControl()
{
    constexpr int maxIndex = 241;
    constexpr int hertzOffset = 9;
    // Both pointers may be null, so each function checks before use; otherwise they stay valid for
    // the editor's life, as the processor owns the parameters.
    auto* parameter = processor.getParameters().getParameter (ParamIds::sidechainHpf);
    auto* raw = processor.getParameters().getRawParameterValue (ParamIds::sidechainHpf);

    scHpfControl.bind (
        [raw]
        {
            if (raw == nullptr)
                return 0.0f;

            // Rounded before comparing, so a stored 90.6 counts as 91 and reads 100 Hz.
            const auto index = juce::roundToInt (raw->load());
            return index <= 0 ? 0.0f : (float) (juce::jmin (index, maxIndex) + hertzOffset);
        },
        [parameter] (float hertz)
        {
            if (parameter == nullptr)
                return;

            // The test against 10 uses the unrounded value: 9.7 gives index 0, though rounding
            // would make it 10 Hz. From 10 up, 100 Hz gives 91, and 300 Hz is held at 241, which
            // reads back as 250 Hz.
            const auto index = hertz < 10.0f ? 0 : juce::jlimit (1, maxIndex, juce::roundToInt (hertz) - hertzOffset);
            parameter->setValueNotifyingHost (parameter->convertTo0to1 ((float) index));
        },
        [parameter] { if (parameter != nullptr) parameter->beginChangeGesture(); },
        [parameter] { if (parameter != nullptr) parameter->endChangeGesture(); });
}

void TorvelAudioProcessorEditor::restartTicks()
{
    // These run back to back so that the timers get nearly the same starting point; a new ticking
    // part of the editor belongs in this list.
    processor.restartPollerTicks();
    poller.start();
    grMeter.restartTicks();
    peakMeter.restartTicks();
    scHpfControl.restartTicks();
}

void TorvelAudioProcessorEditor::grabKeyboardFocusOnceShowing()
{
    // The editor is built before the host puts it on screen, where it cannot take the focus yet; it
    // takes it the first time it shows, so the shortcuts work without a click.
    if (! isShowing() || focusTakenAtFirstShow)
        return;

    // Set before the call, so a hierarchy or visibility callback during the grab cannot ask for
    // the focus again; later showings do not take it either.
    focusTakenAtFirstShow = true;
    grabKeyboardFocus();
}

void TorvelAudioProcessorEditor::visibilityChanged()
{
    // An editor can appear by being made visible or by being placed in a shown parent, so both
    // callbacks try; the flag lets just one succeed.
    grabKeyboardFocusOnceShowing();
}

void TorvelAudioProcessorEditor::parentHierarchyChanged()
{
    grabKeyboardFocusOnceShowing();
}

std::array<juce::Label*, 4> TorvelAudioProcessorEditor::getCaptionLabels() noexcept
{
    return { &ratioLabel, &threshLabel, &pushLabel, &glowLabel };
}

//==============================================================================
void TorvelAudioProcessorEditor::paint (juce::Graphics& g)
{
    if (! backgroundImage.isValid())
    {
        // If the artwork did not decode, a darkened window colour fills the editor instead of
        // leaving it unpainted.
        g.fillAll (getLookAndFeel().findColour (juce::ResizableWindow::backgroundColourId).darker (0.8f));
        return;
    }

    if (! g.getClipBounds().isEmpty())
        drawArtworkAtHalfScale (g, backgroundImage, backgroundHalfSizeCopy);
}

void TorvelAudioProcessorEditor::resized()
{
    using namespace EditorLayout;
    const auto w = getWidth();
    const auto h = getHeight();

    // The right end of the bar is built from the window edge leftwards, each position taken from
    // the one to its right, so changing bypassFromRight moves the bypass, plus, B, A and next
    // buttons together.
    const auto bypassX = w - bypassFromRight;
    const auto plusX = bypassX - barStep;
    const auto stateBX = plusX - barStep;
    const auto stateAX = stateBX - abStep;
    const auto nextX = stateAX - barStep;

    prevPresetButton.setBounds (prevPresetX, barY, barButtonSize, barButtonSize);
    bypassButton.setBounds (bypassX, barY, bypassWidth, barButtonSize);
    panelToggleButton.setBounds (plusX, barY, barButtonSize, barButtonSize);
    stateBButton.setBounds (stateBX, barY, barButtonSize, barButtonSize);
    stateAButton.setBounds (stateAX, barY, barButtonSize, barButtonSize);
    nextPresetButton.setBounds (nextX, barY, barButtonSize, barButtonSize);
    // The display takes the width left between its fixed left edge and the next button.
    presetDisplay.setBounds (presetDisplayX, barY, nextX - presetDisplayX, barButtonSize);

    // The qualifier is needed: inside a member function the plain name inputKnob means the slider,
    // not the layout constant, in spite of the using directive.
    inputKnob.setBounds (EditorLayout::inputKnob);
    outputKnob.setBounds (EditorLayout::outputKnob);
    attackKnob.setBounds (EditorLayout::attackKnob);
    releaseKnob.setBounds (EditorLayout::releaseKnob);
    thresholdFader.setBounds (EditorLayout::thresholdFader);
    ratioFader.setBounds (EditorLayout::ratioFader);
    pushFader.setBounds (EditorLayout::pushFader);
    glowFader.setBounds (EditorLayout::glowFader);
    threshLabel.setBounds (EditorLayout::threshLabel);
    ratioLabel.setBounds (EditorLayout::ratioLabel);
    pushLabel.setBounds (EditorLayout::pushLabel);
    glowLabel.setBounds (EditorLayout::glowLabel);
    grMeter.setBounds (EditorLayout::grMeter);
    peakMeter.setBounds (EditorLayout::peakMeter);

    // Covers everything from dimTop down; jmax keeps the height at 0 if the editor is lower than
    // that.
    bypassDim.setBounds (0, dimTop, w, juce::jmax (0, h - dimTop));

    // Raised one by one over bypassDim, so the dim layer cannot cover the bar; presetHighlight
    // then goes above them.
    for (auto* button : { &prevPresetButton, &nextPresetButton, &presetDisplay, &stateAButton, &stateBButton,
                          &panelToggleButton, &bypassButton })
        button->toFront (false);
    presetHighlight.toFront (false);

    modBackground.setBounds (0, 0, w, h);
    modBackground.toBack();

    logoHitArea.setBounds (EditorLayout::logoHitArea);
    layoutPanels();
    updateDevPage();
    // Runs after the toFront and toBack calls above so that its order is the final one.
    refreshOverlayOrder();
}

void TorvelAudioProcessorEditor::layoutPanels()
{
    infoPanel.setBounds (EditorLayout::infoPanel);
    devPanel.setBounds (EditorLayout::devPanel);
    helpPanel.setBounds (EditorLayout::helpPanel);

    // Bounds from here to mixLabel count from the top left corner of infoPanel, the parent of
    // these controls.
    modeButton.setBounds (EditorLayout::modeButton);
    channelModeButton.setBounds (EditorLayout::channelModeButton);
    limiterButton.setBounds (EditorLayout::limiterButton);
    kneeButton.setBounds (EditorLayout::kneeButton);
    scHpfControl.setBounds (EditorLayout::scHpfControl);
    trafoInButton.setBounds (EditorLayout::trafoInButton);
    trafoOutButton.setBounds (EditorLayout::trafoOutButton);
    versionLabel.setBounds (EditorLayout::versionLabel);
    dcKnob.setBounds (EditorLayout::dcKnob);
    dcLabel.setBounds (EditorLayout::dcLabel);
    mixKnob.setBounds (EditorLayout::mixKnob);
    mixLabel.setBounds (EditorLayout::mixLabel);

    manualButton.setBounds (EditorLayout::manualButton);
    websiteButton.setBounds (EditorLayout::websiteButton);
    shortcutsButton.setBounds (EditorLayout::shortcutsButton);

    devPageTitle.setBounds (EditorLayout::devPageTitle);
    devPrevButton.setBounds (EditorLayout::devPrevButton);
    devNextButton.setBounds (EditorLayout::devNextButton);
    devV3Button.setBounds (EditorLayout::devV3Button);
    devShapeButton.setBounds (EditorLayout::devShapeButton);

    const auto& knobs = DevPanelKnobs::all();

    // One index serves the knob table, devSliders and devCaptions, so the three must keep the same
    // order, and the last two need an element for each table entry.
    for (size_t i = 0; i < knobs.size(); ++i)
    {
        // Grid cell to pixels: column 2 lies two devColumnStep widths right of devGridX, and row 0
        // lies on devGridY itself.
        const auto x = EditorLayout::devGridX + EditorLayout::devColumnStep * knobs[i].column;
        const auto y = EditorLayout::devGridY + EditorLayout::devRowStep * knobs[i].row;
        devSliders[i].setBounds (x, y, EditorLayout::devKnobSize, EditorLayout::devKnobSize);
        devCaptions[i].setBounds (x, y + EditorLayout::devCaptionOffsetY, EditorLayout::devKnobSize, EditorLayout::devCaptionHeight);
    }
}
