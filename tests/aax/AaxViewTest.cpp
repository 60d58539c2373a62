// Views of the loaded library: the host opens an instance's editor inside a window of its own and
// closes it again, through the library's C interface, on a private X server.
#include "AaxHost.h"
#include "HostedAaxInstance.h"
#include "ui/editor/EditorLayout.h"
#include "support/MessagePump.h"
#include "support/TestWindow.h"
#include "support/XInput.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <gtest/gtest.h>

#include <mutex>

namespace
{
    using namespace TestSupport;

    // The pixel checks tell host from editor by this exact colour, so it has to be one the editor
    // does not show at the sampled points.
    const juce::Colour hostBackground { 0xFFFF00FFu };

    // The host's window content: a plain area the view is embedded into.
    struct HostArea : juce::Component
    {
        // An opaque component promises to paint every pixel, which the fillAll below does. The
        // width must stay larger than the editor's, or no host colour would be left beside it.
        HostArea() { setSize (1000, 700); setOpaque (true); }
        void paint (juce::Graphics& g) override { g.fillAll (hostBackground); }
    };

    // The host's view container; the library calls it from its own message thread.
    struct RecordingContainer
    {
        // The id is stored as a string of its own, so a record does not depend on the caller's
        // pointer after the call returns.
        struct Call
        {
            std::string kind, parameterId;
            uint32_t modifiers;
        };

        static constexpr uint32_t hostModifiers = ostAaxModifierControl | ostAaxModifierSuper;

        // The first entry is this object, which comes back as the first argument of each callback;
        // the lambdas capture nothing, so they convert to plain C function pointers. The container
        // must therefore outlive any view opened with the table.
        OstAaxViewContainer table()
        {
            return { this,
                     [] (void*) { return hostModifiers; },
                     [] (void* c, const char* id, uint32_t m) { return record (c, "down", id, m); },
                     [] (void* c, const char* id, uint32_t m) { return record (c, "drag", id, m); },
                     [] (void* c, const char* id, uint32_t m) { return record (c, "up", id, m); } };
        }

        static OstAaxResult record (void* c, const char* kind, const char* id, uint32_t m)
        {
            auto& self = *static_cast<RecordingContainer*> (c);
            // The library's thread appends here while the test thread reads, so both sides take
            // the lock.
            const std::lock_guard<std::mutex> guard (self.lock);
            self.calls.push_back ({ kind, id, m });
            return ostAaxOk;
        }

        // Returns a copy made under the lock, so a test can walk the calls without holding up the
        // library's thread.
        std::vector<Call> recorded()
        {
            const std::lock_guard<std::mutex> guard (lock);
            return calls;
        }

        std::mutex lock;
        std::vector<Call> calls;
    };

    // The colour of one screen pixel, from a grab of the whole X screen (the view is another
    // program's window inside ours, so only the screen shows it).
    juce::Colour screenPixelAt (juce::Point<int> screenPoint)
    {
        const auto file = juce::File::createTempFile (".png");
        juce::ChildProcess grab;

        // The shell is needed for the pipe between the two programs. Messages are pumped while
        // waiting, so the test's own window can still paint during the grab, for at most ten
        // seconds.
        if (! grab.start (juce::StringArray { "sh", "-c", "xwd -root -silent | convert xwd:- png:" + file.getFullPathName().quoted() })
            || ! pumpMessagesUntil ([&] { return ! grab.isRunning(); }, 10000))
            return {};

        const auto image = juce::ImageFileFormat::loadFrom (file);
        file.deleteFile();
        return image.isValid() ? image.getPixelAt (screenPoint.x, screenPoint.y) : juce::Colour();
    }

    // Adds a window and a recording container to a live instance. A test shows the window, passes
    // its native handle to open, and then observes the view from outside, through screen pixels,
    // recorded callbacks and parameter values.
    class AaxViewTest : public ::testing::Test
    {
    protected:
        void SetUp() override
        {
            ASSERT_TRUE (host.isLoaded()) << host.getError();
            ASSERT_TRUE (host.startAndRegister()) << host.getError();
            ASSERT_NE (host.getDescription().views, nullptr);
            instance = std::make_unique<HostedAaxInstance> (host.getDescription());
            ASSERT_TRUE (instance->isValid());
        }

