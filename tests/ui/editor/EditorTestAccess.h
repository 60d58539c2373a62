/*
 * Gives the editor tests a live processor with its editor, a way into the editor's internals, and
 * a counter of parameter notifications. EditorFixture builds the processor, then the editor on it,
 * then an EditorTestAccess that refers to that editor. Calls through the access object act on the
 * editor's own members, so a test changes the real state and not a copy. Once a test has reset the
 * editor, the access object refers to a dead one and must not be used again.
 */
#pragma once

#include "support/MessagePump.h"
#include "ui/editor/TorvelAudioProcessorEditor.h"

#include <memory>

/** Reaches the editor's controls as a user sees them, and its private steps where a test must drive
    them directly. */
struct EditorTestAccess
{
    /* Not owned: the reference is valid only as long as the editor it was made from. */
    TorvelAudioProcessorEditor& e;

    BarButton& presetDisplay()      { return e.presetDisplay; }
    BarButton& prevPresetButton()   { return e.prevPresetButton; }
    BarButton& nextPresetButton()   { return e.nextPresetButton; }
    BarButton& stateAButton()       { return e.stateAButton; }
    BarButton& stateBButton()       { return e.stateBButton; }
    BarButton& panelToggleButton()  { return e.panelToggleButton; }
    BarButton& bypassButton()       { return e.bypassButton; }
    BarButton& modeButton()         { return e.modeButton; }
    BarButton& channelModeButton()  { return e.channelModeButton; }
    BarButton& limiterButton()      { return e.limiterButton; }
    BarButton& scLpfButton()        { return e.scLpfButton; }
    BarButton& kneeButton()         { return e.kneeButton; }
    BarButton& trafoInButton()      { return e.trafoInButton; }
    BarButton& trafoOutButton()     { return e.trafoOutButton; }
    BarButton& manualButton()       { return e.manualButton; }
    BarButton& websiteButton()      { return e.websiteButton; }
    BarButton& shortcutsButton()    { return e.shortcutsButton; }
    BarButton& devPrevButton()      { return e.devPrevButton; }
    BarButton& devNextButton()      { return e.devNextButton; }
    BarButton& devShapeButton()     { return e.devShapeButton; }
    BarButton& devV3Button()        { return e.devV3Button; }
    ScHpfControl& scHpfControl()    { return e.scHpfControl; }

    InteractiveSlider& inputKnob()      { return e.inputKnob; }
    InteractiveSlider& outputKnob()     { return e.outputKnob; }
    InteractiveSlider& attackKnob()     { return e.attackKnob; }
    InteractiveSlider& releaseKnob()    { return e.releaseKnob; }
    InteractiveSlider& thresholdFader() { return e.thresholdFader; }
    InteractiveSlider& ratioFader()     { return e.ratioFader; }
    InteractiveSlider& pushFader()      { return e.pushFader; }
    InteractiveSlider& glowFader()      { return e.glowFader; }
    InteractiveSlider& dcKnob()         { return e.dcKnob; }
    InteractiveSlider& mixKnob()        { return e.mixKnob; }
    /* The index is not checked here. A negative i would become a huge number in the cast, so pass
       only positions that exist in devSliders; the same goes for devCaption. */
    InteractiveSlider& devSlider (int i) { return e.devSliders[(size_t) i]; }
    juce::Label& devCaption (int i)      { return e.devCaptions[(size_t) i]; }
    juce::Label& devPageTitle()          { return e.devPageTitle; }

    juce::Label& ratioLabel()  { return e.ratioLabel; }
    juce::Label& threshLabel() { return e.threshLabel; }
    juce::Label& pushLabel()   { return e.pushLabel; }
    juce::Label& glowLabel()   { return e.glowLabel; }
    juce::Label& dcLabel()     { return e.dcLabel; }
    juce::Label& mixLabel()    { return e.mixLabel; }
    juce::Label& versionLabel() { return e.versionLabel; }

    InfoPanel& infoPanel() { return e.infoPanel; }
    InfoPanel& devPanel()  { return e.devPanel; }
    InfoPanel& helpPanel() { return e.helpPanel; }
    juce::TextButton& logoHitArea() { return e.logoHitArea; }
    EphemeralOverlay& bypassDim() { return e.bypassDim; }
    EphemeralOverlay& presetHighlight() { return e.presetHighlight; }
    EphemeralOverlay& buttonHighlight() { return e.buttonHighlight; }
    EphemeralOverlay& stateHighlight() { return e.stateHighlight; }
    TorvelAudioProcessorEditor::ModBackgroundLayer& modBackground() { return e.modBackground; }
    OstKestorLookAndFeel& knobLookAndFeel() { return e.knobLookAndFeel; }
    GRLedBar& grMeter() { return e.grMeter; }
    PeakLedBar& peakMeter() { return e.peakMeter; }

