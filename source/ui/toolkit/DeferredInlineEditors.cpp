#include "DeferredInlineEditors.h"

namespace OstUI
{
DeferredInlineEditors::~DeferredInlineEditors()
{
    cancelPendingUpdate();
    flush();
}

void DeferredInlineEditors::add (std::unique_ptr<juce::Label> label)
{
    if (label == nullptr)
        return;

    pending.push_back (std::move (label));
    triggerAsyncUpdate();
}

void DeferredInlineEditors::handleAsyncUpdate()
{
    flush();
}

void DeferredInlineEditors::flush()
{
    // Taken out first: a label's destruction may run code that adds another one.
    auto labels = std::move (pending);
    pending.clear();

    for (auto& label : labels)
    {
        label->onEditorShow = nullptr;
        label->onEditorHide = nullptr;
        label.reset();
    }
}
}
