# The framework edition here (7.0.5) keeps the host run loops of the open plug-in views in a multiset
# and, when one view closes, erases its loop by value: that removes every entry, so with two Torvel
# editors open on Linux, closing one leaves the other without events, paints and timers until it is
# reopened. The VST3 wrapper is therefore compiled from a copy of the framework's own source, made
# at configure time, in which a closing view removes only its own entry.
get_target_property(torvel_vst3_wrapper_sources juce_audio_plugin_client_VST3 INTERFACE_SOURCES)
list(FILTER torvel_vst3_wrapper_sources INCLUDE REGEX "/juce_audio_plugin_client_VST3\\.cpp$")
list(GET torvel_vst3_wrapper_sources 0 torvel_vst3_wrapper_entry)
get_filename_component(torvel_plugin_client_dir "${torvel_vst3_wrapper_entry}" DIRECTORY)

set(torvel_wrapper_original "${torvel_plugin_client_dir}/VST3/juce_VST3_Wrapper.cpp")
set(torvel_wrapper_copy_dir "${CMAKE_BINARY_DIR}/vst3-wrapper/juce_audio_plugin_client")
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS "${torvel_wrapper_original}")

file(READ "${torvel_wrapper_original}" torvel_wrapper_text)
set(torvel_erase_by_value "refreshAttachedEventLoop ([this, runLoop] { hostRunLoops.erase (runLoop); });")
string(FIND "${torvel_wrapper_text}" "${torvel_erase_by_value}" torvel_erase_at)

if(torvel_erase_at EQUAL -1)
    message(STATUS "The framework's VST3 wrapper needs no run-loop mend")
else()
    string(REPLACE "${torvel_erase_by_value}"
        "refreshAttachedEventLoop ([this, runLoop] { if (const auto found = hostRunLoops.find (runLoop); found != hostRunLoops.end()) hostRunLoops.erase (found); });"
        torvel_wrapper_text "${torvel_wrapper_text}")
    file(WRITE "${torvel_wrapper_copy_dir}/VST3/juce_VST3_Wrapper.cpp" "${torvel_wrapper_text}")
    # The copy includes the framework's utility headers by relative path.
    file(CREATE_LINK "${torvel_plugin_client_dir}/utility" "${torvel_wrapper_copy_dir}/utility" SYMBOLIC)
    file(WRITE "${torvel_wrapper_copy_dir}/juce_audio_plugin_client_VST3.cpp" "#include \"VST3/juce_VST3_Wrapper.cpp\"\n")

    get_target_property(torvel_all_wrapper_sources juce_audio_plugin_client_VST3 INTERFACE_SOURCES)
    list(TRANSFORM torvel_all_wrapper_sources REPLACE ".*/juce_audio_plugin_client_VST3\\.cpp$"
        "${torvel_wrapper_copy_dir}/juce_audio_plugin_client_VST3.cpp")
    set_target_properties(juce_audio_plugin_client_VST3 PROPERTIES INTERFACE_SOURCES "${torvel_all_wrapper_sources}")
endif()
