#include <gtest/gtest.h>
#include <juce_core/juce_core.h>

// The framework hands the address to a shell on Linux with only its spaces escaped, so an address
// with a shell character in it (a query's "&", a ";") would run more than the browser.
TEST (WebLinks, TheConfiguredAddressesAreSafeToHandToTheBrowserLauncher)
{
    for (const juce::String address : { TORVEL_MANUAL_URL, TORVEL_WEBSITE_URL })
    {
        EXPECT_TRUE (address.startsWith ("https://")) << address;
        EXPECT_TRUE (address.containsOnly ("abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789:/._-")) << address;
    }
}
