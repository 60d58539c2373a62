/*
 * Keeps two row lists: allRows holds what the caller passed, visibleRows what remains once the
 * presets of folded groups are left out, and the row numbers of the list box index visibleRows. A
 * change of folding goes through rebuildVisibleRows, which refills that list, has fitToRows resize
 * the content and its call-out box, then sets the scroll position. The resize reaches resized(),
 * which places the note and the list and scrolls once to the current preset. Clicks arrive in
 * listBoxItemClicked, which folds a group or hands a callback to runThenDismiss.
 */
#include "PresetCalloutContent.h"

#include "DrawingPrimitives.h"
#include "Fonts.h"
#include "RunThenDismiss.h"
#include "state/FactoryPresets.h"

#include <optional>

namespace OstDialog
{
namespace
{
    // Also the unit of scrolling: row i starts at i * 28 px, so the list must keep this as its row
    // height.
    constexpr int rowHeight = 28;
    constexpr int maxRowsShown = 14;
    constexpr int panelInset = 4;
    constexpr float panelCornerRadius = 12.0f;
    constexpr float rowCornerRadius = 12.0f;
    constexpr int textX = 10;
    constexpr int textRightMargin = 20;
    constexpr int checkColumnWidth = 16;
    // Both delays follow a change of size; a rebuild that leaves the size alone uses just the
    // first.
    constexpr int repositionDelaysMs[] = { 1, 16 };

    const juce::Colour panelColour (0xff4c4c4c);
    const juce::Colour currentRowColour (0xff1c1c1c);
    const juce::Colour hoverColour (0xd98e8e8e);
    const juce::Colour disabledTextColour (0xff1c1c1c);
    const juce::Colour scrollTrackColour (0xff383838);

    constexpr float headerFontHeight = 18.0f;
    constexpr float rowFontHeight = 17.0f;
    constexpr float noteFontHeight = 14.0f;
    const char* const syncFailureNote = "Some factory presets couldn't be updated. If this continues, contact support.";

    void strokeIcon (juce::Graphics& g, const juce::Path& path, float thickness, juce::Colour colour)
    {
        g.setColour (colour);
        g.strokePath (path, juce::PathStrokeType (thickness, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));
    }

    void drawCheckMark (juce::Graphics& g, juce::Rectangle<float> r)
    {
        juce::Path path;
        path.startNewSubPath (r.getX() + 0.15f * r.getWidth(), r.getY() + 0.55f * r.getHeight());
        path.lineTo (r.getX() + 0.4f * r.getWidth(), r.getY() + 0.8f * r.getHeight());
        path.lineTo (r.getX() + 0.85f * r.getWidth(), r.getY() + 0.2f * r.getHeight());

        strokeIcon (g, path, 2.0f, juce::Colours::white);
    }

    // Draws in the largest square centred in r: a 20 x 16 area gives s = 16 and a corner of 0.18 *
    // 16 = 2.88 px, just under the 3 px cap.
    void drawFolderIcon (juce::Graphics& g, juce::Rectangle<float> r, float alpha)
    {
        const auto s = juce::jmin (r.getWidth(), r.getHeight());
        const auto x = r.getCentreX() - s / 2.0f;
        const auto y = r.getCentreY() - s / 2.0f;
        const auto c = juce::jmin (0.18f * s, 3.0f);
        const auto tabTop = 0.18f * s;
        const auto bodyTop = 0.33f * s;

        juce::Path path;
        path.startNewSubPath (x + c, y + bodyTop);
        path.lineTo (x + 0.1f * s, y + bodyTop);
        path.lineTo (x + 0.2f * s, y + tabTop);
        path.lineTo (x + 0.65f * s, y + tabTop);
        path.lineTo (x + 0.75f * s, y + bodyTop);
        path.lineTo (x + s - c, y + bodyTop);
        path.quadraticTo (x + s, y + bodyTop, x + s, y + bodyTop + c);
        path.lineTo (x + s, y + s - c);
        path.quadraticTo (x + s, y + s, x + s - c, y + s);
        path.lineTo (x + c, y + s);
        path.quadraticTo (x, y + s, x, y + s - c);
        path.lineTo (x, y + bodyTop + c);
        path.quadraticTo (x, y + bodyTop, x + c, y + bodyTop);

        if (path.isEmpty())
            return;

        strokeIcon (g, path, 1.6f, juce::Colours::white.withAlpha ((juce::uint8) juce::roundToInt (juce::jlimit (0.0f, 1.0f, alpha) * 255.0f)));
    }

