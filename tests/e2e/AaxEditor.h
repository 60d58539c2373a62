#pragma once

#include "AaxHost.h"
#include "HostedAaxInstance.h"
#include "support/TestWindow.h"

#include <memory>

/** An instance of `Torvel AAX`, loaded with dlopen through its stand-in interface, with its editor
    open inside a window of the test's: the other deliverable, for the flows both share on disk. */
class AaxEditor
{
public:
    AaxEditor();
    ~AaxEditor();

    /** Empty while all went well; otherwise what failed. */
    const juce::String& getError() const noexcept { return error; }

    HostedAaxInstance& getInstance() const noexcept { return *instance; }

    /** The instance's "TorvelState" document, from its 'juce' chunk; nullptr when it cannot be read. */
    std::unique_ptr<juce::XmlElement> savedState() const;

    /** A click on the editor at one of its own pixels. */
    bool click (juce::Point<int> editorPoint);

private:
    struct HostArea : juce::Component
    {
        HostArea();
        void paint (juce::Graphics&) override;
    };

    AaxHost host;
    std::unique_ptr<HostedAaxInstance> instance;
    HostArea area;
    std::unique_ptr<TestSupport::TestWindow> window;
    OstAaxViewContainer container {};
    OstAaxView* view = nullptr;
    juce::String error;
};