    float modeAmount() const { return e.modeAmount; }
    float modeFadeFrom() const { return e.modeFadeFrom; }
    float modeFadeTo() const { return e.modeFadeTo; }
    /* The mode fade is driven by the editor's own timer, and JUCE reports an interval of 0 for a
       timer that is stopped. A test can therefore tell from this whether the fade is still
       ticking. */
    int modeTimerInterval() const { return e.getTimerInterval(); }
    /* Only loads the flag, so asking does not use up the pending state. */
    bool pollPending() const { return e.poller.pending.load(); }
    /* This and the next accessor hand out the atomics themselves, so a test can set them as well
       as read them, for instance to act as if a load were in progress. */
    std::atomic<int>& applyingChangeCount() { return e.applyingChangeCount; }
    std::atomic<bool>& presetLoadInProgress() { return e.presetLoadInProgress; }
    int devPage() const { return e.devPage; }
    int dialogCount() const { return e.dialogCount; }
    /* This and the two menu accessors give null when there is no such component, including after
       it has been deleted. Ask again after pumping messages instead of keeping the raw pointer,
       since a dialog or menu may close meanwhile. */
    juce::Component* topDialog() const { return e.topDialog.getComponent(); }
    juce::CallOutBox* presetMenu() const { return e.presetMenu.getComponent(); }
    juce::CallOutBox* stateMenu() const { return e.stateMenu.getComponent(); }
    const std::array<juce::String, 2>& presetRef() const { return e.presetRef; }
    const std::vector<PresetEntry>& presetEntries() const { return e.presetEntries; }
    /* Keyed by folder name, such as "Factory". It is writable, so a test can set a group to false
       and have the menu come up with that group folded. */
    std::map<juce::String, bool>& expandedGroups() { return e.expandedGroups; }
    bool closing() const { return e.closing; }

    void loadPreset (const juce::String& reference) { e.loadPreset (reference); }
    void stepPreset (int direction)                 { e.stepPreset (direction); }
    void rescanPresets()                            { e.rescanPresets(); }
    std::vector<OstDialog::PresetRow> buildPresetRows() const { return e.buildPresetRows(); }
    bool copyStateToClipboard (int slot)            { return e.copyStateToClipboard (slot); }
    bool pasteStateFromClipboard (int slot)         { return e.pasteStateFromClipboard (slot); }
    void confirmSavePreset (int result, const juce::String& text) { e.confirmSavePreset (result, text); }
    void saveUserPreset (const juce::String& reference) { e.saveUserPreset (reference); }
    void deletePreset (const juce::String& reference, int result) { e.deletePreset (reference, result); }
    void requestDeletePreset() { e.requestDeletePreset(); }
    void requestSavePreset() { e.requestSavePreset(); }
    /* Pairs the slot with its button: 0 goes with A and any other value with B. The slot number
       itself is passed on unchanged, so only 0 and 1 make sense here. */
    void showStateMenu (int slot) { e.showStateMenu (slot, slot == 0 ? e.stateAButton : e.stateBButton); }
    void handleAsyncUpdate() { e.handleAsyncUpdate(); }
    void setModeAmountNow (bool vintage) { e.setModeAmountNow (vintage); }
    /** One tick of the mode fade, as if the fade had begun the given time ago. */
    void tickModeFadeAt (int elapsedMs)
    {
        /* Moves the start back instead of waiting: with the counter at 10000 and elapsedMs at 150,
           the fade seems to have begun at 9850. The arithmetic is unsigned, so it wraps instead of
           overflowing when the counter is smaller than elapsedMs. */
        e.modeFadeStartMs = juce::Time::getMillisecondCounter() - (juce::uint32) elapsedMs;
        /* Called directly, so the tick has happened when this returns and no messages need to be
           pumped. */
        e.timerCallback();
    }
    /** What the destructor's first step does, so a test can knock on a closing editor. */
    void markClosing() { e.closing = true; }
};

/** A processor with its editor, the way a host opens one. */
struct EditorFixture
{
    /* The order of these three members matters. Each is built from the one before it, and they are
       destroyed in reverse, so the processor outlives the editor that refers to it. */
    std::unique_ptr<TorvelAudioProcessor> processor = std::make_unique<TorvelAudioProcessor>();
    std::unique_ptr<TorvelAudioProcessorEditor> editor = std::make_unique<TorvelAudioProcessorEditor> (*processor);
    EditorTestAccess access { *editor };

    ~EditorFixture()
    {
        /* The editor goes before the pump, so callbacks it left behind come due while the
           processor still exists. A test may already have reset the editor, in which case this
           does nothing. */
        editor.reset();
        TestSupport::pumpMessages (10);
    }

    /* The id must name an existing parameter, because the lookup gives null for an unknown one and
       the result is dereferenced without a check. */
    juce::RangedAudioParameter& parameter (const char* id) { return *processor->getParameters().getParameter (id); }

    /** The parameter in its own units (dB, ms, choice index, 0/1). */
    float rawValue (const char* id) { return processor->getParameters().getRawParameterValue (id)->load(); }

    void setRaw (const char* id, float value)
    {
        /* The value comes in the parameter's own units, such as -24 for the threshold, and is
           converted to the 0 to 1 form that setValueNotifyingHost expects. Listeners are told as
           well, so the editor can notice the change. */
        auto& p = parameter (id);
        p.setValueNotifyingHost (p.convertTo0to1 (value));
    }

    /** Runs the message loop until the editor's 16 ms poll has seen everything up to now. */
    static void settle (int milliseconds = 60) { TestSupport::pumpMessages (milliseconds); }
};

/** Counts the begin/end gestures a host sees on one parameter. */
struct GestureCounter : juce::AudioProcessorParameter::Listener
{
    /* Registers here and unregisters in the destructor, so the counter must go before the
       parameter it watches. */
    explicit GestureCounter (juce::AudioProcessorParameter& p) : parameter (p) { parameter.addListener (this); }
    ~GestureCounter() override { parameter.removeListener (this); }

    void parameterValueChanged (int, float) override { ++changes; }
    /* The conditional picks the counter itself, not a copy, and the increment applies to that one.
       Equal counts at the end mean that no gesture was left open. */
    void parameterGestureChanged (int, bool starting) override { ++(starting ? begins : ends); }

    juce::AudioProcessorParameter& parameter;
    int begins = 0, ends = 0, changes = 0;
};
