// The preset half of the top bar: the display, "<" and ">", the preset menu and loading a preset.
#include "TorvelAudioProcessorEditor.h"

#include "EditorLayout.h"
#include "KnobValueTexts.h"
#include "processor/ParameterIds.h"
#include "ui/toolkit/DialogApi.h"
#include "ui/toolkit/PresetCalloutContent.h"
#include "ui/toolkit/TransparentCalloutLaf.h"

#include <algorithm>

namespace
{
    // Time after closing the menu from the bar during which togglePresetMenu won't open it again.
    constexpr juce::uint32 presetMenuReopenDelayMs = 220;
    constexpr int menuRowHeight = 28;
    constexpr int menuMaxRowsHeight = 392;
    constexpr int menuPadding = 8;
    constexpr int menuFadeInMs = 250;
    constexpr int stateMenuFadeOutMs = 250;
    constexpr float presetFlashPeak = 0.4f;
    constexpr int presetFlashRiseMs = 50;
    constexpr int presetFlashFallMs = 300;

    const juce::String userFolder ("User");
    const juce::String factoryFolder ("Factory");

    bool existsAsFile (const juce::File& file)
    {
        return file.getFullPathName().isNotEmpty() && file.existsAsFile();
    }

    // Puts a call-out box back at its place after the framework's own re-layout, for as long as it exists.
    void keepCallOutAt (juce::CallOutBox* box, juce::Point<int> topLeft)
    {
        // Two attempts, because the box may be laid out again after the first. The safe pointer
        // turns an attempt into nothing when the box has been deleted in the meantime.
        for (int delayMs : { 1, 16 })
            juce::Timer::callAfterDelay (delayMs, [safeBox = juce::Component::SafePointer<juce::CallOutBox> (box), topLeft]
            {
                if (safeBox != nullptr)
                    safeBox->setTopLeftPosition (topLeft);
            });
    }
}

//==============================================================================
bool TorvelAudioProcessorEditor::isFactoryPresetRef (const juce::String& reference)
{
    const auto normalised = reference.trim().replaceCharacter ('\\', '/');
    return normalised.containsChar ('/') && ! normalised.startsWithIgnoreCase ("User/");
}

// Takes the folder up to the first slash and the name after the last one, so "A/B/C" gives "A" and
// "C". Returns false when either part would be empty, as in "/Kick" or "Kick/"; callers then show
// the whole reference.
bool TorvelAudioProcessorEditor::splitPresetRef (const juce::String& reference, juce::String& folder, juce::String& name)
{
    const auto firstSlash = reference.indexOfChar ('/');

    if (firstSlash < 1 || firstSlash == reference.length() - 1)
        return false;

    folder = reference.substring (0, firstSlash);
    name = reference.fromLastOccurrenceOf ("/", false, false);
    return folder.isNotEmpty() && name.isNotEmpty();
}

juce::String TorvelAudioProcessorEditor::currentPresetRefTrimmed() const
{
    return presetRef[processor.isStateAActive() ? 0 : 1].trim();
}

// Rebuilds the sorted list that the menu and the "<" and ">" buttons work on, then repairs the
// references of the states against it. Call it after the files on disk change.
void TorvelAudioProcessorEditor::rescanPresets()
{
    presetEntries.clear();

    if (presetLibrary == nullptr)
    {
        // Marked as scanned even without a library, so callers that test the flag don't come back
        // here each time.
        presetEntriesScanned = true;
        return;
    }

    for (const auto& reference : presetLibrary->listPresetRefs())
        presetEntries.push_back ({ reference, reference, isFactoryPresetRef (reference) });

    // Natural order compares digits as numbers, so "Kick 2" comes before "Kick 10".
    std::stable_sort (presetEntries.begin(), presetEntries.end(), [] (const PresetEntry& a, const PresetEntry& b)
    {
        return a.ref.compareNatural (b.ref) < 0;
    });
    presetEntriesScanned = true;

    // Must follow the filling of the list, since the fallback is picked from it.
    const auto fallback = pickFallbackPresetRef();

    for (auto& reference : presetRef)
    {
        const auto trimmed = reference.trim();
        const auto listed = std::any_of (presetEntries.begin(), presetEntries.end(),
                                         [&] (const PresetEntry& e) { return e.ref.equalsIgnoreCase (trimmed); });

        // A reference that is empty or no longer listed, for instance after its preset was
        // deleted, is replaced in the editor only. The processor isn't told until a preset is
        // loaded.
        if (trimmed.isEmpty() || ! listed)
            reference = fallback;
    }
}

