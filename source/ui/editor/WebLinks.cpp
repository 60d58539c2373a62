/*
 * Each call builds a juce::URL from a macro and drops the launch result.
 */
#include "WebLinks.h"

#include <juce_core/juce_core.h>

namespace WebLinks
{
void openManualPage()
{
    juce::URL (TORVEL_MANUAL_URL).launchInDefaultBrowser();
}

void openWebsite()
{
    juce::URL (TORVEL_WEBSITE_URL).launchInDefaultBrowser();
}
}
