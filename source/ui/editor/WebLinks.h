#pragma once

/** The maker's web pages that the help panel opens in the user's default browser. The addresses are
    build settings (plugin/Identity.cmake). Failures are not reported. */
namespace WebLinks
{
    void openManualPage();
    void openWebsite();
}