// Prefers the default preset if it is listed and its file exists, then the first listed preset
// with a file. If neither is found it still returns the default reference, so the result may name
// a preset that can't be loaded.
juce::String TorvelAudioProcessorEditor::pickFallbackPresetRef() const
{
    const juce::String defaultRef (PresetLibrary::defaultPresetRef);

    if (presetLibrary == nullptr || presetEntries.empty())
        return defaultRef;

    const auto defaultListed = std::any_of (presetEntries.begin(), presetEntries.end(),
                                            [&] (const PresetEntry& e) { return e.ref.equalsIgnoreCase (defaultRef); });

    if (defaultListed && existsAsFile (presetLibrary->resolvePresetFile (defaultRef)))
        return defaultRef;

    for (const auto& entry : presetEntries)
        if (existsAsFile (presetLibrary->resolvePresetFile (entry.ref)))
            return entry.ref;

    return defaultRef;
}

// Sorts the flat list into folders. Presets of the User folder and references without a usable
// folder share the ungrouped list, which buildPresetRows puts under the User heading.
PresetTree TorvelAudioProcessorEditor::buildPresetTree() const
{
    PresetTree tree;

    for (const auto& entry : presetEntries)
    {
        juce::String folder, name;

        if (! splitPresetRef (entry.ref, folder, name))
            tree.ungrouped.push_back (entry);
        else if (folder.equalsIgnoreCase (userFolder))
            tree.ungrouped.push_back ({ entry.ref, name, entry.isFactory });
        else
            tree.groups[folder].push_back ({ entry.ref, name, entry.isFactory });
    }

    for (auto it = tree.groups.begin(); it != tree.groups.end();)
        it = it->second.empty() ? tree.groups.erase (it) : std::next (it);

    for (auto& [folder, entries] : tree.groups)
    {
        // Only the Factory folder asks comparePresetEntries for its special treatment of the
        // default preset.
        const auto pinDefault = folder.equalsIgnoreCase (factoryFolder);
        std::stable_sort (entries.begin(), entries.end(), [pinDefault] (const PresetEntry& a, const PresetEntry& b)
        {
            return comparePresetEntries (a, b, pinDefault);
        });
    }

    std::stable_sort (tree.ungrouped.begin(), tree.ungrouped.end(), [] (const PresetEntry& a, const PresetEntry& b)
    {
        return a.ref.compareNatural (b.ref) < 0;
    });

    // With no presets at all, a single Default entry keeps the menu from having no preset to show.
    if (tree.groups.empty() && tree.ungrouped.empty())
        tree.ungrouped.push_back ({ PresetLibrary::defaultPresetRef, "Default", true });

    return tree;
}

