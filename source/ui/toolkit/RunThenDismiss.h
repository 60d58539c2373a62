#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

namespace OstDialog
{
/** Runs a menu entry's action, then the menu's dismiss callback unless the action has deleted the
    menu. Both callbacks are copied first, so the action may also destroy the closure this is
    called from. */
template <typename Menu>
void runThenDismiss (Menu& menu, const std::function<void()>& action, std::function<void()> Menu::* dismiss)
{
    const juce::Component::SafePointer<Menu> safeMenu (&menu);

    if (const auto run = action)
        run();

    if (safeMenu == nullptr)
        return;

    if (const auto dismissMenu = safeMenu.getComponent()->*dismiss)
        dismissMenu();
}
}
