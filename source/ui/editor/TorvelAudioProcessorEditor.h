#pragma once

#include "PresetEntry.h"
#include "PresetTree.h"
#include "processor/MessageThreadPoller.h"
#include "processor/TorvelAudioProcessor.h"
#include "ui/toolkit/AaxAutomationEditor.h"
#include "ui/toolkit/ArtworkDecode.h"
#include "ui/toolkit/BarButton.h"
#include "ui/toolkit/EphemeralOverlay.h"
#include "ui/toolkit/GRLedBar.h"
#include "ui/toolkit/InfoKeyListener.h"
#include "ui/toolkit/InfoPanel.h"
#include "ui/toolkit/InteractiveSlider.h"
#include "ui/toolkit/ModBackgroundLayer.h"
#include "ui/toolkit/OstKestorLookAndFeel.h"
#include "ui/toolkit/PeakLedBar.h"
#include "ui/toolkit/PresetRow.h"
#include "ui/toolkit/ScHpfControl.h"

#include <array>
#include <atomic>
#include <map>
#include <memory>
#include <vector>

/** The plug-in's editor: one fixed 832 x 480 window with every control bound to its host parameter,
    the meters, the preset and A/B bar with their menus, the info, help and developer panels, the
    in-editor dialogs and the keyboard shortcuts.

    Created by the processor's `createEditor` and deleted by the host wrapper; the processor always
    outlives it. Everything runs on the message thread except `parameterChanged`, which may come from
    any thread and only raises atomic flags for the editor's 16 ms poller.
*/
class TorvelAudioProcessorEditor : public ostAaxAutomation::Editor,
                                   public juce::Button::Listener,
                                   public juce::AudioProcessorValueTreeState::Listener,
                                   public juce::AsyncUpdater,
                                   public juce::ChangeListener,
                                   public juce::ComponentListener,
                                   private juce::Timer
{
public:
    using ModBackgroundLayer = ::ModBackgroundLayer;

    /** Editor commands, sent by the keyboard listener and handled by `handleCommandMessage`. */
    enum Command
    {
        cmdToggleInfoPanel   = 0x7A51,
        cmdToggleAB          = 0x7A52,
        cmdToggleBypass      = 0x7A53,
        cmdCopyToOtherState  = 0x7A54,
        cmdToggleMode        = 0x7A55,
        cmdOpenPresetMenu    = 0x7A5A,
        cmdNextPreset        = 0x7A5B,
        cmdPreviousPreset    = 0x7A5C
    };

    explicit TorvelAudioProcessorEditor (TorvelAudioProcessor&);
    ~TorvelAudioProcessorEditor() override;

    //==============================================================================
    void mouseDown (const juce::MouseEvent&) override;
    void paint (juce::Graphics&) override;
    void resized() override;
    void visibilityChanged() override;
    void parentHierarchyChanged() override;
    /** Runs one of the editor commands above; other ids and every id while closing do nothing. */
    void handleCommandMessage (int commandId) override;

    void buttonClicked (juce::Button*) override;
    /** Any thread: records what changed for the next poll; no lock, no allocation. */
    void parameterChanged (const juce::String& parameterID, float newValue) override;
    /** The poller's work on the message thread (never triggered as an asynchronous message). */
    void handleAsyncUpdate() override;
    void changeListenerCallback (juce::ChangeBroadcaster*) override;
    void componentVisibilityChanged (juce::Component&) override;
    void componentBeingDeleted (juce::Component&) override;

    //==============================================================================
    /** The dialog framework tells the editor about the dialog hosts it shows over it. */
    void registerDialog (juce::Component* host);
    void unregisterDialog (juce::Component* host);

    /** Puts the layers into their fixed stacking order. */
    void refreshOverlayOrder();

    /** The four caption labels linked to the faders ("RATIO", "THRESH", "PUSH", "GLOW"). */
    std::array<juce::Label*, 4> getCaptionLabels() noexcept;

    TorvelAudioProcessor& getTorvelProcessor() noexcept { return processor; }

private:
    friend struct EditorTestAccess;

    //==============================================================================
    // Construction
    void setupKnob (InteractiveSlider& slider, const juce::String& parameterId, const juce::String& knobType);
    void setupFader (InteractiveSlider& fader, const juce::String& componentId, const juce::String& knobType);
    void setupCaption (juce::Label& label, const juce::String& text, const juce::Font& font,
                       juce::Colour colour, InteractiveSlider& fader);
    void addBarButton (BarButton& button, bool toggle);
    void addPanelToggle (BarButton& button, const juce::String& parameterId, const juce::String& text, int attachmentSlot);
    void addDevButton (BarButton& button);
    void setupDevCaption (juce::Label& label, const juce::String& text);
    void setupDevSlider (InteractiveSlider& slider, const juce::String& tuningId, double minValue, double maxValue,
                         std::function<juce::String (double)> valueText);
    void attachSlider (int slot, const juce::String& parameterId, InteractiveSlider& slider);
    void attachButton (int slot, const juce::String& parameterId, juce::Button& button);
    void bindScHpfControl();
    void restartTicks();
    void buildDevPanel();
    void layoutPanels();
    void cancelOwnAnimations();

    //==============================================================================
    // Commands, buttons and panels
    void showInfoPanel (bool shouldShow);
    void flipParameter (const juce::String& parameterId);
    void advanceLimiterMode();
    void showLimiterMode (int mode);
    void updateChannelModeButton();
    void updateKneeButton();
    void updateModeButton();
    void updatePanelToggleButton();
    void updateShortcutsButton();
    void updateRatioCaption();
    void hideDevPanel();
    void adoptStatesRestoredByHost();
    void grabKeyboardFocusOnceShowing();
    void cacheStateDirty (int state);
    void flashButtonHighlight (juce::Component& button, float peak);

    void startModeFade (bool vintage);
    void setModeAmountNow (bool vintage);
    void syncModeFromParameter();
    void updateModeColours (float amount, bool force);
    void repaintModeControls();
    void timerCallback() override;

    void toggleHelpPanel();
    void hideHelpPanel();

    void raisePoller() noexcept;

    //==============================================================================
    // Preset bar and menu
    void rescanPresets();
    static bool isFactoryPresetRef (const juce::String& reference);
    static bool splitPresetRef (const juce::String& reference, juce::String& folder, juce::String& name);
    juce::String pickFallbackPresetRef() const;
    PresetTree buildPresetTree() const;
    std::vector<OstDialog::PresetRow> buildPresetRows() const;
    void openPresetMenu();
    void togglePresetMenu();
    void dismissPresetMenu();
    void dismissCallout();
    void setMenuHoverLock();
    void setPresetBarHoverLock (bool locked);
    void dropPresetBarHighlights();
    void updatePresetDisplay();
    void loadPreset (const juce::String& reference);
    void stepPreset (int direction);
    juce::String currentPresetRefTrimmed() const;

    // Saving and deleting presets
    void requestSavePreset();
    void showSavePresetDialog();
    void confirmSavePreset (int result, const juce::String& text);
    void saveNamedPreset (const juce::String& reference);
    void saveUserPreset (const juce::String& reference);
    void requestDeletePreset();
    void confirmPresetDeletion (const juce::String& name, const juce::String& reference);
    void deletePreset (const juce::String& reference, int result);
    void showMessage (const juce::String& title, const juce::String& message);

    // A/B bar, state menu and clipboard
    void selectState (int slot);
    void switchToOtherState();
    void copyCurrentToOtherState();
    void showStateMenu (int slot, juce::Component& anchor);
    bool copyStateToClipboard (int slot);
    bool pasteStateFromClipboard (int slot);
    bool isValidStateBlock (const juce::MemoryBlock& block);
    void syncStateView (int slot);
    void animateStateSwitch (int slot);

    // Developer panel
    void updateDevPage();

    //==============================================================================
    // First, so that the two backgrounds decode side by side while the rest is built.
    ArtworkDecode backgroundDecode, vintageDecode;

    Ostrel::rt::MessageThreadPoller poller;
    TorvelAudioProcessor& processor;

    int dialogCount = 0;
    juce::Component::SafePointer<juce::Component> topDialog;
    std::vector<juce::Component::SafePointer<juce::Component>> dialogStack;

    PresetLibrary* presetLibrary = nullptr;
    std::vector<PresetEntry> presetEntries;
    bool presetEntriesScanned = false;
    std::map<juce::String, bool> expandedGroups;
    std::array<juce::String, 2> presetRef { "Default", "Default" };
    /** The processor's references as the editor last saw them (a change means a host restored a session). */
    std::array<juce::String, 2> processorPresetRefSeen;
    std::atomic<bool> presetLoadInProgress { false };
    juce::Component::SafePointer<juce::CallOutBox> presetMenu;
    juce::Component::SafePointer<juce::CallOutBox> stateMenu;
    juce::uint32 presetMenuReopenAllowedAt = 0;

    juce::Image backgroundImage;
    juce::Image vintageImage;
    juce::Image backgroundHalfSizeCopy;
    ModBackgroundLayer modBackground;
    OstKestorLookAndFeel knobLookAndFeel;
    float modeAmount = 0.0f;
    float modeFadeFrom = 0.0f, modeFadeTo = 0.0f;
    juce::uint32 modeFadeStartMs = 0;
    int modeFadeDurationMs = 250;
    juce::ComponentAnimator panelAnimator;
    EphemeralOverlay bypassDim;

    std::vector<juce::String> trackedIds;
    std::array<std::atomic<bool>, 2> cachedDirty {};
    std::atomic<int> applyingChangeCount { 0 };

    InteractiveSlider inputKnob, outputKnob, attackKnob, releaseKnob, thresholdFader, ratioFader,
                      pushFader, glowFader, dcKnob, mixKnob;
    static constexpr int numDevSliders = 51;
    std::array<InteractiveSlider, numDevSliders> devSliders;
    juce::Label ratioLabel, threshLabel, pushLabel, glowLabel;
    std::array<juce::Label, numDevSliders> devCaptions;
    juce::Label devPageTitle;
    std::array<std::unique_ptr<juce::AudioProcessorValueTreeState::SliderAttachment>, 64> sliderAttachments;

    BarButton presetDisplay, prevPresetButton, nextPresetButton, stateAButton, stateBButton,
              panelToggleButton, bypassButton;
    InfoPanel infoPanel, devPanel, helpPanel;
    juce::TextButton logoHitArea;
    BarButton modeButton, channelModeButton, limiterButton;
    ScHpfControl scHpfControl;
    BarButton scLpfButton, kneeButton, trafoInButton, trafoOutButton;
    juce::Label versionLabel;
    BarButton manualButton, websiteButton, shortcutsButton;
    BarButton devPrevButton, devNextButton, devShapeButton, devV3Button;
    juce::Label dcLabel, mixLabel;
    EphemeralOverlay presetHighlight, buttonHighlight, stateHighlight;
    std::array<std::unique_ptr<juce::AudioProcessorValueTreeState::ButtonAttachment>, 8> buttonAttachments;

    PeakLedBar peakMeter;
    GRLedBar grMeter;

    std::atomic<bool> pendingBypass { false }, pendingMode { false }, pendingLimiterMode { false },
                      pendingChannelMode { false }, pendingRatio { false }, pendingKnee { false },
                      pendingNameRefresh { false }, pendingDirtyCheck { false };
    std::unique_ptr<OstDialog::InfoKeyListener> keyListener;
    std::atomic<bool> lastBypassOn { false }, lastModeVintage { false };
    int devPage = 0;
    bool focusTakenAtFirstShow = false;
    // Read by `parameterChanged` on the host's threads while the destructor sets it.
    std::atomic<bool> closing { false };

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (TorvelAudioProcessorEditor)
};