// Flattens the tree into menu rows. Kind 0 is a folder heading and kind 1 a preset belonging to
// the heading above it, so the order of the rows carries the grouping. The result starts with
// Factory if it exists, then the other folders by name, then User.
std::vector<OstDialog::PresetRow> TorvelAudioProcessorEditor::buildPresetRows() const
{
    const auto tree = buildPresetTree();
    const auto& current = presetRef[processor.isStateAActive() ? 0 : 1];

    juce::StringArray groupNames;
    for (const auto& group : tree.groups)
        groupNames.add (group.first);

    std::stable_sort (groupNames.begin(), groupNames.end(), comparePresetNames);

    for (int i = 0; i < groupNames.size(); ++i)
    {
        // Moving the entry to index 0 shifts those before it down by one and keeps their order.
        // The loop has to stop here because the indices have changed.
        if (groupNames[i].equalsIgnoreCase (factoryFolder))
        {
            groupNames.move (i, 0);
            break;
        }
    }

    auto ungrouped = tree.ungrouped;
    std::stable_sort (ungrouped.begin(), ungrouped.end(), [] (const PresetEntry& a, const PresetEntry& b)
    {
        return comparePresetNames (a.ref, b.ref);
    });

    std::vector<OstDialog::PresetRow> rows;
    const auto addPresetRow = [&] (const PresetEntry& entry)
    {
        rows.push_back ({ 1, entry.ref, entry.name, entry.ref == current, isFactoryPresetRef (entry.ref) });
    };

    for (const auto& group : groupNames)
    {
        rows.push_back ({ 0, group, group.toUpperCase(), false, false });

        for (const auto& entry : tree.groups.at (group))
            addPresetRow (entry);
    }

    // The User heading is added even when no preset follows it.
    rows.push_back ({ 0, userFolder, userFolder.toUpperCase(), false, false });

    for (const auto& entry : ungrouped)
        addPresetRow (entry);

    rows.push_back ({ 2, {}, {}, false, false });
    rows.push_back ({ 3, {}, {}, false, false });
    rows.push_back ({ 4, {}, {}, false, false });
    return rows;
}

//==============================================================================
void TorvelAudioProcessorEditor::openPresetMenu()
{
    dismissCallout();

    if (closing)
        return;

    if (! presetEntriesScanned)
        rescanPresets();

    if (presetLibrary == nullptr)
        return;

    auto rows = buildPresetRows();

    const auto current = currentPresetRefTrimmed();
    // Deleting is offered only for a current preset that has a file and isn't a factory one.
    // requestDeletePreset tests the factory case again, so it doesn't depend on this flag.
    const auto canDelete = current.isNotEmpty() && existsAsFile (presetLibrary->resolvePresetFile (current))
                            && ! isFactoryPresetRef (current);

    // The height counts the rows of open groups only, at most 14 rows without scrolling.
    int visibleRows = 0;
    // Holds the state of the last heading passed, and applies to the preset rows that follow it.
    bool groupOpen = true;

    for (const auto& row : rows)
    {
        if (row.kind == 0)
        {
            const auto found = expandedGroups.find (row.id.isNotEmpty() ? row.id : row.label);
            // A folder with no entry in the map counts as open, so folders start out expanded.
            groupOpen = found == expandedGroups.end() || found->second;
        }

        // Headings and the rows of kinds 2 to 4 always count; only presets can be hidden by a
        // closed folder.
        if (row.kind != 1 || groupOpen)
            ++visibleRows;
    }

    // With 5 visible rows the height is 5 * 28 + 8 = 148. With 20 rows, 560 is cut to 392 and the
    // menu is 400 high, with the remaining rows reached by scrolling.
    const auto height = juce::jmin (visibleRows * menuRowHeight, menuMaxRowsHeight) + menuPadding;
    const juce::Point<int> topLeft { prevPresetButton.getX(), presetDisplay.getBottom() + EditorLayout::presetMenuGap };
    const auto width = nextPresetButton.getRight() - topLeft.x;

    // The callbacks are kept by the menu content and may be called after the editor is gone, so
    // they hold a safe pointer and test it rather than capture this directly.
    const juce::Component::SafePointer<TorvelAudioProcessorEditor> safeThis (this);
    auto content = std::make_unique<OstDialog::PresetCalloutContent> (
        std::move (rows),
        [safeThis] (const juce::String& reference) { if (safeThis != nullptr) safeThis->loadPreset (reference); },
        [safeThis] { if (safeThis != nullptr) safeThis->requestSavePreset(); },
        [safeThis]
        {
            if (safeThis == nullptr)
                return;

            if (safeThis->presetMenu != nullptr)
                safeThis->dismissPresetMenu();

            safeThis->requestDeletePreset();
        },
        canDelete,
        &expandedGroups,
        [safeThis] { if (safeThis != nullptr) safeThis->dismissPresetMenu(); });

    // The three buttons of the bar stay highlighted while the menu is open; dismissPresetMenu
    // undoes both this lock and the highlights.
    setPresetBarHoverLock (true);
    for (auto* button : { &prevPresetButton, &presetDisplay, &nextPresetButton })
        button->animateHighlightTo (1.0f);

    content->anchor = topLeft;
    content->anchorWidth = width;
    content->anchored = true;
    content->setSize (width, height);

    // The box takes ownership of the content and deletes itself once dismissed, so the editor
    // keeps only a safe pointer to it. As the editor is the parent, the target area is in the
    // editor's coordinates.
    auto& box = juce::CallOutBox::launchAsynchronously (std::move (content), { topLeft.x, topLeft.y, width, 1 }, this);

    auto& calloutLook = OstDialog::TransparentCalloutLaf::getInstance();
    if (&box.getLookAndFeel() != &calloutLook)
        box.setLookAndFeel (&calloutLook);

    // The framework places a call-out next to its target with room for an arrow. Removing the
    // arrow and setting size and position here makes the menu line up with the bar instead.
    box.setArrowSize (0.0f);
    box.setSize (width, height);
    box.setTopLeftPosition (topLeft);
    keepCallOutAt (&box, topLeft);

    box.addComponentListener (this);
    box.setAlpha (0.0f);
    juce::Desktop::getInstance().getAnimator().fadeIn (&box, menuFadeInMs);

    presetMenu = &box;
    refreshOverlayOrder();
}