        void TearDown() override
        {
            // The instance goes first, while the window its view may be embedded in still exists.
            // Member destruction alone would do the reverse, because the window is declared last.
            instance.reset();
            window.reset();
        }

        const OstAaxViewInterface& views() const { return *host.getDescription().views; }

        // Returns the native handle as an integer, or 0 if the window did not become ready, which
        // callers must check before embedding a view.
        uintptr_t showHostWindow()
        {
            window = std::make_unique<TestWindow> (area);
            return window->waitUntilReady() ? (uintptr_t) window->getWindow().getPeer()->getNativeHandle() : 0;
        }

        // Opens the view in the host's window and waits until the editor shows there.
        OstAaxView* openShownView (const OstAaxViewContainer& table)
        {
            const auto parent = showHostWindow();
            auto* view = parent != 0 ? views().open (instance->handle(), &table, parent) : nullptr;

            // The editor appears some time after open returns, so a point near its top left corner
            // is polled until the host's colour is gone.
            if (view == nullptr
                || ! pumpMessagesUntil ([&] { return screenPixelAt (TestWindow::screenPointOf (area, { 20, 20 })) != hostBackground; }, 10000))
                return nullptr;

            return view;
        }

        AaxHost host;
        std::unique_ptr<HostedAaxInstance> instance;
        RecordingContainer container;
        HostArea area;
        std::unique_ptr<TestWindow> window;
    };
}

TEST_F (AaxViewTest, ViewOpensInsideTheHostsWindowAtTheEditorsSizeAndClosesAgain)
{
    const auto parent = showHostWindow();
    ASSERT_NE (parent, 0u);

    const auto table = container.table();
    auto* view = views().open (instance->handle(), &table, parent);
    ASSERT_NE (view, nullptr);

    int32_t width = 0, height = 0;
    ASSERT_EQ (views().getSize (view, &width, &height), ostAaxOk);
    EXPECT_GT (width, 100);
    EXPECT_GT (height, 100);
    // Leaves a strip of the host's window uncovered, which the point beside the view depends on.
    ASSERT_LT (width, area.getWidth());

    // The editor covers the top left of the host's window; the host's own colour shows beside it.
    const auto insideView = TestWindow::screenPointOf (area, { width / 2, height / 2 });
    // Halfway between the editor's right edge and the window's: an editor 600 wide in the 1000
    // wide area gives x = 800.
    const auto besideView = TestWindow::screenPointOf (area, { (width + area.getWidth()) / 2, height / 2 });
    EXPECT_TRUE (pumpMessagesUntil ([&] { return screenPixelAt (insideView) != hostBackground; }, 10000));
    EXPECT_EQ (screenPixelAt (besideView), hostBackground);

    // A plain click on the editor is the editor's: the host is asked about no parameter.
    ASSERT_TRUE (XInput::moveTo (insideView));
    ASSERT_TRUE (XInput::click (1));
    // There is no event to wait for when nothing should happen, so a fixed pause gives a wrong
    // call time to arrive.
    pumpMessages (100);
    EXPECT_TRUE (container.recorded().empty());

    views().close (view);
    // The host's colour must return at the same point, which shows that the embedded window is
    // really gone.
    EXPECT_TRUE (pumpMessagesUntil ([&] { return screenPixelAt (insideView) == hostBackground; }, 10000));
}

