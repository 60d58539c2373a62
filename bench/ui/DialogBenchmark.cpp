// The dialogs' costs: one fade frame of a dialog over the editor (the host repaints all of it, and
// the editor beneath with it), a paint of the open preset menu, and the layout of a long message.
#include "processor/TorvelAudioProcessor.h"
#include "ui/editor/TorvelAudioProcessorEditor.h"
#include "ui/toolkit/DialogApi.h"
#include "ui/toolkit/Fonts.h"
#include "ui/toolkit/ModalMessageLabel.h"
#include "ui/toolkit/PresetCalloutContent.h"

#include <benchmark/benchmark.h>

namespace
{
    // Draws the component with its children into the same image each time. ClobberMemory makes the
    // pixel writes count as observed, so they cannot be optimised away.
    void paintInto (juce::Image& image, juce::Component& component)
    {
        juce::Graphics g (image);
        component.paintEntireComponent (g, true);
        benchmark::ClobberMemory();
    }

    // Builds 24 rows: a header with 19 presets, then a header without presets, a separator and the
    // two actions. Preset 3 alone has its fourth field set to true.
    std::vector<OstDialog::PresetRow> menuRows()
    {
        std::vector<OstDialog::PresetRow> rows { { OstDialog::PresetRow::groupHeader, "Factory", "FACTORY" } };

        for (int i = 1; i <= 19; ++i)
            rows.push_back ({ OstDialog::PresetRow::preset, "Factory/Preset " + juce::String (i), "Preset " + juce::String (i), i == 3, true });

        rows.push_back ({ OstDialog::PresetRow::groupHeader, "User", "USER" });
        rows.push_back ({ OstDialog::PresetRow::separator });
        rows.push_back ({ OstDialog::PresetRow::saveAction });
        rows.push_back ({ OstDialog::PresetRow::deleteAction });
        return rows;
    }
}

static void dialogFadeFrameOverTheEditor (benchmark::State& state)
{
    // Declared before the editor, which refers to it and so has to be destroyed first.
    TorvelAudioProcessor processor;
    TorvelAudioProcessorEditor editor (processor);
    // The dialog has to be the editor's last child as soon as this returns, since the cast below
    // picks it by that position and throws if another component is there.
    OstDialog::showConfirm (&editor, "Delete Preset", "Are you sure you want to permanently delete\n\"Bass Lead\"?",
                            "Delete", "Cancel", {});

    // Half way through the fade-in: the content half visible over the whole editor.
    auto& host = dynamic_cast<OstDialog::EmbeddedDialogHost&> (*editor.getChildComponent (editor.getNumChildComponents() - 1));
    host.getContent()->setAlpha (0.5f);
    juce::Image image (juce::Image::ARGB, editor.getWidth(), editor.getHeight(), true, juce::NativeImageType());

    for (auto _ : state)
        paintInto (image, editor);
}
BENCHMARK (dialogFadeFrameOverTheEditor)->Unit (benchmark::kMillisecond);

static void openPresetMenuPaint (benchmark::State& state)
{
    // The height the menu has after construction is kept; only the width is set, to 424.
    OstDialog::PresetCalloutContent menu (menuRows(), nullptr, nullptr, nullptr, true, nullptr, nullptr);
    menu.setSize (424, menu.getHeight());
    juce::Image image (juce::Image::ARGB, menu.getWidth(), menu.getHeight(), true, juce::NativeImageType());

    for (auto _ : state)
        paintInto (image, menu);
}
BENCHMARK (openPresetMenuPaint)->Unit (benchmark::kMicrosecond);

static void longMessageLayout (benchmark::State& state)
{
    Ostrel::ui::ModalMessageLabel label;
    label.setFont (makeMontserratFont (16.0f));
    // The 64 letters offer no space to break at: to fit one line of the 452-pixel label, each
    // could be at most about 7 pixels wide. The repeated sentence then adds ordinary wrapped text.
    label.setText ("\"" + juce::String::repeatedString ("W", 64) + "\" already exists. Overwrite it? "
                       + juce::String::repeatedString ("The preset file is replaced by the current settings. ", 12),
                   juce::dontSendNotification);
    label.setSize (452, 248);

    for (auto _ : state)
    {
        // Called directly because setSize with an unchanged size would not trigger resized,
        // leaving nothing to measure.
        label.resized();
        benchmark::ClobberMemory();
    }
}
BENCHMARK (longMessageLayout)->Unit (benchmark::kMicrosecond);