void TorvelAudioProcessorEditor::togglePresetMenu()
{
    if (closing)
        return;

    if (presetMenu != nullptr)
    {
        dismissPresetMenu();
        // The click that closes the menu may arrive here a second time as a request to open it.
        // Closed at 1000 ms, the menu can't be opened from the bar before 1220 ms.
        presetMenuReopenAllowedAt = juce::Time::getMillisecondCounter() + presetMenuReopenDelayMs;
        return;
    }

    if (juce::Time::getMillisecondCounter() >= presetMenuReopenAllowedAt)
        openPresetMenu();
}

// Closes the menu and returns the bar to normal. It also runs when no menu is open, in which case
// it just releases the lock and the highlights.
void TorvelAudioProcessorEditor::dismissPresetMenu()
{
    // Components may only be touched on the message thread, so a call from another thread is
    // posted there and returns at once; the menu is then still open when the caller continues.
    if (! juce::MessageManager::getInstance()->isThisTheMessageThread())
    {
        if (! closing)
            juce::MessageManager::callAsync ([safeThis = juce::Component::SafePointer<TorvelAudioProcessorEditor> (this)]
            {
                if (safeThis != nullptr)
                    safeThis->dismissPresetMenu();
            });
        return;
    }

    if (auto* box = presetMenu.getComponent())
    {
        // The steps before dismiss matter: the fade is ended, the editor stops listening so that
        // the closing box doesn't call back into it, and the shared look is detached. The box is
        // deleted later, not within dismiss.
        juce::Desktop::getInstance().getAnimator().cancelAnimation (box, true);
        box->removeComponentListener (this);
        box->setLookAndFeel (nullptr);
        box->dismiss();
    }

    presetMenu = nullptr;
    setPresetBarHoverLock (false);

    // While closing, the buttons are only repainted, so no new highlight animation is started on
    // an editor that is going away.
    if (closing)
    {
        for (auto* button : { &prevPresetButton, &presetDisplay, &nextPresetButton })
            button->repaint();
    }
    else
    {
        dropPresetBarHighlights();
    }
}