    void drawRowText (juce::Graphics& g, const juce::String& text, const juce::Font& font, juce::Colour colour,
                      juce::Rectangle<int> area)
    {
        g.setFont (font);
        g.setColour (colour);
        g.drawText (text, area, juce::Justification::centredLeft, true);
    }
}

// Members are initialised in the order of their declaration, so the address of ownExpandedGroups
// is taken before that map is constructed. That holds because the initialiser merely stores the
// address; the map is first used in the body.
PresetCalloutContent::PresetCalloutContent (std::vector<PresetRow> rows,
                                            std::function<void (const juce::String&)> loadCallback,
                                            std::function<void()> saveCallback,
                                            std::function<void()> deleteCallback,
                                            bool deleteEnabled,
                                            ExpandedGroups* groups,
                                            std::function<void()> dismissCallback)
    : allRows (std::move (rows)),
      expandedGroups (groups != nullptr ? groups : &ownExpandedGroups),
      onDismiss (std::move (dismissCallback)),
      onLoad (std::move (loadCallback)),
      onSave (std::move (saveCallback)),
      onDelete (std::move (deleteCallback)),
      canDelete (deleteEnabled)
{
    setOpaque (false);
    addChildComponent (errorNote);
    addAndMakeVisible (list);
    setWantsKeyboardFocus (true);

    list.setRowHeight (rowHeight);
    list.setColour (juce::ListBox::backgroundColourId, juce::Colours::transparentBlack);
    list.setColour (juce::ListBox::outlineColourId, juce::Colours::transparentBlack);

    // The scroll bar draws with its own colours, so they go on the bar itself.
    auto& scrollBar = list.getVerticalScrollBar();
    scrollBar.setColour (juce::ScrollBar::thumbColourId, juce::Colours::white.withAlpha ((juce::uint8) 0x80));
    scrollBar.setColour (juce::ScrollBar::trackColourId, scrollTrackColour);
    list.updateContent();

    // emplace leaves an existing entry alone, so a group folded in the owner's map stays folded
    // when the menu is built again.
    for (const auto& row : allRows)
        if (row.kind == PresetRow::groupHeader)
            expandedGroups->emplace (row.groupKey(), true);

    rebuildVisibleRows ({});

    if (const auto selected = findSelectedPresetRow(); selected >= 0)
        list.selectRow (selected, true, true);

    // Set last on purpose: the rebuild above already resizes the content, and so runs resized(),
    // while the width is still 0. The one scroll to the selection must wait for a later layout.
    scrollToSelectionPending = true;
}

// A key missing from the map counts as open.
bool PresetCalloutContent::isGroupOpen (const juce::String& key) const
{
    const auto found = expandedGroups->find (key);
    return found == expandedGroups->end() || found->second;
}

// Returns an index into visibleRows, or -1 when no preset is selected or the selected one is
// hidden in a folded group.
int PresetCalloutContent::findSelectedPresetRow() const
{
    for (size_t i = 0; i < visibleRows.size(); ++i)
        if (visibleRows[i].kind == PresetRow::preset && visibleRows[i].selected)
            return (int) i;

    return -1;
}

// With a key, the view ends at that group's header; with an empty key it returns to where it was.
// The position is read first because refilling the list and resizing may move it.
void PresetCalloutContent::rebuildVisibleRows (const juce::String& anchorKey)
{
    auto* viewport = list.getViewport();
    auto viewPosition = viewport != nullptr ? viewport->getViewPosition() : juce::Point<int>();

    visibleRows.clear();
    auto inFoldedGroup = false;

    // A header decides for the presets after it, up to the next header. Other kinds pass
    // regardless, so the separator and the two actions stay when the last group is folded.
    for (const auto& row : allRows)
    {
        if (row.kind == PresetRow::groupHeader)
            inFoldedGroup = ! isGroupOpen (row.groupKey());
        else if (row.kind == PresetRow::preset && inFoldedGroup)
            continue;

        visibleRows.push_back (row);
    }

    list.updateContent();
    // Must come before the scroll below, since the viewport limits a position to what its height
    // allows: with 20 rows in a 392 px list, a header at row 10 asks for 280 but gets 560 - 392 =
    // 168.
    const auto changed = fitToRows();

    if (anchorKey.isNotEmpty())
        for (size_t i = 0; i < visibleRows.size(); ++i)
            if (visibleRows[i].kind == PresetRow::groupHeader && visibleRows[i].groupKey() == anchorKey)
            {
                viewPosition.y = (int) i * rowHeight;
                break;
            }

    if (viewport != nullptr)
        viewport->setViewPosition (viewPosition);

    // When the size did change, fitToRows has already placed the box and scheduled its correction.
    if (! changed && anchored)
    {
        if (auto* box = findParentComponentOfClass<juce::CallOutBox>())
        {
            box->setTopLeftPosition (anchor);
            // The callback holds a weak pointer and a copy of the anchor, so it does not depend on
            // the box or this content still existing.
            juce::Timer::callAfterDelay (repositionDelaysMs[0], [safeBox = juce::Component::SafePointer<juce::CallOutBox> (box), at = anchor]
            {
                if (safeBox != nullptr)
                    safeBox->setTopLeftPosition (at);
            });
        }
    }

    repaint();
}

// Returns whether the size changed. The height counts 14 rows at most: 5 rows give 5 * 28 + 8 =
// 148 px, 14 or more give 400.
bool PresetCalloutContent::fitToRows()
{
    const auto height = juce::jmin ((int) visibleRows.size(), maxRowsShown) * rowHeight + 2 * panelInset;
    const auto width = anchored ? anchorWidth : getWidth();

    if (width == getWidth() && height == getHeight())
        return false;

    auto* box = findParentComponentOfClass<juce::CallOutBox>();

    // Without a call-out box around it, as during construction, the content has just itself to
    // resize.
    if (box == nullptr)
    {
        setSize (width, height);
        return true;
    }

    // Read before the resize, which can make the box move.
    const auto position = anchored ? anchor : box->getPosition();
    setSize (width, height);
    box->setSize (width, height);
    box->setTopLeftPosition (position);

    // The box re-lays itself around its content after a resize; put it back once that has run.
    for (const auto delay : repositionDelaysMs)
        juce::Timer::callAfterDelay (delay, [safeBox = juce::Component::SafePointer<juce::CallOutBox> (box), position]
        {
            if (safeBox != nullptr)
                safeBox->setTopLeftPosition (position);
        });

    return true;
}

// The right side of the assignment runs first in C++17, so isGroupOpen looks before operator[] can
// insert a false entry. An unknown key is therefore read as open and stored as folded.
void PresetCalloutContent::toggleGroup (const juce::String& key)
{
    (*expandedGroups)[key] = ! isGroupOpen (key);
    rebuildVisibleRows (key);
}

int PresetCalloutContent::getNumRows()
{
    return (int) visibleRows.size();
}

void PresetCalloutContent::paint (juce::Graphics& g)
{
    auto style = makeTintedPanelStyle (panelColour);
    style.cornerRadius = panelCornerRadius;
    drawPanelWithShadow (g, getLocalBounds().toFloat(), style);
}

void PresetCalloutContent::resized()
{
    const auto innerWidth = juce::jmax (0, getWidth() - 2 * panelInset);
    auto innerHeight = juce::jmax (0, getHeight() - 2 * panelInset);
    auto listTop = panelInset;

    if (factoryPresetSyncFailed.load())
    {
        // Font and text must be set before the height is measured below.
        errorNote.setFont (makeMontserratFont (noteFontHeight));
        errorNote.setColour (juce::Label::textColourId, juce::Colours::white);
        errorNote.setText (syncFailureNote, juce::dontSendNotification);
        errorNote.setVisible (true);

        // The note takes its room from the list, at most half of it: with 392 px inside and a text
        // 34 px high, the list starts at 38 and keeps 358.
        const auto noteHeight = juce::jmin (innerHeight, juce::jmin (errorNote.getTextHeightForWidth (innerWidth), innerHeight / 2));
        errorNote.setBounds (panelInset, panelInset, innerWidth, noteHeight);
        listTop = noteHeight + panelInset;
        innerHeight -= noteHeight;
    }
    else
    {
        errorNote.setVisible (false);
    }

    // Placed before the scroll below, so that the viewport already has its new height.
    list.setBounds (panelInset, listTop, innerWidth, innerHeight);

    if (! scrollToSelectionPending)
        return;

    // Cleared even when no selected row is found, so opening the group of a hidden preset later
    // does not make the view jump.
    scrollToSelectionPending = false;
    const auto selected = findSelectedPresetRow();

    if (selected < 0)
        return;

    list.selectRow (selected, true, true);

    // The current preset shows as the second row, with the one above it in view.
    if (auto* viewport = list.getViewport())
        viewport->setViewPosition (viewport->getViewPositionX(), juce::jmax (0, selected - 1) * rowHeight);
    else
        list.scrollToEnsureRowIsOnscreen (selected);
}

void PresetCalloutContent::paintListBoxItem (int row, juce::Graphics& g, int width, int height, bool rowIsSelected)
{
    // JUCE may ask for rows beyond the end of the model.
    if (row < 0 || row >= (int) visibleRows.size())
        return;

    const auto& item = visibleRows[(size_t) row];
    paintRowBackground (g, item, row, width, height, rowIsSelected);
    paintRowContents (g, item, width, height);
}

// A preset is filled by its own selected flag, not by the list's selection, so clicking another
// one does not move the dark fill. The action rows do follow the list's selection.
void PresetCalloutContent::paintRowBackground (juce::Graphics& g, const PresetRow& item, int row, int width, int height,
                                               bool rowIsSelected) const
{
    const auto hovered = row == list.getHoveredRow();
    std::optional<juce::Colour> fill;

    switch (item.kind)
    {
        case PresetRow::preset:
            if (item.selected)   fill = currentRowColour;
            else if (hovered)    fill = hoverColour;
            break;

        case PresetRow::saveAction:
        case PresetRow::deleteAction:
            // A disabled delete row must not get this fill: its text has the same colour and would
            // vanish. It can still show the hover fill.
            if (rowIsSelected && (item.kind == PresetRow::saveAction || canDelete))
                fill = currentRowColour;
            else if (hovered)
                fill = hoverColour;
            break;

        default:
            break;
    }

    if (! fill.has_value())
        return;

    g.setColour (*fill);
    // A 28 px row gets a fill 24 px high, so the 12 px corner radius rounds its ends into half
    // circles.
    g.fillRoundedRectangle (juce::Rectangle<int> (panelInset, 2, juce::jmax (0, width - 2 * panelInset), juce::jmax (0, height - 4)).toFloat(),
                            rowCornerRadius);
}

void PresetCalloutContent::paintRowContents (juce::Graphics& g, const PresetRow& item, int width, int height) const
{
    const auto w = juce::jmax (0, width - textRightMargin);
    const auto h = juce::jmax (0, height);
    const auto rowFont = makeMontserratFontWithFallback (rowFontHeight);

    switch (item.kind)
    {
        case PresetRow::groupHeader:
        {
            // The text stops short of the folder icon: in a 390 px row it spans 10 to 354 and the
            // icon starts at 360.
            drawRowText (g, item.label, makeMontserratBoldFont (headerFontHeight), juce::Colours::white,
                         { textX, 0, w - juce::jmin (26, w), h });
            drawFolderIcon (g, juce::Rectangle<int> (width - 30, 6, 20, height - 12).toFloat(),
                            isGroupOpen (item.groupKey()) ? 0.9f : 0.45f);
            break;
        }

        case PresetRow::preset:
            if (item.selected)
            {
                const auto iconWidth = juce::jmin (checkColumnWidth, w);
                drawCheckMark (g, juce::Rectangle<int> (12, 6, juce::jmax (0, iconWidth - 4), juce::jmax (0, h - 12)).toFloat());
                drawRowText (g, "  " + item.label, rowFont, juce::Colours::white, { iconWidth + textX, 0, w - iconWidth, h });
            }
            else
            {
                // The leading spaces stand in for the check column, which moves a selected label
                // 16 px to the right.
                drawRowText (g, "       " + item.label, rowFont, juce::Colours::white, { textX, 0, w, h });
            }
            break;

        case PresetRow::separator:
            g.setColour (juce::Colours::black);
            g.drawLine ((float) 8, (float) (height / 2), (float) (width - 8), (float) (height / 2), 1.0f);
            break;

        case PresetRow::saveAction:
            drawRowText (g, "Save Preset", rowFont, juce::Colours::white, { textX, 0, w, h });
            break;

        case PresetRow::deleteAction:
            drawRowText (g, "Delete Current Preset", rowFont, canDelete ? juce::Colours::white : disabledTextColour,
                         { textX, 0, w, h });
            break;

        default:
            break;
    }
}

void PresetCalloutContent::listBoxItemClicked (int row, const juce::MouseEvent&)
{
    if (row < 0 || row >= (int) visibleRows.size())
        return;

    // A copy, not a reference: toggleGroup clears and refills visibleRows while this row is still
    // in use.
    const auto item = visibleRows[(size_t) row];

    switch (item.kind)
    {
        case PresetRow::groupHeader:
            toggleGroup (item.groupKey());
            // Folding shifts the rows below, so a selection kept by number could land on a
            // different row.
            list.deselectAllRows();
            break;

        case PresetRow::preset:
            list.selectRow (row, true, true);
            // The lambda owns copies of the callback and the id, so it does not rely on this
            // content or its rows.
            runThenDismiss (*this, [load = onLoad, id = item.id] { if (load) load (id); }, &PresetCalloutContent::onDismiss);
            break;

        case PresetRow::separator:
            list.deselectAllRows();
            break;

        case PresetRow::saveAction:
            runThenDismiss (*this, onSave, &PresetCalloutContent::onDismiss);
            break;

        case PresetRow::deleteAction:
            // When deleting is disabled an empty function goes in place of onDelete, so nothing is
            // deleted, yet the click still passes through runThenDismiss.
            runThenDismiss (*this, canDelete ? onDelete : std::function<void()>(), &PresetCalloutContent::onDismiss);
            break;

        default:
            break;
    }
}
}
