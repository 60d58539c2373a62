// The framework's plug-in message thread opens the X display, so it needs the X headers.
#define JUCE_GUI_BASICS_INCLUDE_XHEADERS 1

#include "FrameworkSession.h"

#include <juce_gui_basics/juce_gui_basics.h>

#if JUCE_LINUX || JUCE_BSD
 #include <juce_audio_plugin_client/utility/juce_LinuxMessageThread.h>
#endif

namespace Ostrel::aax
{
struct FrameworkSession::Resources
{
    // Declared first so it is destroyed last: the message thread stops before the framework shuts down.
    juce::ScopedJuceInitialiser_GUI initialiser;

   #if JUCE_LINUX || JUCE_BSD
    juce::SharedResourcePointer<juce::MessageThread> messageThread;
   #endif
};

FrameworkSession::FrameworkSession() : resources (std::make_unique<Resources>()) {}
FrameworkSession::~FrameworkSession() = default;
}