// Closes the state menu only; the preset menu has its own dismissPresetMenu. The pointer is
// cleared at once, although the box itself may live on until its fade has ended.
void TorvelAudioProcessorEditor::dismissCallout()
{
    if (! juce::MessageManager::getInstance()->isThisTheMessageThread())
    {
        if (! closing)
            juce::MessageManager::callAsync ([safeThis = juce::Component::SafePointer<TorvelAudioProcessorEditor> (this)]
            {
                if (safeThis != nullptr)
                    safeThis->dismissCallout();
            });
        return;
    }

    if (auto* box = stateMenu.getComponent())
    {
        auto& animator = juce::Desktop::getInstance().getAnimator();
        animator.cancelAnimation (box, false);
        box->removeComponentListener (this);
        // The box still exists during the fade, so it must not take clicks meant for the controls
        // beneath it.
        box->setInterceptsMouseClicks (false, false);

        if (closing)
        {
            box->setLookAndFeel (nullptr);
            box->dismiss();
        }
        else
        {
            // The fade runs on a snapshot that stands in for the box, which is why the real box
            // can be hidden right after. The snapshot has to be taken first, while the box is
            // still visible.
            if (box->isShowing())
                animator.animateComponent (box, box->getBounds(), 0.0f, stateMenuFadeOutMs, true, 1.0, 1.0);

            box->setVisible (false);
            // Waits as long as the fade lasts. The safe pointer covers a box that was deleted
            // earlier, for example together with the editor.
            juce::Timer::callAfterDelay (stateMenuFadeOutMs, [safeBox = juce::Component::SafePointer<juce::CallOutBox> (box)]
            {
                if (safeBox != nullptr)
                {
                    safeBox->setLookAndFeel (nullptr);
                    safeBox->dismiss();
                }
            });
        }
    }

    stateMenu = nullptr;
}

void TorvelAudioProcessorEditor::setPresetBarHoverLock (bool locked)
{
    for (auto* button : { &presetDisplay, &prevPresetButton, &nextPresetButton })
        button->getProperties().set ("menuHoverLock", locked);
}

// Only ever releases the lock: it does nothing while the preset menu is showing, and otherwise
// unlocks the bar and drops its highlights.
void TorvelAudioProcessorEditor::setMenuHoverLock()
{
    if (auto* box = presetMenu.getComponent())
        if (box->isShowing())
            return;

    setPresetBarHoverLock (false);
    dropPresetBarHighlights();
}

void TorvelAudioProcessorEditor::dropPresetBarHighlights()
{
    const auto mouse = juce::Desktop::getInstance().getMainMouseSource().getScreenPosition().roundToInt();

    // A button under the mouse keeps its highlight, since it would be highlighted by hovering
    // anyway. Mouse and bounds are both in screen coordinates.
    for (auto* button : { &prevPresetButton, &presetDisplay, &nextPresetButton })
        if (! button->getScreenBounds().contains (mouse))
            button->animateHighlightTo (0.0f);
}

//==============================================================================
void TorvelAudioProcessorEditor::updatePresetDisplay()
{
    if (! presetEntriesScanned && presetLibrary != nullptr)
        rescanPresets();

    if (presetLibrary == nullptr || presetEntries.empty())
    {
        presetDisplay.setButtonText (" Default ");
        return;
    }

    auto reference = currentPresetRefTrimmed();

    if (reference.isEmpty())
        reference = "Default";

    juce::String folder, name;
    // Only the name is shown, without its folder: "User/Kick" appears as "Kick", and as "Kick *"
    // once the current state is dirty.
    const auto shown = splitPresetRef (reference, folder, name) ? name : reference;
    const auto current = processor.isStateAActive() ? 0 : 1;

    presetDisplay.setButtonText (" " + shown + (processor.isStateDirty (current) ? " *" : "") + " ");
}

void TorvelAudioProcessorEditor::stepPreset (int direction)
{
    if (! presetEntriesScanned)
        rescanPresets();

    if (presetLibrary == nullptr || presetEntries.empty())
        return;

    auto current = currentPresetRefTrimmed();

    if (current.isEmpty())
        current = presetEntries.front().ref;

    // A reference that isn't in the list counts as position 0, so stepping forward from it leads
    // to the second preset.
    const auto found = std::find_if (presetEntries.begin(), presetEntries.end(),
                                     [&] (const PresetEntry& e) { return e.ref.equalsIgnoreCase (current); });
    const auto count = (int) presetEntries.size();
    const auto index = found != presetEntries.end() ? (int) std::distance (presetEntries.begin(), found) : 0;
    // Wraps at both ends: with 5 presets, -1 from index 0 gives (5 + 0 - 1) % 5 = 4, the last one.
    // The second modulo keeps the result from going negative for steps larger than the list.
    const auto next = ((count + index + direction) % count + count) % count;

    loadPreset (presetEntries[(size_t) next].ref);
}