TEST_F (AaxViewTest, OneViewAtATimeAndOnlyWithACompleteContainer)
{
    auto table = container.table();
    auto incomplete = table;
    // One missing callback is enough to make the container unusable.
    incomplete.handleParameterMouseDrag = nullptr;

    // Parent 0 embeds the view in no window, so this test needs none on screen.
    EXPECT_EQ (views().open (instance->handle(), nullptr, 0), nullptr);
    EXPECT_EQ (views().open (instance->handle(), &incomplete, 0), nullptr);
    EXPECT_EQ (views().open (nullptr, &table, 0), nullptr);

    auto* view = views().open (instance->handle(), &table, 0);
    ASSERT_NE (view, nullptr);
    EXPECT_EQ (views().open (instance->handle(), &table, 0), nullptr);
    // Only the presence of a report is checked, not the number, since the refused opens above may
    // have added their own.
    EXPECT_FALSE (host.getReports().empty());

    int32_t width = 0;
    EXPECT_EQ (views().getSize (nullptr, &width, &width), ostAaxInvalidArgument);
    EXPECT_EQ (views().getSize (view, nullptr, &width), ostAaxInvalidArgument);
    // Closing null must do nothing; the open view is closed separately afterwards.
    views().close (nullptr);

    views().close (view);
    // Closing frees the instance for another view, so the limit is one at a time and not one per
    // lifetime.
    view = views().open (instance->handle(), &table, 0);
    EXPECT_NE (view, nullptr);
    views().close (view);
}

TEST_F (AaxViewTest, DestroyingAnInstanceWithItsViewOpenClosesTheViewFirst)
{
    const auto parent = showHostWindow();
    ASSERT_NE (parent, 0u);

    const auto table = container.table();
    // The returned view is deliberately not kept: nothing here closes it, so that has to happen
    // when the instance is destroyed.
    ASSERT_NE (views().open (instance->handle(), &table, parent), nullptr);

    instance.reset();
    // Asked only after the instance is gone; a view left open could still keep the library in use.
    EXPECT_EQ (host.acf().canUnloadNow (host.services()), 0);
    EXPECT_TRUE (host.shutDownAndUnload());
}

TEST_F (AaxViewTest, CtrlSuperDragOnAKnobAsksTheHostAboutItsParameterAndLeavesTheKnobAlone)
{
    const auto table = container.table();
    auto* view = openShownView (table);
    ASSERT_NE (view, nullptr);

    // The editor sits at the top left of the area, so its layout coordinates can be used as the
    // area's own.
    const auto knob = TestWindow::screenPointOf (area, EditorLayout::inputKnob.getCentre());
    const auto before = instance->value ("inputGain");

    ASSERT_TRUE (XInput::moveTo (knob));
    // Both keys go down before the mouse button and come up after it, so the whole gesture,
    // including its end, happens with them held.
    ASSERT_TRUE (XInput::keyDown ("ctrl"));
    ASSERT_TRUE (XInput::keyDown ("super"));
    // Screen y grows downwards, so subtracting 40 drags upwards, the direction that raises the
    // value in the plain drag below.
    ASSERT_TRUE (XInput::drag (knob, knob - juce::Point<int> { 0, 40 }, 4));
    ASSERT_TRUE (XInput::keyUp ("super"));
    ASSERT_TRUE (XInput::keyUp ("ctrl"));
    // The calls arrive from another thread, so the test waits for the closing one. The empty check
    // must come first, because back() needs an element.
    ASSERT_TRUE (pumpMessagesUntil ([&] { const auto calls = container.recorded(); return ! calls.empty() && calls.back().kind == "up"; }));

    const auto calls = container.recorded();
    EXPECT_EQ (calls.front().kind, "down");
    // One press, at least one drag and one release; the number of drag calls in between is left
    // open.
    EXPECT_GE (calls.size(), 3u);

    for (const auto& call : calls)
    {
        EXPECT_EQ (call.parameterId, "inputGain");
        EXPECT_EQ (call.modifiers, RecordingContainer::hostModifiers);
    }

    // Compared exactly, because the knob must not have moved at all.
    EXPECT_EQ (instance->value ("inputGain"), before);

    // A plain drag turns the knob and asks the host nothing.
    {
        // Touches the list directly instead of through recorded(), so it has to take the lock
        // itself.
        const std::lock_guard<std::mutex> guard (container.lock);
        container.calls.clear();
    }

    ASSERT_TRUE (XInput::drag (knob, knob - juce::Point<int> { 0, 40 }, 4));
    // Waiting for the value also ensures the drag has reached the editor before the container is
    // checked for calls.
    EXPECT_TRUE (pumpMessagesUntil ([&] { return instance->value ("inputGain") > before; }));
    EXPECT_TRUE (container.recorded().empty());

    views().close (view);
}