// Loads a preset into the current state and brings the view in line with it. The state lock is
// held throughout; it can be taken again by the same thread, which saveUserPreset relies on. A
// call made while a load is running is ignored.
void TorvelAudioProcessorEditor::loadPreset (const juce::String& reference)
{
    const juce::ScopedLock stateLock (processor.getStateLock());

    if (closing || presetLibrary == nullptr || reference.isEmpty() || presetLoadInProgress.load())
        return;

    // Both are put back on every way out, so a failed load cannot leave the listener deaf.
    const auto wasLoading = presetLoadInProgress.exchange (true);
    ++applyingChangeCount;
    const juce::ScopeGuard restore { [this, wasLoading]
    {
        --applyingChangeCount;
        presetLoadInProgress = wasLoading;
    } };

    auto& tree = processor.getParameters();
    auto* bypass = tree.getParameter (ParamIds::bypass);
    // Bypass isn't meant to change with the preset, so its state is noted here and put back after
    // the load.
    const auto bypassWasOn = bypass != nullptr && bypass->getValue() > 0.5f;

    const auto file = presetLibrary->resolvePresetFile (reference);
    const auto* rawMode = tree.getRawParameterValue (ParamIds::mode);
    // Read before the load, because the same pointer gives the new mode afterwards; comparing the
    // two decides between a fade and a direct switch.
    const auto wasVintage = rawMode != nullptr && rawMode->load() > 0.5f;

    // On failure the method leaves before the reference is changed, so the display goes on naming
    // the previous preset.
    if (! presetLibrary->loadPresetFile (file))
    {
        OstDialog::showConfirm (this, "Preset not loaded", "We couldn't load this preset. Please try again.", "OK", {}, {});
        return;
    }

    if (bypass != nullptr && bypass->getValue() != (bypassWasOn ? 1.0f : 0.0f))
        bypass->setValueNotifyingHost (bypassWasOn ? 1.0f : 0.0f);

    const auto current = processor.isStateAActive() ? 0 : 1;
    presetRef[(size_t) current] = reference;
    processor.setCurrentPresetRef (reference.trim());

    const auto isVintage = rawMode != nullptr && rawMode->load() > 0.5f;
    modBackground.toBack();
    modBackground.setVisible (true);

    // With the mode unchanged the background is set directly to its end level, 1 for vintage and 0
    // otherwise; a fade is run only for a real change.
    if (isVintage == wasVintage)
    {
        modBackground.setLevel (isVintage ? 1.0f : 0.0f);
        setModeAmountNow (isVintage);
    }
    else
    {
        modBackground.fadeTo (isVintage);
        startModeFade (isVintage);
    }

    // The controls are updated directly here, without waiting for the flags that the listener
    // raised during the load.
    updateModeButton();
    updateChannelModeButton();
    updateKneeButton();

    if (const auto* rawLimiter = tree.getRawParameterValue (ParamIds::safeLimiterMode))
        showLimiterMode ((int) rawLimiter->load());

    if (tree.getRawParameterValue (ParamIds::ratio) != nullptr)
        updateRatioCaption();

    infoPanel.repaint();
    refreshOverlayOrder();

    presetHighlight.setBounds (presetDisplay.getBounds());
    presetHighlight.toFront (false);
    presetHighlight.pulse (presetFlashPeak, presetFlashRiseMs, presetFlashFallMs, 1);

    // The listener skipped its dirty checks during the load, so the cached state is renewed here.
    cachedDirty[(size_t) current] = processor.isStateDirty (current);
    pendingNameRefresh = true;
    raisePoller();

    // Tells the host to read latency, parameter information and program again, as a preset may
    // change them together.
    processor.updateHostDisplay (juce::AudioProcessorListener::ChangeDetails {}
                                     .withLatencyChanged (true)
                                     .withParameterInfoChanged (true)
                                     .withProgramChanged (true));
}
